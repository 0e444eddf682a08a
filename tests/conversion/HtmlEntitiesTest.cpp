#include <gtest/gtest.h>

#include <string>

#include "conversion/HtmlEntities.h"
#include "conversion/HtmlEscape.h"

namespace brisko {
namespace {

TEST(HtmlEntityTableTest, EveryReferenceEndingInSemicolon) {
  ASSERT_EQ(HtmlEntityCount(), 2125u);
  const THtmlEntity* table = HtmlEntityTable();
  for (std::size_t i = 0; i < HtmlEntityCount(); ++i) {
    std::string_view name = table[i].Name;
    ASSERT_TRUE(name.size() > 2 && name.front() == '&' && name.back() == ';') << name;
    ASSERT_FALSE(table[i].Value.empty()) << name;
    if (i > 0) {
      ASSERT_LT(table[i - 1].Name, name);  // sorted and unique: the lookup bisects
    }
  }
  EXPECT_EQ(LongestHtmlEntity(), std::string_view("&CounterClockwiseContourIntegral;").size());
}

TEST(HtmlEntityTableTest, ExtrasComeFirst) {
  const THtmlEntity extras[] = {{"&smile;", ":)"}, {"&own;", "o"}};
  EXPECT_EQ(LookupHtmlEntity("&smile;", extras), ":)");
  EXPECT_EQ(LookupHtmlEntity("&smile;"), "\xE2\x8C\xA3");
  EXPECT_EQ(LookupHtmlEntity("&own;", extras), "o");
  EXPECT_EQ(LookupHtmlEntity("&own;"), std::nullopt);
  EXPECT_EQ(LookupHtmlEntity("&amp;", extras), "&");
  EXPECT_EQ(LongestHtmlEntity(extras), LongestHtmlEntity());
}

TEST(HtmlEntityTableTest, Lookups) {
  const std::pair<const char*, const char*> cases[] = {
      {"&amp;", "&"},
      {"&AElig;", "\xC3\x86"},
      {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},  // two characters
      {"&nbsp;", "\xC2\xA0"},
      {"&zwnj;", "\xE2\x80\x8C"},
      {"&fjlig;", "fj"},
  };
  for (const auto& [name, value] : cases) {
    const THtmlEntity* entity = FindHtmlEntity(name);
    ASSERT_NE(entity, nullptr) << name;
    EXPECT_EQ(entity->Value, value) << name;
  }
  EXPECT_EQ(FindHtmlEntity("&amp"), nullptr);  // listed without ";" too, but not taken
  EXPECT_EQ(FindHtmlEntity("&AMP"), nullptr);
  EXPECT_EQ(FindHtmlEntity("&Amp;"), nullptr);
  EXPECT_EQ(FindHtmlEntity("&nosuch;"), nullptr);
  EXPECT_EQ(FindHtmlEntity(""), nullptr);
}

TEST(HtmlEscapeTest, PageTitlesRoundTrip) {
  const std::string title = "A b#\"'<>%+&?\xE6\x97\xA5\xE6\x9C\xAC/~!";
  const std::string encoded = html::EncodePageTitle(title);
  EXPECT_EQ(encoded, "A%20b%23%22%27%3C%3E%25+&?%E6%97%A5%E6%9C%AC/~!");
  EXPECT_EQ(html::DecodePercent(encoded), title);
  EXPECT_EQ(html::DecodePercent("%4"), "%4");
  EXPECT_EQ(html::DecodePercent("%zz%41"), "%zzA");
}

// Texts long enough to be escaped block by block, with references at the edges of the
// blocks, dense runs of them, and output that already holds text.
TEST(HtmlEscapeTest, EscapesEveryReferenceWherever) {
  struct Case {
    std::string text;
    bool quotes;
    std::string expected;
  };
  const std::string a15(15, 'a');
  const std::string a16(16, 'a');
  const Case cases[] = {
      {"", true, ""},
      {a16 + a16, true, a16 + a16},
      {"\"", true, "&quot;"},
      {"\"", false, "\""},
      {a15 + "<" + a15 + ">", true, a15 + "&lt;" + a15 + "&gt;"},
      {a16 + "&" + a16, true, a16 + "&amp;" + a16},
      {"<<<<>>>>&&&&\"\"\"\"<>&\"x", true,
       "&lt;&lt;&lt;&lt;&gt;&gt;&gt;&gt;&amp;&amp;&amp;&amp;&quot;&quot;&quot;&quot;&lt;&gt;&amp;&quot;x"},
      {"<p class=\"x\">a & b</p>\n<p class=\"y\">", false,
       "&lt;p class=\"x\"&gt;a &amp; b&lt;/p&gt;\n&lt;p class=\"y\"&gt;"},
      {a15 + "\"" + a16 + "\"" + a15, true, a15 + "&quot;" + a16 + "&quot;" + a15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(html::Escape(c.text, c.quotes), c.expected) << c.text;
    std::string out = "kept<";
    html::AppendEscaped(out, c.text, c.quotes);
    EXPECT_EQ(out, "kept<" + c.expected) << c.text;
  }
}

}  // namespace
}  // namespace brisko
