#include <gtest/gtest.h>

#include "storage/Settings.h"
#include "storage/TempWiki.h"
#include "wiki/NavigationHistory.h"

namespace brisko::testing {
namespace {

using Titles = std::vector<std::string>;

TNavigationHistory Visited(const Titles& titles) {
  TNavigationHistory history;
  for (const std::string& title : titles) history.Visit(title);
  return history;
}

TEST(NavigationHistoryTest, BackAndForward) {
  TNavigationHistory history = Visited({"A", "B", "B", "C"});
  EXPECT_EQ(history.Entries(), (Titles{"A", "B", "C"}));
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_EQ(history.Back(), "B");
  EXPECT_EQ(history.Back(), "A");
  EXPECT_EQ(history.Back(), std::nullopt);
  EXPECT_EQ(history.Forward(), "B");
  // A new page drops what lay ahead.
  history.Visit("D");
  EXPECT_EQ(history.Entries(), (Titles{"A", "B", "D"}));
  EXPECT_EQ(history.Forward(), std::nullopt);
  EXPECT_EQ(history.Current(), "D");

  TNavigationHistory many;
  for (std::size_t i = 0; i < TNavigationHistory::kLimit + 5; ++i) many.Visit(std::to_string(i));
  EXPECT_EQ(many.Entries().size(), TNavigationHistory::kLimit);
  EXPECT_EQ(many.Entries().front(), "5");
}

TEST(NavigationHistoryTest, FollowsRenamesAndDeletes) {
  TNavigationHistory history = Visited({"A", "B", "A", "C"});
  history.Back();  // at the second "A"
  history.Renamed("A", "Z");
  EXPECT_EQ(history.Entries(), (Titles{"Z", "B", "Z", "C"}));
  history.Removed("B");
  EXPECT_EQ(history.Entries(), (Titles{"Z", "C"}));
  EXPECT_EQ(history.Current(), "Z");
  history.KeepOnly({{"C", ""}});
  EXPECT_EQ(history.Entries(), Titles{"C"});
  EXPECT_EQ(history.Current(), "C");
}

TEST(NavigationHistoryTest, KeptInTheSettingsPerWiki) {
  TempFolder folder;
  TSettings settings;
  settings.Open(folder.path() / "settings.db");
  TNavigationHistory history = Visited({"Home", "a b&c\n%x", "日本"});
  history.Back();
  history.Save(folder.path() / "one.wiki", settings);
  Visited({"Other"}).Save(folder.path() / "two.wiki", settings);

  const TNavigationHistory loaded = TNavigationHistory::Load(folder.path() / "one.wiki", settings);
  EXPECT_EQ(loaded.Entries(), history.Entries());
  EXPECT_EQ(loaded.Current(), "a b&c\n%x");
  EXPECT_EQ(TNavigationHistory::Load(folder.path() / "two.wiki", settings).Entries(), Titles{"Other"});
  EXPECT_TRUE(TNavigationHistory::Load(folder.path() / "three.wiki", settings).Entries().empty());

  for (const char* bad : {"", "x\nwikipage://A\n", "0\nnot a link\n", "0\nwikipage://%zz\n"})
    EXPECT_TRUE(TNavigationHistory::Deserialize(bad).Entries().empty()) << bad;
}

}  // namespace
}  // namespace brisko::testing
