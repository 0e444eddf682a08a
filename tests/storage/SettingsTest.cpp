#include <cstdlib>

#include "TempWiki.h"
#include "storage/WikiSettings.h"

namespace brisko::testing {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_.Open(folder_.path() / "settings.db"); }
  void TearDown() override { settings_.Close(); }

  std::string Stored(const std::string& key) {
    TStatement select(settings_.Connection(), "SELECT value FROM settings WHERE key = :Key");
    select.Bind("Key", key);
    return select.Step() ? select.ColumnText(0) : "<absent>";
  }
  long long RowCount() {
    TStatement select(settings_.Connection(), "SELECT COUNT(*) FROM settings");
    select.Step();
    return select.ColumnInt(0);
  }

  TempFolder folder_;
  TWikiSettings settings_;
};

TEST_F(SettingsTest, SettingsFolderFollowsXdgConfigHomeAndIsCreatedWithItsParents) {
  std::filesystem::path config = folder_.path() / "deep" / "config";
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string previous = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::filesystem::path directory = TSettings::GetSettingsDirectory("Ostrel", "Brisko");
  EXPECT_EQ(directory, config / "Ostrel" / "Brisko");
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  settings_.OpenDefault();
  EXPECT_TRUE(std::filesystem::exists(directory / "settings.db"));
  EXPECT_EQ(RowCount(), 0);
  if (saved)
    setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, FreshStoreGivesDefaultsWithoutWritingRows) {
  EXPECT_TRUE(settings_.AutoIndent());
  EXPECT_FALSE(settings_.CodeFolding());
  EXPECT_EQ(settings_.Design(), "light");
  EXPECT_EQ(settings_.FontName(), "BIZ UDゴシック");
  EXPECT_EQ(settings_.FontSize(), 12);
  EXPECT_EQ(settings_.FormEditorWidth(), 800);
  EXPECT_EQ(settings_.FormNotaionHeight(), 600);
  EXPECT_EQ(settings_.ImportNotation(), 1);
  EXPECT_EQ(settings_.Language(), "");
  EXPECT_EQ(settings_.PageListWidth(), 200);
  EXPECT_TRUE(settings_.PageSearchContent());
  EXPECT_FALSE(settings_.PageSearchRegex());
  EXPECT_EQ(settings_.Style(), "Windows11 Modern Light");
  EXPECT_EQ(settings_.TabWidth(), 4);
  EXPECT_EQ(settings_.Template(), "default");
  EXPECT_TRUE(settings_.RecentFiles().empty());
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(SettingsTest, KeysAreStoredUnderTheirExactNames) {
  settings_.SetFormNotaionLeft(5);
  settings_.SetShowToc(false);
  settings_.SetTemplate("mine");
  EXPECT_EQ(Stored("FormNotaionLeft"), "5");
  EXPECT_EQ(Stored("ShowToc"), "0");
  EXPECT_EQ(Stored("Template"), "mine");
}

TEST_F(SettingsTest, StoredTextConvertsOrGivesTheDefault) {
  struct Case {
    const char* stored;
    bool showToc;      // default true
    bool codeFolding;  // default false
  } cases[] = {{"-1", true, true},   {"1", true, true},       {"0", false, false},  {"true", true, true},
               {"TrUe", true, true}, {"FALSE", false, false}, {"yes", true, false}, {"", true, false}};
  for (const Case& c : cases) {
    settings_.WriteString("ShowToc", c.stored);
    settings_.WriteString("CodeFolding", c.stored);
    EXPECT_EQ(settings_.ShowToc(), c.showToc) << c.stored;
    EXPECT_EQ(settings_.CodeFolding(), c.codeFolding) << c.stored;
  }
  for (const char* bad : {"abc", "4.5", "", "99999999999", " 8"}) {
    settings_.WriteString("TabWidth", bad);
    EXPECT_EQ(settings_.TabWidth(), 4) << bad;
  }
  settings_.WriteString("TabWidth", "-2");
  EXPECT_EQ(settings_.TabWidth(), -2);
}

TEST_F(SettingsTest, WritingTheSameValueLeavesUpdatedAt) {
  settings_.SetShowToc(true);
  EXPECT_EQ(Stored("ShowToc"), "-1");
  settings_.Connection().Execute("UPDATE settings SET updated_at = '2000-01-01 00:00:00'");
  settings_.SetShowToc(true);
  TStatement select(settings_.Connection(), "SELECT updated_at FROM settings WHERE key = 'ShowToc'");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), "2000-01-01 00:00:00");
}

TEST_F(SettingsTest, EmptyTextToAnAbsentKeyWritesNothing) {
  settings_.SetLanguage("");
  EXPECT_EQ(Stored("Language"), "<absent>");
  settings_.SetDesign("");
  EXPECT_EQ(Stored("Design"), "<absent>");
  EXPECT_EQ(settings_.Design(), "light");
}

TEST_F(SettingsTest, FontStyleAndImportNotationKeepTheirBits) {
  settings_.SetFontStyle(0x13);
  EXPECT_EQ(Stored("FontStyle"), "3");
  EXPECT_EQ(settings_.FontStyle(), 3);
  settings_.WriteString("FontStyle", "31");
  EXPECT_EQ(settings_.FontStyle(), 15);
  settings_.SetImportNotation(0x102);
  EXPECT_EQ(Stored("ImportNotation"), "2");
}

TEST_F(SettingsTest, RecentFilesAreStoredInOrderAndStaleEntriesCleared) {
  settings_.WriteString("RecentFile5", "/old/five.wiki");
  settings_.WriteString("RecentFile9", "/old/nine.wiki");
  std::vector<std::string> files = {"/a/one.wiki", "/b/two wiki.wiki", "/c/三.wiki"};
  settings_.SetRecentFiles(files);
  EXPECT_EQ(settings_.RecentFiles(), files);
  EXPECT_EQ(Stored("RecentFile0"), "/a/one.wiki");
  EXPECT_EQ(Stored("RecentFile2"), "/c/三.wiki");
  EXPECT_EQ(Stored("RecentFile3"), "<absent>");
  EXPECT_EQ(Stored("RecentFile5"), "");
  EXPECT_EQ(Stored("RecentFile9"), "");

  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("/f" + std::to_string(i));
  settings_.SetRecentFiles(eleven);
  eleven.pop_back();
  EXPECT_EQ(settings_.RecentFiles(), eleven);
  EXPECT_EQ(Stored("RecentFile10"), "<absent>");
}

TEST_F(SettingsTest, GapsInTheRecentListAreSkipped) {
  settings_.WriteString("RecentFile1", "/one");
  settings_.WriteString("RecentFile4", "/four");
  EXPECT_EQ(settings_.RecentFiles(), (std::vector<std::string>{"/one", "/four"}));
}

}  // namespace
}  // namespace brisko::testing
