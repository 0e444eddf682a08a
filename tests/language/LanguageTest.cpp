#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "language/Caption.h"
#include "language/CaptionKeys.h"
#include "language/Language.h"
#include "language/SearchPatternMessage.h"
#include "util/TextFile.h"

namespace brisko {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// A language folder holding the given files (name to content), removed afterwards.
class LanguageFolder {
 public:
  explicit LanguageFolder(const std::map<std::string, std::string>& files) {
    FPath = fs::temp_directory_path() /
            ("brisko-language-" + std::to_string(::getpid()) + "-" + std::to_string(++FCount));
    fs::remove_all(FPath);
    fs::create_directories(FPath);
    for (const auto& [name, content] : files) std::ofstream(FPath / name, std::ios::binary) << content;
  }
  ~LanguageFolder() { fs::remove_all(FPath); }
  std::string Path() const { return FPath.string(); }

 private:
  fs::path FPath;
  static inline int FCount = 0;
};

TEST(LanguageFile, NameGivesIdAndCaption) {
  struct Case {
    const char* name;
    const char* id;
    const char* caption;
  } cases[] = {
      {"en_English.txt", "en", "English"},
      {"ja_日本語.txt", "ja", "日本語"},
      {"zh-CN_中文.TXT", "zh-CN", "中文"},
      {"pt_Português_Brasil.txt", "pt", "Português_Brasil"},
      {"_x_y.txt", "_x", "y"},
      {"readme.txt", "", ""},
      {"en_.txt", "", ""},
      {"en_English.ini", "", ""},
  };
  for (const Case& c : cases) {
    TLanguageFile file(std::string("/some/folder/") + c.name);
    EXPECT_EQ(file.Name(), c.name);
    EXPECT_EQ(file.Id(), c.id) << c.name;
    EXPECT_EQ(file.Caption(), c.caption) << c.name;
  }
  EXPECT_EQ(TLanguageFile("/x/en_English.txt").MenuCaption(), "English [en]");
}

TEST(Language, ListsMatchingFilesSortedByIdIgnoringCase) {
  LanguageFolder folder({{"ja_日本語.txt", ""},
                         {"EN-gb_British.txt", ""},
                         {"de_Deutsch.txt", ""},
                         {"notes.txt", ""},
                         {"fr_Français.md", ""}});
  TLanguage language(folder.Path());
  std::vector<std::string> ids;
  for (const TLanguageFile& file : language.Files()) ids.push_back(file.Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"de", "EN-gb", "ja"}));
  EXPECT_EQ(language.CurrentId(), "");
  EXPECT_THROW(TLanguage(folder.Path() + "/missing"), std::runtime_error);
}

TEST(Language, ChoosesTheFileForAnIdentifier) {
  struct Case {
    std::vector<std::string> files;
    const char* setting;
    const char* locale;
    const char* expected;
  } cases[] = {
      // The primary identifier finds ja for ja-JP.
      {{"en_English.txt", "ja_日本語.txt"}, "", "ja-JP", "ja"},
      // zh-HK has no file of its own: the first of the same primary identifier by sorted Id.
      {{"zh-TW_x.txt", "zh-CN_y.txt"}, "", "zh-HK", "zh-CN"},
      // An exact match wins over an earlier file of the same primary identifier.
      {{"en-GB_British.txt", "en-US_American.txt"}, "", "EN-us", "en-US"},
      // Nothing for the locale: English.
      {{"en_English.txt", "ja_日本語.txt"}, "", "fr-FR", "en"},
      {{"en_English.txt", "ja_日本語.txt"}, "", "en", "en"},
      // The stored choice goes before the locale.
      {{"en_English.txt", "ja_日本語.txt"}, "ja", "en-US", "ja"},
      // Neither the choice nor English exists: nothing is loaded.
      {{"de_Deutsch.txt"}, "", "fr", ""},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files;
    for (const std::string& name : c.files) files[name] = "Main.Menu.Wiki=" + name + "\n";
    LanguageFolder folder(files);
    TLanguage language(folder.Path());
    language.LoadInitial(c.setting, c.locale);
    EXPECT_EQ(language.CurrentId(), c.expected) << c.locale;
  }
}

TEST(Language, AnUnknownIdentifierKeepsTheLoadedLanguage) {
  LanguageFolder folder({{"en_English.txt", "Main.Menu.Wiki=&Wiki\n"}, {"ja_日本語.txt", ""}});
  TLanguage language(folder.Path());
  language.Load("en");
  language.Load("fr");
  EXPECT_EQ(language.CurrentId(), "en");
  EXPECT_EQ(language.GetValue("Main.Menu.Wiki"), "&Wiki");
}

