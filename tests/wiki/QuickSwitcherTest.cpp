/*
 * Tests how a typed query is scored against a key and how pages and headings are ranked by it.
 * Ranked runs a search and turns each match back into a readable title, so whole result lists can
 * be compared. The switcher keeps its items and recent pages between searches, so the order of
 * calls matters in the ranking test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wiki/QuickSwitcher.h"

namespace brisko::testing {
namespace {

std::vector<std::string> Ranked(TQuickSwitcher& switcher, const std::string& query, std::size_t limit = 10) {
  std::vector<std::string> titles;
  for (const TSwitchMatch& match : switcher.Find(query, limit)) {
    const TSwitchItem& item = switcher.Item(match.Item);
    titles.push_back(item.Heading.empty() ? item.Title : item.Title + "#" + item.Heading);
  }
  return titles;
}

TEST(QuickSwitcherTest, ScoreOrdersPrefixWordStartInsideAndScattered) {
  // Each key scores above the next one for the query.
  struct Case {
    std::string query;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"plain", {"plain", "plain text", "a plain", "p l a i n", "explain", "pull a line"}},
      {"pt", {"pt", "plain text", "upto", "pilot"}},
      {"日本", {"日本語", "新しい日本", "にっぽん日本"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Keys are compared with their neighbour only, which puts the whole row in order. The last,
    // lowest one must still be above 0, so every key listed is a match.
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
      EXPECT_GT(TQuickSwitcher::Score(c.keys[i], c.query), TQuickSwitcher::Score(c.keys[i + 1], c.query))
          << c.keys[i] << " / " << c.keys[i + 1];
    EXPECT_GT(TQuickSwitcher::Score(c.keys.back(), c.query), 0);
  }
  // No match: a query longer than the key, letters in the wrong order, a lone byte from inside a
  // UTF-8 character, and an empty query.
  for (const auto& [key, query] : std::vector<std::pair<std::string, std::string>>{
           {"plain", "plains"}, {"plain", "lp"}, {"日本", "本日"}, {"\xE3\x81\x82", "\x81"}, {"abc", ""}})
    EXPECT_EQ(TQuickSwitcher::Score(key, query), 0) << key << " / " << query;
}

TEST(QuickSwitcherTest, FindRanksTitlesAndHeadingsAndBoostsRecentPages) {
  TQuickSwitcher switcher;
  // A heading is an item of its own beside its page: pla finds Planting, while Garden alone is not
  // listed.
  switcher.Reset({{1, "Plain text", "", ""},
                  {2, "Explain it", "", ""},
                  {3, "Garden", "", ""},
                  {3, "Garden", "Planting", "planting"},
                  {4, "Pasta Lasagne", "", ""},
                  {5, "Recipes", "", ""}});
  const std::vector<std::string> pla{"Plain text", "Garden#Planting", "Explain it", "Pasta Lasagne"};
  EXPECT_EQ(Ranked(switcher, "pla"), pla);
  // Typing on narrows the last results; deleting a letter looks at everything again.
  EXPECT_EQ(Ranked(switcher, "plan"),
            (std::vector<std::string>{"Garden#Planting", "Plain text", "Pasta Lasagne", "Explain it"}));
  EXPECT_EQ(Ranked(switcher, "pla"), pla);
  EXPECT_EQ(Ranked(switcher, "PL"),
            (std::vector<std::string>{"Plain text", "Garden#Planting", "Pasta Lasagne", "Explain it"}));
  EXPECT_EQ(Ranked(switcher, "pla", 1), std::vector<std::string>{"Plain text"});
  EXPECT_TRUE(Ranked(switcher, "zzz").empty());

  switcher.SetRecent({2, 5});
  // An empty query lists the recent pages in their given order, although it scores 0 against a
  // key.
  EXPECT_EQ(Ranked(switcher, ""), (std::vector<std::string>{"Explain it", "Recipes"}));

  // Among matches that read alike, the recent page comes first.
  switcher.Reset({{1, "Plain text", "", ""}, {2, "Plain texts", "", ""}});
  switcher.SetRecent({});
  EXPECT_EQ(Ranked(switcher, "plain"), (std::vector<std::string>{"Plain text", "Plain texts"}));
  switcher.SetRecent({2});
  EXPECT_EQ(Ranked(switcher, "plain"), (std::vector<std::string>{"Plain texts", "Plain text"}));
}

}  // namespace
}  // namespace brisko::testing
