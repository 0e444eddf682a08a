// Page text that lands in element text or attribute values of the PukiWiki-style notation stays
// text there: link texts, page titles, heading ids and plugin arguments.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PukiwikiTestSupport.h"
#include "conversion/HtmlEscape.h"
#include "conversion/TestElementNames.h"

namespace brisko::test {
namespace {

const std::string kEvil = "Evil\"><script>alert(1)</script>";

// The elements that the notation and the plugin templates below write; any other one in the
// output would come from the page text.
const std::set<std::string> kWrittenElements{"a",   "div", "h2",  "h3",   "h4",     "li",
                                             "nav", "p",   "pre", "span", "strong", "ul"};

class PukiwikiEscaping : public testing::TestWithParam<TConversionCase> {
 protected:
  PukiwikiEscaping() {
    plugins_ = LoadPlugins(BRISKO_RESOURCES_DIR "/plugin");
    plugins_["single"] = EmbeddedPlugin("single", R"(["", "<span title='{1}'>{0}</span>"])", false);
    plugins_["bare"] = EmbeddedPlugin("bare", R"(["", "<span class={1}>{0}</span>"])", false);
    plugins_["between"] = EmbeddedPlugin("between", R"(["", "<span {1}>{0}</span>"])", false);
    plugins_["note"] = EmbeddedPlugin("note", R"(["", "<!-- {1} -->{0}"])", false);
    plugins_["pre"] =
        EmbeddedPlugin("pre", R"(["", "<pre>{1}</pre>", "<pre title=\"{1}\">{2}</pre>"])", false);
    plugins_["box"] = EmbeddedPlugin("box", R"(["", "<div>{1}</div>"])", true);
    auto broken = std::make_unique<TWikiPlugin>();
    broken->SetJsonString(
        R"({"FFormatVersion":1,"FPlugin":{"FName":"broken"},"FProcess":{"FKind":"<script>"}})");
    plugins_["broken"] = std::move(broken);
    for (const char* title : {"Home", kEvil.c_str()})
      pages_[title] = "wikipage://" + html::EncodePageTitle(title);
  }

  TWikiPlugins plugins_;
  TPageList pages_;
};

TEST_P(PukiwikiEscaping, StaysText) {
  const TConversionCase& c = GetParam();
  const std::string html = ConvertPage(c.input, &pages_, &plugins_);
  EXPECT_EQ(html, c.expected);
  for (const std::string& name : ElementNames(html)) EXPECT_TRUE(kWrittenElements.count(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PukiwikiEscaping,
    testing::Values(
        TConversionCase{"PageTitle", "[[" + kEvil + "]]",
                        "<p><a href=\"wikipage://Evil%22%3E%3Cscript%3Ealert(1)%3C/script%3E\">"
                        "Evil\"&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a></p>\r\n"},
        TConversionCase{"PageLinkAlias", "[[x\"<script&y>Home]]",
                        "<p><a href=\"wikipage://Home\">x\"&lt;script&amp;y</a></p>\r\n"},
        TConversionCase{"HeadingCaptionInId", "**Q\"&<script>A",
                        "<h3 id=\"QscriptA\">Q\"&amp;&lt;script&gt;A</h3>\r\n"},
        // The shipped plugins: a size or a colour that is no size or colour stays in its attribute.
        TConversionCase{
            "SizeArgument", "&size(10px\"><iframe src=x>){''t''};",
            "<p><span style=\"font-size:10px&quot;&gt;&lt;iframe src=x&gt;px;display:inline-block;"
            "line-height:130%;text-indent:0\"><strong>t</strong></span></p>\r\n"},
        TConversionCase{"ColourArguments", "&color(red\" onmouseover=\"x,<b>){t};",
                        "<p><span style=\"color:red&quot; onmouseover=&quot;x;background-color:&lt;b&gt;\">"
                        "t</span></p>\r\n"},
        TConversionCase{"AnchorId", "&aname(a\"b&c){t};",
                        "<p><a id=\"a&quot;b&amp;c\" class=\"anchor_super\">t</a></p>\r\n"},
        TConversionCase{"ContentsArgumentInHrefAndText", "#contents(<script>&amp;)",
                        "<nav class=\"contents\"><ul><li><a href=\"#&lt;script&gt;&amp;amp;\">"
                        "&lt;script&gt;&amp;amp;</a></li></ul></nav>\r\n"},
        // Each place a template can put an argument.
        TConversionCase{"SingleQuotedAttribute", "&single(a'b\"<c>){t};",
                        "<p><span title='a&#39;b&quot;&lt;c&gt;'>t</span></p>\r\n"},
        TConversionCase{"UnquotedAttribute", "&bare(x onclick=alert`1`){t};",
                        "<p><span class=x&#32;onclick&#61;alert&#96;1&#96;>t</span></p>\r\n"},
        TConversionCase{"BetweenAttributes", "&between(onclick=\"x\"){t};",
                        "<p><span onclick&#61;&quot;x&quot;>t</span></p>\r\n"},
        TConversionCase{"Comment", "&note(--><script>x){t};", "<p><!-- --&gt;&lt;script&gt;x -->t</p>\r\n"},
        // A block body left as written is text; one converted by the notation is HTML.
        TConversionCase{"TextBody", "#pre{{\n<script>x</script>\n}}",
                        "<pre>&lt;script&gt;x&lt;/script&gt;</pre>\r\n"},
        TConversionCase{"ArgumentAndTextBody", "#pre(\"a\"\"b\"){{\n&amp;\n}}",
                        "<pre title=\"a&quot;b\">&amp;amp;</pre>\r\n"},
        TConversionCase{"ConvertedBody", "#box{{\n''<b>''\n}}",
                        "<div><p><strong>&lt;b&gt;</strong></p>\r\n</div>\r\n"},
        TConversionCase{"DefinitionError", "#broken", "Kind invalid.[&lt;script&gt;]\r\n"},
        // Without those characters nothing changes.
        TConversionCase{
            "PlainArguments", "&color(#fff,red){t}; &size(12){u};",
            "<p><span style=\"color:#fff;background-color:red\">t</span> <span "
            "style=\"font-size:12px;display:inline-block;line-height:130%;text-indent:0\">u</span></p>"
            "\r\n"}),
    CaseName);

}  // namespace
}  // namespace brisko::test