TEST(Language, ReadsKeysAndValuesOfTheFileFormat) {
  LanguageFolder folder(Files{{"en_English.txt",
                               "\xEF\xBB\xBF"
                               "First.Key=first\r\n"
                               "Main.Message.DeletePage=Delete %s? a=b\r\n"
                               "main.message.deletepage=second occurrence\r\n"
                               "Line without equals sign\r\n"
                               "Empty.Value=\r\n"
                               "Spaces.Kept= padded \r\n"
                               "Last.Line=no line break"}});
  TLanguage language(folder.Path());
  language.Load("en");
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"First.Key", "first"},  // the byte-order mark is not part of the first key
      {"MAIN.MESSAGE.DELETEPAGE", "Delete %s? a=b"},
      {"Main.Message.DeletePage", "Delete %s? a=b"},
      {"Line without equals sign", ""},
      {"Empty.Value", ""},
      {"Spaces.Kept", " padded "},
      {"Last.Line", "no line break"},
      {"Absent.Key", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(language.GetValue(c.key), c.value) << c.key;
}

TEST(Caption, LooksUpTheCurrentLanguageWithTheBuiltInTextAsFallback) {
  LanguageFolder folder({{"en_English.txt", "Main.Menu.Wiki=&Wiki\nMain.Menu.View=&View\n"},
                         {"de_Deutsch.txt", "Main.Menu.Wiki=\nMain.Menu.Help=&Hilfe\n"}});
  TLanguage language(folder.Path());
  SetCaptionLanguage(&language);
  language.Load("en");
  EXPECT_EQ(GetCaption("Main.Menu.View", "表示(&V)"), "&View");
  EXPECT_EQ(GetCaption("Main.Menu.View"), "&View");
  EXPECT_EQ(GetCaption(captions::MainMenuView), "&View");
  language.Load("de");
  // A key the new language lacks, or leaves empty, shows the built-in text, not English.
  EXPECT_EQ(GetCaption("Main.Menu.View"), "表示(&V)");
  EXPECT_EQ(GetCaption(captions::MainMenuView), "表示(&V)");
  EXPECT_EQ(GetCaption("Main.Menu.Wiki"), "&Wiki");
  EXPECT_EQ(GetCaption("main.menu.help"), "&Hilfe");
  EXPECT_EQ(GetCaption("Unknown.Key", "fallback"), "fallback");
  SetCaptionLanguage(nullptr);
  EXPECT_EQ(GetCaption("Main.Menu.Help"), "ヘルプ(&H)");
}

TEST(Language, AFileThatIsNotUtf8IsRefusedNamingItAndTheLoadedOneStays) {
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("M\0=\0x\0", 6);
  const std::string utf16NoMark = std::string("M\0a\0i\0n\0=\0x\0", 12);
  LanguageFolder folder(Files{{"en_English.txt", "Main.Menu.Wiki=&Wiki\n"},
                              {"ja_sjis.txt", "Main.Menu.Wiki=\x83\x45\x83\x42\x83\x4C\n"},
                              {"uk_utf16.txt", utf16},
                              {"zh_utf16.txt", utf16NoMark}});
  TLanguage language(folder.Path());
  SetCaptionLanguage(&language);
  language.Load("en");
  for (const char* id : {"ja", "uk", "zh"}) {
    try {
      language.Load(id);
      ADD_FAILURE() << id << " was loaded";
    } catch (const ELanguageFileError& e) {
      const std::string message = e.what();
      // Told in the language still loaded, with the file's path.
      EXPECT_TRUE(message.starts_with("Main.Message.LanguageFileNotUtf8") ||
                  message.find("UTF-8") != std::string::npos)
          << message;
      EXPECT_NE(message.find(folder.Path()), std::string::npos) << message;
      EXPECT_NE(message.find(std::string(id) + "_"), std::string::npos) << message;
    }
    EXPECT_EQ(language.CurrentId(), "en");
    EXPECT_EQ(GetCaption("Main.Menu.Wiki", "x"), "&Wiki");
  }
  SetCaptionLanguage(nullptr);
}

