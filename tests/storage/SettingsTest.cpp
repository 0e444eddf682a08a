#include <cstdlib>

#include "TempWiki.h"
#include "storage/WikiSettings.h"

namespace brisko::testing {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { TSettings::Open(folder_.path() / "settings.db"); }
  void TearDown() override { TSettings::Close(); }

  static std::string Stored(const std::string& key) {
    TStatement select(TSettings::Connection(), "SELECT value FROM settings WHERE key = :Key");
    select.Bind("Key", key);
    return select.Step() ? select.ColumnText(0) : "<absent>";
  }
  static long long RowCount() {
    TStatement select(TSettings::Connection(), "SELECT COUNT(*) FROM settings");
    select.Step();
    return select.ColumnInt(0);
  }

  TempFolder folder_;
};

TEST_F(SettingsTest, SettingsFolderFollowsXdgConfigHomeAndIsCreatedWithItsParents) {
  std::filesystem::path config = folder_.path() / "deep" / "config";
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string previous = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  std::filesystem::path directory = TSettings::GetSettingsDirectory("Ostrel", "Brisko");
  EXPECT_EQ(directory, config / "Ostrel" / "Brisko");
  EXPECT_TRUE(std::filesystem::is_directory(directory));
  TSettings::OpenDefault();
  EXPECT_TRUE(std::filesystem::exists(directory / "settings.db"));
  EXPECT_EQ(RowCount(), 0);
  if (saved)
    setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTest, FreshStoreGivesDefaultsWithoutWritingRows) {
  EXPECT_TRUE(TWikiSettings::AutoIndent());
  EXPECT_FALSE(TWikiSettings::CodeFolding());
  EXPECT_EQ(TWikiSettings::Design(), "light");
  EXPECT_EQ(TWikiSettings::FontName(), "BIZ UDゴシック");
  EXPECT_EQ(TWikiSettings::FontSize(), 12);
  EXPECT_EQ(TWikiSettings::FormEditorWidth(), 800);
  EXPECT_EQ(TWikiSettings::FormNotaionHeight(), 600);
  EXPECT_EQ(TWikiSettings::ImportNotation(), 1);
  EXPECT_EQ(TWikiSettings::Language(), "");
  EXPECT_EQ(TWikiSettings::PageListWidth(), 200);
  EXPECT_TRUE(TWikiSettings::PageSearchContent());
  EXPECT_FALSE(TWikiSettings::PageSearchRegex());
  EXPECT_EQ(TWikiSettings::Style(), "Windows11 Modern Light");
  EXPECT_EQ(TWikiSettings::TabWidth(), 4);
  EXPECT_EQ(TWikiSettings::Template(), "default");
  EXPECT_TRUE(TWikiSettings::RecentFiles().empty());
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(SettingsTest, KeysAreStoredUnderTheirExactNames) {
  TWikiSettings::SetFormNotaionLeft(5);
  TWikiSettings::SetShowToc(false);
  TWikiSettings::SetTemplate("mine");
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
    TSettings::WriteString("ShowToc", c.stored);
    TSettings::WriteString("CodeFolding", c.stored);
    EXPECT_EQ(TWikiSettings::ShowToc(), c.showToc) << c.stored;
    EXPECT_EQ(TWikiSettings::CodeFolding(), c.codeFolding) << c.stored;
  }
  for (const char* bad : {"abc", "4.5", "", "99999999999", " 8"}) {
    TSettings::WriteString("TabWidth", bad);
    EXPECT_EQ(TWikiSettings::TabWidth(), 4) << bad;
  }
  TSettings::WriteString("TabWidth", "-2");
  EXPECT_EQ(TWikiSettings::TabWidth(), -2);
}

TEST_F(SettingsTest, WritingTheSameValueLeavesUpdatedAt) {
  TWikiSettings::SetShowToc(true);
  EXPECT_EQ(Stored("ShowToc"), "-1");
  TSettings::Connection().Execute("UPDATE settings SET updated_at = '2000-01-01 00:00:00'");
  TWikiSettings::SetShowToc(true);
  TStatement select(TSettings::Connection(), "SELECT updated_at FROM settings WHERE key = 'ShowToc'");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), "2000-01-01 00:00:00");
}

TEST_F(SettingsTest, EmptyTextToAnAbsentKeyWritesNothing) {
  TWikiSettings::SetLanguage("");
  EXPECT_EQ(Stored("Language"), "<absent>");
  TWikiSettings::SetDesign("");
  EXPECT_EQ(Stored("Design"), "<absent>");
  EXPECT_EQ(TWikiSettings::Design(), "light");
}

TEST_F(SettingsTest, FontStyleAndImportNotationKeepTheirBits) {
  TWikiSettings::SetFontStyle(0x13);
  EXPECT_EQ(Stored("FontStyle"), "3");
  EXPECT_EQ(TWikiSettings::FontStyle(), 3);
  TSettings::WriteString("FontStyle", "31");
  EXPECT_EQ(TWikiSettings::FontStyle(), 15);
  TWikiSettings::SetImportNotation(0x102);
  EXPECT_EQ(Stored("ImportNotation"), "2");
}

TEST_F(SettingsTest, RecentFilesAreStoredInOrderAndStaleEntriesCleared) {
  TSettings::WriteString("RecentFile5", "/old/five.wiki");
  TSettings::WriteString("RecentFile9", "/old/nine.wiki");
  std::vector<std::string> files = {"/a/one.wiki", "/b/two wiki.wiki", "/c/三.wiki"};
  TWikiSettings::SetRecentFiles(files);
  EXPECT_EQ(TWikiSettings::RecentFiles(), files);
  EXPECT_EQ(Stored("RecentFile0"), "/a/one.wiki");
  EXPECT_EQ(Stored("RecentFile2"), "/c/三.wiki");
  EXPECT_EQ(Stored("RecentFile3"), "<absent>");
  EXPECT_EQ(Stored("RecentFile5"), "");
  EXPECT_EQ(Stored("RecentFile9"), "");

  std::vector<std::string> eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back("/f" + std::to_string(i));
  TWikiSettings::SetRecentFiles(eleven);
  eleven.pop_back();
  EXPECT_EQ(TWikiSettings::RecentFiles(), eleven);
  EXPECT_EQ(Stored("RecentFile10"), "<absent>");
}

TEST_F(SettingsTest, GapsInTheRecentListAreSkipped) {
  TSettings::WriteString("RecentFile1", "/one");
  TSettings::WriteString("RecentFile4", "/four");
  EXPECT_EQ(TWikiSettings::RecentFiles(), (std::vector<std::string>{"/one", "/four"}));
}

}  // namespace
}  // namespace brisko::testing
