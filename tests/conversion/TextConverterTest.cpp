/*
 * Converts plain text with TTextConverter and compares the whole HTML string: a pre element
 * followed by CRLF, with web addresses turned into links. The parameterised cases each use a new
 * converter, while the last test calls one converter twice to show that the first call does not
 * change the second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conversion/TextConverter.h"

namespace brisko {
namespace {

struct TextCase {
  // It becomes part of the generated test name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  std::string text;
  std::string html;
};

class PlainText : public testing::TestWithParam<TextCase> {};

TEST_P(PlainText, Converts) {
  TTextConverter converter;
  EXPECT_EQ(converter.WikiToHtml(GetParam().text), GetParam().html);
}

// Inside a link, "&" is escaped in the href but stays bare in the visible text; outside links it
// becomes "&amp;". Closing punctuation such as ")." stays part of the address. Empty input gives
// no pre element at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainText,
    testing::Values(
        TextCase{"UrlWithAmpersand", "see http://host/a?b=1&c=2 now",
                 "<pre class=\"text\">see <a href=\"http://host/a?b=1&amp;c=2\">http://host/a?b=1&c=2</a> "
                 "now</pre>\r\n"},
        TextCase{"Escaped", "a<b", "<pre class=\"text\">a&lt;b</pre>\r\n"},
        TextCase{"AllFourEscapes", "&<>\"'", "<pre class=\"text\">&amp;&lt;&gt;&quot;'</pre>\r\n"},
        TextCase{"CapitalScheme", "HTTP://HOST/X",
                 "<pre class=\"text\"><a href=\"HTTP://HOST/X\">HTTP://HOST/X</a></pre>\r\n"},
        TextCase{"PunctuationInsideUrl", "(see http://host/x).",
                 "<pre class=\"text\">(see <a href=\"http://host/x).\">http://host/x).</a></pre>\r\n"},
        TextCase{"TwoUrlsAndLineBreaks", "https://a/\r\nx https://b/",
                 "<pre class=\"text\"><a href=\"https://a/\">https://a/</a>\r\nx <a "
                 "href=\"https://b/\">https://b/</a></pre>\r\n"},
        TextCase{"SchemeOnlyIsNoLink", "http:// x", "<pre class=\"text\">http:// x</pre>\r\n"},
        TextCase{"LeadingLineBreakKept", "\r\nx", "<pre class=\"text\">\r\nx</pre>\r\n"},
        TextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(TextConverter, SameOutputTwiceAndNoHeadings) {
  auto converter = std::make_unique<TTextConverter>();
  converter->SetGiveIdToHeader(true);
  std::string first = converter->WikiToHtml("* a\r\nhttp://x/");
  EXPECT_EQ(converter->WikiToHtml("* a\r\nhttp://x/"), first);
  converter->SetHeader("# heading\r\n*heading");
  EXPECT_TRUE(converter->Header().HeaderList().empty());
}

}  // namespace
}  // namespace brisko