TEST(Caption, CountsReadInTheSingularForOne) {
  LanguageFolder folder(Files{{"en_English.txt",
                               "Links=%s pages link to this page.\n"
                               "Links.One=%s page links to this page.\n"
                               "Left=%d read-only pages are left.\n"}});
  TLanguage language(folder.Path());
  struct Case {
    const char* key;
    long long count;
    const char* english;
    const char* builtIn;
  } cases[] = {
      {"Links", 0, "0 pages link to this page.", "0 ページ"},
      {"Links", 1, "1 page links to this page.", "1 ページ"},
      {"Links", 2, "2 pages link to this page.", "2 ページ"},
      {"Links", 11, "11 pages link to this page.", "11 ページ"},
      // Without a singular of its own the plain text serves every count.
      {"Left", 1, "1 read-only pages are left.", "1 ページ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountCaption(c.key, "%s ページ", c.count), c.builtIn) << c.key << c.count;
    SetCaptionLanguage(&language);
    language.Load("en");
    EXPECT_EQ(CountCaption(c.key, "%s ページ", c.count), c.english) << c.key << c.count;
    SetCaptionLanguage(nullptr);
  }
}

TEST(Caption, FillsMarkersInOrder) {
  EXPECT_EQ(FormatCaption("%s of %s [%d]", {"a", "b", "3"}), "a of b [3]");
  EXPECT_EQ(FormatCaption("%s and 100%", {"x", "y"}), "x and 100%");
  EXPECT_EQ(FormatCaption("no markers", {"x"}), "no markers");
}

TEST(SearchPattern, TheReasonIsToldInTheLanguagesWords) {
  LanguageFolder folder(
      Files{{"en_English.txt",
             "Main.Message.SearchPatternInvalid=The search pattern is not valid: %s\n"
             "Main.Message.SearchPattern.MissingParenthesis=missing closing parenthesis\n"}});
  TLanguage language(folder.Path());
  EXPECT_EQ(SearchPatternMessage("missing closing parenthesis"),
            "検索パターンが正しくありません: 閉じかっこがありません");
  SetCaptionLanguage(&language);
  language.Load("en");
  EXPECT_EQ(SearchPatternMessage("missing closing parenthesis"),
            "The search pattern is not valid: missing closing parenthesis");
  // A reason without words of its own keeps the library's.
  EXPECT_EQ(SearchPatternMessage("lookbehind assertion is not fixed length"),
            "The search pattern is not valid: lookbehind assertion is not fixed length");
  SetCaptionLanguage(nullptr);
}

TEST(Locale, ComesFromTheEnvironmentInOrder) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", "ja-JP"}, {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", "de-DE"},
      {"", "fr_FR", "ja_JP.UTF-8", "fr-FR"},      {nullptr, nullptr, "sr_RS@latin", "sr-RS"},
      {nullptr, nullptr, "zh_HK.Big5", "zh-HK"},  {"C", nullptr, "ja_JP.UTF-8", "en"},
      {nullptr, nullptr, "POSIX", "en"},          {nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en"},
  };
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i)
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  for (const Case& c : cases) {
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 3; ++i) values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
    EXPECT_EQ(LocaleFromEnvironment(), c.expected) << (c.lang ? c.lang : "(unset)");
  }
  for (int i = 0; i < 3; ++i) saved[i] ? ::setenv(names[i], saved[i]->c_str(), 1) : ::unsetenv(names[i]);
}

TEST(FileFilter, BecomesTheDialogForm) {
  struct Case {
    const char* caption;
    const char* expected;
  } cases[] = {
      {"Wikiファイル|*.wiki", "Wikiファイル (*.wiki)"},
      {"テキストファイル|*.txt|Markdownファイル|*.md|すべてのファイル|*.*",
       "テキストファイル (*.txt);;Markdownファイル (*.md);;すべてのファイル (*.*)"},
      {"Pictures|*.png;*.jpg", "Pictures (*.png *.jpg)"},
      {"Wiki files (*.wiki)", "Wiki files (*.wiki)"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileFilterForDialog(c.caption), c.expected) << c.caption;
}

TEST(NotationHelp, PathUsesSlashes) {
  EXPECT_EQ(NotationHelpPath("/opt/brisko", BuiltInCaption("File.Notation")), "/opt/brisko/notation/ja.html");
  EXPECT_EQ(NotationHelpPath("/opt/brisko", "notation/en.html"), "/opt/brisko/notation/en.html");
  EXPECT_EQ(NotationHelpPath("/opt/brisko/", "help\\sub\\page.html"), "/opt/brisko/help/sub/page.html");
}

}  // namespace
}  // namespace brisko
