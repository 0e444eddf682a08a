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

}  // namespace
}  // namespace brisko
