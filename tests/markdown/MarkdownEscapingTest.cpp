// Page text that lands in element text or attribute values of the Markdown-style notation stays
// text there: page-link texts and titles, heading ids, link titles and image texts.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "MarkdownTestSupport.h"
#include "conversion/HtmlEscape.h"
#include "conversion/TestElementNames.h"

namespace brisko::test {
namespace {

const std::string kEvil = "Evil\"><script>alert(1)</script>";

// The elements the notation writes for the cases below; any other one would come from page text.
const std::set<std::string> kWrittenElements{"a", "code", "h1", "img", "p", "pre"};

struct TEscapeCase {
  const char* Name;
  std::string Input;     // "\n" line ends
  std::string Expected;  // "\n" for CR LF
};

std::ostream& operator<<(std::ostream& out, const TEscapeCase& c) { return out << c.Name; }

class MarkdownEscaping : public testing::TestWithParam<TEscapeCase> {};

TEST_P(MarkdownEscaping, StaysText) {
  const TEscapeCase& c = GetParam();
  TPageList pages;
  for (const char* title : {"Home", kEvil.c_str()})
    pages[title] = "wikipage://" + html::EncodePageTitle(title);
  TMarkdownConverter converter;
  converter.SetPageList(&pages);
  converter.SetGiveIdToHeader(true);
  const std::string html = converter.WikiToHtml(c.Input);
  EXPECT_EQ(html, Crlf(c.Expected));
  for (const std::string& name : ElementNames(html)) EXPECT_TRUE(kWrittenElements.count(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownEscaping,
    testing::Values(
        TEscapeCase{"PageTitle", "[[" + kEvil + "]]",
                    "<p><a href=\"wikipage://Evil%22%3E%3Cscript%3Ealert(1)%3C/script%3E\">"
                    "Evil&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a></p>\n"},
        // The shown text is decoded first: a reference must not turn into markup.
        TEscapeCase{"ShownText", "[[x&lt;img src=1 onerror=alert(1)&gt;\"|Home]]",
                    "<p><a href=\"wikipage://Home\">x&lt;img src=1 onerror=alert(1)&gt;&quot;</a></p>\n"},
        TEscapeCase{"EmptyShownTextShowsTitle", "[[|" + kEvil + "]]",
                    "<p><a href=\"wikipage://Evil%22%3E%3Cscript%3Ealert(1)%3C/script%3E\">"
                    "Evil&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a></p>\n"},
        TEscapeCase{"ExternalShownText", "[[a&amp;\"b|https://host/x]]",
                    "<p><a href=\"https://host/x\">a&amp;&quot;b</a></p>\n"},
        // Raw HTML that the tag filter turns into text keeps its ">".
        TEscapeCase{"HeadingCaptionInId", "# Q\"&amp;<script>A",
                    "<h1 id=\"QampscriptA\">Q&quot;&amp;&lt;script>A</h1>\n"},
        TEscapeCase{"LinkTitle", "[a](/u \"t\\\"><script>\")",
                    "<p><a href=\"/u\" title=\"t&quot;&gt;&lt;script&gt;\">a</a></p>\n"},
        TEscapeCase{"ImageText", "![x\"<script>](p.png)",
                    "<p><img alt=\"x&quot;&lt;script>\" src=\"p.png\" /></p>\n"},
        TEscapeCase{"CodeInfo", "``` c\"><script>\nx\n```",
                    "<pre><code class=\"language-c&quot;&gt;&lt;script&gt;\">x\n</code></pre>\n"},
        // Without those characters nothing changes.
        TEscapeCase{"PlainPageLinks", "[[Home]] [[Start|Home]]",
                    "<p><a href=\"wikipage://Home\">Home</a> <a href=\"wikipage://Home\">Start</a></p>\n"}),
    [](const testing::TestParamInfo<TEscapeCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace brisko::test
