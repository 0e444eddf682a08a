/*
 * Checks how PukiWiki plugin calls are found, how their arguments and bodies reach the plugin, and
 * what remains as text when a call is malformed or unknown. The fixture fills a set of small
 * plugins that Convert hands to every conversion. Block calls start with "#" at the start of a
 * line and may have a body of several lines; inline calls start with "&" and need a closing ";".
 */
#include <gtest/gtest.h>

#include "PukiwikiTestSupport.h"

namespace brisko::test {
namespace {

class PukiwikiPlugins : public testing::Test {
 protected:
  // The templates are chosen by the number of arguments: "#args" takes the first, "#args(a,b)" the
  // third, giving "[a|b]". {1} is the first argument and {0} the body of an inline call. The last
  // parameter asks for a body already converted to HTML. The keys are lower case, yet "#HR" and
  // "&SPAN" find their plugins.
  PukiwikiPlugins() {
    plugins_["args"] = EmbeddedPlugin("args", R"(["none", "[{1}]", "[{1}|{2}]", "[{1}|{2}|{3}]"])", false);
    plugins_["box"] =
        EmbeddedPlugin("box", R"(["<div></div>", "<div>{1}</div>", "<div class=\"{1}\">{2}</div>"])", true);
    // The text contains a closing parenthesis followed by a quote, which would end a raw string
    // without a delimiter; "json" prevents that.
    plugins_["span"] = EmbeddedPlugin(
        "span", R"json(["<span>{0}</span>", "<span title=\"{1}\">{0}</span>", "{0}({1},{2})"])json", false);
    auto fixed = std::make_unique<TWikiPlugin>();
    fixed->SetJsonString(
        R"({"FFormatVersion":1,"FPlugin":{"FName":"hr"},"FProcess":{"FKind":"fixed","FValue":"<hr>"}})");
    // The set owns its plugins through unique pointers, so a plugin is moved in.
    plugins_["hr"] = std::move(fixed);
  }
  std::string Convert(const std::string& text) { return ConvertPage(text, nullptr, &plugins_); }

  TWikiPlugins plugins_;
};

// A block body counts as one more argument: "#box(note){{" has two, so note fills the class and
// the body the div. The body ends at the line "}}", and its line ends become CR LF.
TEST_F(PukiwikiPlugins, BlockCalls) {
  const struct {
    const char* input;
    std::string expected;
  } cases[] = {
      {"#hr", "<hr>\r\n"},
      {"#HR(1,2)", "<hr>\r\n"},
      {"#args", "none\r\n"},
      {"#args(a,b)", "[a|b]\r\n"},
      {"#args(\"a,b\",c)", "[a,b|c]\r\n"},
      // The body comes last, after the arguments.
      {"#args(a,b){{\nline 1\n\nline 3\n}}\nafter", "[a|b|line 1\r\n\r\nline 3]\r\n<p>after</p>\r\n"},
      {"#args{{\nbody\n}}", "[body]\r\n"},
      // A body converted first because the definition asks for HTML.
      {"#box(note){{\n''b''\n- i\n}}",
       "<div class=\"note\"><p><strong>b</strong></p>\r\n<ul class=\"list1\">\r\n"
       "<li>i</li>\r\n</ul>\r\n</div>\r\n"},
      // Unclosed bodies leave the line as text and parse the lines after it normally.
      {"#args(a){{\n- x", "<p>#args(a){{</p>\r\n<ul class=\"list1\">\r\n<li>x</li>\r\n</ul>\r\n"},
      {"#args(a) {{ \n}}", "[a]\r\n"},
      {"#args(a)x", "[a]\r\n"},
      {"#nothing(1)", "<p>#nothing(1)</p>\r\n"},
      {"text\n#hr\nmore", "<p>text</p>\r\n<hr>\r\n<p>more</p>\r\n"},
      {"- a\n#hr", "<ul class=\"list1\">\r\n<li>a<hr>\r\n</li>\r\n</ul>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.input), c.expected) << c.input;
}

TEST_F(PukiwikiPlugins, InlineCalls) {
  const struct {
    const char* input;
    std::string expected;
  } cases[] = {
      {"&span(1,2){''b''};", "<p><strong>b</strong>(1,2)</p>\r\n"},
      {"a &span{x}; b", "<p>a <span>x</span> b</p>\r\n"},
      {"&SPAN(t){<i>};", "<p><span title=\"t\">&lt;i&gt;</span></p>\r\n"},
      {"&hr;", "<p><hr></p>\r\n"},
      {"&span(1){x}", "<p>&amp;span(1){x}</p>\r\n"},
      {"&span(1{x};", "<p>&amp;span(1{x};</p>\r\n"},
      {"&unknown(1);", "<p>&amp;unknown(1);</p>\r\n"},
      // Without a plugin of that name the reference is tried.
      {"&copy;", "<p>\u00A9</p>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.input), c.expected) << c.input;
}

// Without a set even a known name stays text, and the "#hr" line no longer ends the paragraph.
TEST_F(PukiwikiPlugins, NoPluginSetMeansText) {
  EXPECT_EQ(ConvertPage("#hr\n&hr;"), "<p>#hr\r\n&amp;hr;</p>\r\n");
}

// A format version other than the 1 used in the fixture makes loading fail. The error is kept in
// the plugin and printed where the call stands.
TEST_F(PukiwikiPlugins, BrokenDefinitionShowsItsError) {
  auto broken = std::make_unique<TWikiPlugin>();
  broken->SetJsonString(R"({"FFormatVersion":2,"FPlugin":{"FName":"old"},"FProcess":{"FKind":"fixed"}})");
  plugins_["old"] = std::move(broken);
  EXPECT_EQ(Convert("#old"), "FormatVersion invalid.[2]\r\n");
}

// Ids are on, yet the heading in the body gets none. The line index of "* Outer" still counts the
// lines of the call before it, so it is 3.
TEST_F(PukiwikiPlugins, HeadingsInsideBodiesAreNotListed) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetPlugins(&plugins_);
  EXPECT_EQ(converter.WikiToHtml("#box{{\n* Inner\n}}\n* Outer"),
            "<div><h2>Inner</h2>\r\n</div>\r\n<h2 id=\"Outer\">Outer</h2>\r\n");
  ASSERT_EQ(converter.Header().HeaderList().size(), 1u);
  EXPECT_EQ(converter.Header().HeaderList()[0].Line, 3);
}

}  // namespace
}  // namespace brisko::test
