#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "language/Caption.h"
#include "language/CaptionKeys.h"
#include "language/Language.h"
#include "util/TextFile.h"

namespace brisko {
namespace {

namespace fs = std::filesystem;

// The key=value lines of a shipped language file, in order.
std::map<std::string, std::string> ReadPairs(const std::string& name) {
  std::istringstream in(ReadTextFile(std::string(BRISKO_RESOURCES_DIR) + "/language/" + name));
  std::map<std::string, std::string> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << name << ": " << line;
    if (equals == std::string::npos) continue;
    EXPECT_TRUE(pairs.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
        << name << ": " << line;
  }
  return pairs;
}

std::set<std::string> KeyList() {
  std::set<std::string> keys;
  for (const TCaptionKey& entry : CaptionKeys()) EXPECT_TRUE(keys.insert(entry.Key).second) << entry.Key;
  return keys;
}

std::set<std::string> KeysOf(const std::map<std::string, std::string>& pairs) {
  std::set<std::string> keys;
  for (const auto& [key, value] : pairs) keys.insert(key);
  return keys;
}

TEST(ShippedLanguages, DefineExactlyTheKeyList) {
  std::set<std::string> keys = KeyList();
  EXPECT_EQ(KeysOf(ReadPairs("ja_日本語.txt")), keys);
  EXPECT_EQ(KeysOf(ReadPairs("en_English.txt")), keys);
  // Spellings the files of other languages rely on.
  for (const char* key :
       {"Editor.Message.EablingFolding", "EditorFind.Item.WhileWord", "EditorReplace.Item.WhileWord",
        "HTML.Language", "File.Notation", "Dialog.SavePNG.Filter"}) {
    EXPECT_TRUE(keys.contains(key)) << key;
  }
}

TEST(ShippedLanguages, JapaneseIsTheBuiltInTextAndEnglishTranslatesEveryKey) {
  auto ja = ReadPairs("ja_日本語.txt");
  auto en = ReadPairs("en_English.txt");
  std::regex placeholder("%[sd]");
  for (const TCaptionKey& entry : CaptionKeys()) {
    std::string key = entry.Key;
    EXPECT_EQ(ja[key], entry.BuiltIn) << key;
    ASSERT_FALSE(en[key].empty()) << key;
    auto count = [&](const std::string& text) {
      return std::distance(std::sregex_iterator(text.begin(), text.end(), placeholder),
                           std::sregex_iterator());
    };
    EXPECT_EQ(count(en[key]), count(ja[key])) << key;
    EXPECT_EQ(en[key].find('&') != std::string::npos, ja[key].find('&') != std::string::npos) << key;
    EXPECT_EQ(en[key].find('|') != std::string::npos, ja[key].find('|') != std::string::npos) << key;
  }
  EXPECT_EQ(en["File.Notation"], "notation/en.html");
  EXPECT_EQ(en["HTML.Language"], "en");
  for (const char* page : {"notation/ja.html", "notation/en.html"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(BRISKO_RESOURCES_DIR) / page)) << page;
  }
}

TEST(ShippedLanguages, CountsReadCorrectlyForOneAndForMany) {
  TLanguage language(std::string(BRISKO_RESOURCES_DIR) + "/language");
  SetCaptionLanguage(&language);
  struct Case {
    const char* language;
    const char* key;
    long long count;
    const char* text;
  } cases[] = {
      {"en", "Main.Links.Message.LinkedPages", 1, "1 page links to this page."},
      {"en", "Main.Links.Message.LinkedPages", 3, "3 pages link to this page."},
      {"en", "Main.Links.Message.ReadOnlyLinks", 1, "1 read-only page is left as it is."},
      {"en", "Main.Links.Message.ReadOnlyLinks", 2, "2 read-only pages are left as they are."},
      {"en", "Main.Links.Message.RewriteLinks", 1,
       "1 page links to this page. Rewrite its links to the new name?"},
      {"en", "Main.Links.Message.RewriteLinks", 4,
       "4 pages link to this page. Rewrite their links to the new name?"},
      {"en", "ImportFile.Message.Cancelled", 1, "The import was stopped. 1 page was written."},
      {"en", "ImportFile.Message.Cancelled", 0, "The import was stopped. 0 pages were written."},
      {"en", "ExportFile.Message.Cancelled", 1, "The export was stopped. 1 file was written."},
      {"en", "ExportFile.Message.Cancelled", 5, "The export was stopped. 5 files were written."},
      {"ja", "Main.Links.Message.LinkedPages", 1, "1 ページがこのページにリンクしています。"},
      {"ja", "Main.Links.Message.ReadOnlyLinks", 2, "読み取り専用の 2 ページは書き換えません。"},
      {"ja", "ImportFile.Message.Cancelled", 1, "インポートを中止しました。1 件のページを書き込みました。"},
  };
  for (const Case& c : cases) {
    language.Load(c.language);
    EXPECT_EQ(CountCaption(c.key, BuiltInCaption(c.key), c.count), c.text) << c.language << " " << c.key;
  }
  language.Load("en");
  EXPECT_EQ(CountCaption(captions::MainLinksMessageReadOnlyLinks, 1), "1 read-only page is left as it is.");
  SetCaptionLanguage(nullptr);
}

// Items of one menu are the keys "Area.Menu.Path.Item" sharing "Area.Menu.Path"; the editor's
// pop-up menu gathers items of several menus, listed here by hand.
TEST(ShippedLanguages, EnglishAcceleratorsAreUniqueWithinEachMenu) {
  auto en = ReadPairs("en_English.txt");
  std::map<std::string, std::vector<std::string>> menus;
  for (const auto& [key, value] : en) {
    if (key.find(".Menu") == std::string::npos || key.ends_with(".Hint")) continue;
    menus[key.substr(0, key.rfind('.'))].push_back(key);
  }
  for (const char* key :
       {"Editor.Menu.Edit.Undo", "Editor.Menu.Edit.Redo", "Editor.Menu.Edit.Cut", "Editor.Menu.Edit.Copy",
        "Editor.Menu.Edit.Paste", "Editor.Menu.Edit.Delete", "Editor.Menu.Tool.Macro"}) {
    menus["editor pop-up"].push_back(key);
  }
  for (const auto& [menu, keys] : menus) {
    std::map<char, std::string> used;
    for (const std::string& key : keys) {
      const std::string& text = en[key];
      auto amp = text.find('&');
      if (amp == std::string::npos || amp + 1 >= text.size()) continue;
      char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
      auto [at, fresh] = used.emplace(letter, key);
      EXPECT_TRUE(fresh) << menu << ": " << key << " and " << at->second << " share &" << letter;
    }
  }
}

// The named constants of CaptionKeys.def with their keys.
std::map<std::string, std::string> DeclaredNames(const fs::path& sources) {
  std::istringstream in(ReadTextFile((sources / "language" / "CaptionKeys.def").string()));
  std::regex line("^BRISKO_CAPTION\\((\\w+), \"([^\"]+)\", .*\\)$");
  std::map<std::string, std::string> names;
  std::smatch match;
  for (std::string text; std::getline(in, text);) {
    if (std::regex_match(text, match, line)) names.emplace(match[1].str(), match[2].str());
  }
  return names;
}

// A key looked up anywhere in the sources, by its constant or by a literal, must be in the key
// list, so that the language files can translate it.
TEST(ShippedLanguages, EveryKeyTheSourcesLookUpIsListed) {
  std::set<std::string> keys = KeyList();
  std::regex literal(
      "\"((?:Main|Cli|Dialog|Editor|EditorFind|EditorReplace|EditorReplaceConfirm|EditorSettings|"
      "ExportExtension|"
      "ExportFile|ImportFile|PageInfo|PageSort|WikiSettings|Notation|HTML|File)\\.[A-Za-z]+(?:\\.[A-Za-z]+)*)"
      "\"");
  std::regex constant("\\bcaptions::(\\w+)");
  fs::path sources = fs::path(BRISKO_RESOURCES_DIR).parent_path() / "src";
  std::map<std::string, std::string> names = DeclaredNames(sources);
  EXPECT_EQ(names.size(), keys.size());
  int files = 0;
  int constants = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sources)) {
    auto extension = entry.path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    // The files that make the key list from the declarations.
    if (entry.path().stem() == "CaptionKeys") continue;
    ++files;
    std::string text = ReadTextFile(entry.path().string());
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      EXPECT_TRUE(keys.contains((*it)[1].str())) << entry.path() << ": " << (*it)[1].str();
    }
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
      ++constants;
      auto name = names.find((*it)[1].str());
      ASSERT_NE(name, names.end()) << entry.path() << ": " << (*it)[1].str();
      EXPECT_TRUE(keys.contains(name->second)) << entry.path() << ": " << name->second;
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_GT(constants, 0);
}

}  // namespace
}  // namespace brisko
