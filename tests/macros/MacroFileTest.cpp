#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "macros/Macro.h"
#include "macros/MacroItems.h"
#include "macros/MacroMenu.h"
#include "macros/MacroShortcuts.h"
#include "util/TextFile.h"

using namespace brisko;
using namespace brisko::macros;
namespace fs = std::filesystem;

namespace {

std::string Flags(const TMacro& m) {
  return std::string(m.SupportMarkdown ? "M" : "-") + (m.SupportPukiWiki ? "P" : "-") +
         (m.SupportText ? "T" : "-");
}

const char* const kFull =
    "# Bold\r\n"
    "\r\n"
    "## Name\r\n"
    "  Make bold  \r\n"
    "## Category\r\n"
    "Format\r\n"
    "## Notation\r\n"
    "- Markdown\r\n"
    "- text\r\n"
    "## Shortcut\r\n"
    "Ctrl+B\r\n"
    "## Code\r\n"
    "```pascal\r\n"
    "  Editor.SelText := '**' + Editor.SelText + '**';\r\n"
    "\r\n"
    "end;\r\n"
    "```\r\n"
    "After the fence\r\n";

}  // namespace

TEST(MacroFile, ReadsEverySection) {
  TMacro m;
  m.ParseText(kFull);
  EXPECT_EQ(m.Id, "Bold");
  EXPECT_EQ(m.Name, "Make bold");
  EXPECT_EQ(m.Category, "Format");
  EXPECT_EQ(m.Shortcut, "Ctrl+B");
  EXPECT_EQ(Flags(m), "M-T");
  // Code lines keep their indentation; an empty line inside the fence is kept.
  EXPECT_EQ(m.Code, "  Editor.SelText := '**' + Editor.SelText + '**';\r\n\r\nend;\r\n");
}

TEST(MacroFile, LineRules) {
  struct Case {
    const char* name;
    const char* text;
    const char* id;
    const char* code;
    const char* flags;
  };
  const Case cases[] = {
      {"a '# ' line inside code ends the code and replaces the Id", "# A\n## Code\n```\nx;\n  # B\ny;\n```\n",
       "B", "x;\r\n", "---"},
      {"a section line inside code ends the code", "# A\n## Code\n```\nx;\n## Name\nN\ny;\n```\n", "A",
       "x;\r\n", "---"},
      {"a fence with text after it still closes", "# A\n## Code\n```\nx;\n``` trailing\ny;\n", "A", "x;\r\n",
       "---"},
      {"a notation line without the hyphen counts as All", "# A\n## Notation\nMarkdown\n", "A", "", "MPT"},
      {"notation items accumulate; unknown words set nothing",
       "# A\n## Notation\n- PukiWiki\n- Other\n-Text\n", "A", "", "MPT"},
      {"only - All sets all three", "# A\n## notation\n- ALL\n", "A", "", "MPT"},
      {"without a Notation section no notation", "# A\n## Name\nN\n", "A", "", "---"},
      {"'#' without a space is no header; '##x' no section", "#A\n##Name\n# \tId \n", "Id", "", "---"},
      {"an unknown section stops the notation list", "# A\n## Notation\n- Text\n## Other\n- Markdown\n", "A",
       "", "--T"},
      {"lone CR line breaks", "# A\r## Code\r```\rx;\r```\r", "A", "x;\r\n", "---"},
      {"code lines after a language word on the fence", "# A\n## Code\n```delphi\nx;\n", "A", "x;\r\n",
       "---"},
  };
  for (const Case& c : cases) {
    TMacro m;
    m.ParseText(c.text);
    EXPECT_EQ(m.Id, c.id) << c.name;
    EXPECT_EQ(m.Code, c.code) << c.name;
    EXPECT_EQ(Flags(m), c.flags) << c.name;
  }
}

TEST(MacroFile, LoadFromFileClearsAndSetsPath) {
  fs::path file = fs::temp_directory_path() / "brisko-macro-clear.md";
  std::ofstream(file, std::ios::binary) << "# Second\n## Code\n```\ny;\n```\n";
  TMacro m;
  m.ParseText(kFull);
  m.LoadFromFile(file.string());
  EXPECT_EQ(m.Id, "Second");
  EXPECT_EQ(m.Name, "");
  EXPECT_EQ(m.Shortcut, "");
  EXPECT_EQ(Flags(m), "---");
  EXPECT_EQ(m.FilePath, file.string());
  fs::remove(file);
  EXPECT_THROW(m.LoadFromFile(file.string()), std::runtime_error);
}

class MacroFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("brisko-macros-" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  static std::string Macro(const std::string& id, const std::string& name, const std::string& category = "") {
    return "# " + id + "\n## Name\n" + name + "\n## Category\n" + category +
           "\n## Code\n```\nbegin end;\n```\n";
  }
  fs::path dir_;
};

TEST_F(MacroFolder, RefusedFilesAreReportedAndTheRestLoads) {
  Write("a.md", Macro("dup", "First"));
  Write("b.md", Macro("dup", "Second"));
  Write("c.md", "## Name\nNo id\n## Code\n```\nx\n```\n");
  Write("d.md", "# NoName\n## Code\n```\nx\n```\n");
  Write("e.md", "# NoCode\n## Name\nN\n");
  Write("f.MD", Macro("upper", "Upper-case extension"));
  Write("g.txt", Macro("txt", "Not a macro file"));
  fs::create_directory(dir_ / "sub.md");
  TMacroItems items;
  items.Load(dir_.string());
  ASSERT_EQ(items.Items().size(), 2u);
  EXPECT_EQ(items.Find("dup")->Name, "First");
  EXPECT_EQ(items.Find("upper")->FilePath, (dir_ / "f.MD").string());
  EXPECT_EQ(items.Find("Dup"), nullptr);  // Ids are case-sensitive
  EXPECT_EQ(items.Error(), "Id duplicate[dup]. " + (dir_ / "b.md").string() + "\r\n" + "ID not defined. " +
                               (dir_ / "c.md").string() + "\r\n" + "Name not defined. " +
                               (dir_ / "d.md").string() + "\r\n" + "Code not defined. " +
                               (dir_ / "e.md").string() + "\r\n");
}

TEST_F(MacroFolder, MenuOrderIsByIdOrdinallyAndCategoriesSortWithoutCase) {
  Write("1.md", Macro("b", "z name", "beta"));
  Write("2.md", Macro("B", "y name", "Alpha"));
  Write("3.md", Macro("a", "x name"));
  Write("4.md", Macro("\xEF\xBC\xA1", "fullwidth A", "ALPHA"));  // U+FF21
  Write("5.md", Macro("\xF0\x9F\x98\x80", "emoji", "beta"));     // U+1F600 sorts before U+FF21 in UTF-16
  TMacroItems items;
  items.Load(dir_.string());
  EXPECT_EQ(items.Error(), "");
  EXPECT_EQ(items.SortedIds(), (std::vector<std::string>{"B", "a", "b", "\xF0\x9F\x98\x80", "\xEF\xBC\xA1"}));
  EXPECT_EQ(items.Categorys(), (std::vector<std::string>{"", "Alpha", "beta"}));
}

TEST_F(MacroFolder, ReloadReplacesTheSetAndAMissingFolderThrows) {
  Write("a.md", Macro("one", "One"));
  TMacroItems items;
  items.Load(dir_.string());
  fs::remove(dir_ / "a.md");
  Write("b.md", Macro("two", "Two"));
  items.Load(dir_.string());
  EXPECT_EQ(items.SortedIds(), std::vector<std::string>{"two"});
  EXPECT_THROW(items.Load((dir_ / "missing").string()), std::runtime_error);
  EXPECT_TRUE(items.Items().empty());
}

TEST(TextFile, DecodesUtf8ThenShiftJis) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBF"
       "abc",
       "abc"},
      {"Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"code page 932 extension (circled one)", "\x87\x40", "\xE2\x91\xA0"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.name;
}

TEST(Shortcuts, FileValuesOverrideOwnShortcut) {
  TMacroShortcuts shortcuts;
  shortcuts.ParseText("Bold=Alt+B\r\nitalic = Ctrl+I\r\nEmpty=\r\nno equals sign\r\nbold=Ctrl+Q\r\n");
  TMacro bold, italic, empty, other;
  bold.Id = "BOLD";
  bold.Shortcut = "Ctrl+B";
  italic.Id = "Italic";
  empty.Id = "Empty";
  empty.Shortcut = "Ctrl+E";
  other.Id = "Other";
  other.Shortcut = "Ctrl+/";
  EXPECT_EQ(shortcuts.ShortcutOf(bold), "Alt+B");  // case-insensitive name, first line wins
  EXPECT_EQ(shortcuts.ShortcutOf(italic), "Ctrl+I");
  EXPECT_EQ(shortcuts.ShortcutOf(empty), "Ctrl+E");
  EXPECT_EQ(shortcuts.ShortcutOf(other), "Ctrl+/");
}

TEST(Shortcuts, EncodingFromByteOrderMark) {
  const std::string utf16le(
      "\xFF\xFE"
      "a\0=\0F\0"
      "5\0",
      10);
  const std::string utf16be(
      "\xFE\xFF\0a\0=\0F\0"
      "6",
      10);
  EXPECT_EQ(DecodeByByteOrderMark(utf16le), "a=F5");
  EXPECT_EQ(DecodeByByteOrderMark(utf16be), "a=F6");
  EXPECT_EQ(DecodeByByteOrderMark("\xEF\xBB\xBF"
                                  "a=F7"),
            "a=F7");
}

TEST(Shortcuts, Normalize) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ctrl+/", "Ctrl+/"},
      {"ctrl+shift+/", "Ctrl+Shift+/"},
      {"Shift+Ctrl+/", "Ctrl+Shift+/"},
      {"Alt+b", "Alt+B"},
      {"Ctrl+Shift+F12", "Ctrl+Shift+F12"},
      {"Ctrl+PgDn", "Ctrl+PgDown"},
      {"Ctrl+PgDown", "Ctrl+PgDown"},
      {"Alt+\u00E9", "Alt+\u00C9"},
      {"Ctrl+\u00DF", "Ctrl+\u00DF"},
      {"Ctrl++", "Ctrl++"},
      {"Ctrl+Del", "Ctrl+Del"},
      {"", ""},
      {"Ctrl+", ""},
      {"Ctrl+Nothing", ""},
      {"F25", ""},
  };
  for (auto [text, normal] : cases) EXPECT_EQ(NormalizeShortcut(text), normal) << text;
}

TEST(ShippedMacros, AllLoadAndCoverEveryNotation) {
  TMacroItems items;
  items.Load(std::string(BRISKO_RESOURCES_DIR) + "/macro");
  EXPECT_EQ(items.Error(), "");
  EXPECT_GE(items.Items().size(), 10u);
  int markdown = 0, pukiwiki = 0, text = 0;
  for (const auto& [id, macro] : items.Items()) {
    EXPECT_EQ(macro->FilePath, std::string(BRISKO_RESOURCES_DIR) + "/macro/" + id + ".md");
    EXPECT_NE(macro->NameIn("en"), macro->Name) << id;
    if (!macro->Category.empty()) {
      EXPECT_NE(macro->CategoryIn("en"), macro->Category) << id;
    }
    markdown += macro->SupportMarkdown;
    pukiwiki += macro->SupportPukiWiki;
    text += macro->SupportText;
    if (!macro->Shortcut.empty()) {
      EXPECT_NE(NormalizeShortcut(macro->Shortcut), "") << id;
    }
  }
  EXPECT_GE(markdown, 10);
  EXPECT_GE(pukiwiki, 10);
  EXPECT_GE(text, 5);
  TMacroShortcuts shortcuts;
  shortcuts.LoadFromFile(std::string(BRISKO_RESOURCES_DIR) + "/macro/ShortCut.txt");
  EXPECT_EQ(shortcuts.ShortcutOf(*items.Find("SortLines")), "Ctrl+Alt+S");
}

TEST_F(MacroFolder, MenuPutsCategoriesFirstAndOrdersMacrosById) {
  Write("1.md", Macro("zeta", "Z", "Tools"));
  Write("2.md", Macro("Alpha", "A"));
  Write("3.md", Macro("beta", "B", "tools"));  // same category in other letter case
  Write("4.md", Macro("Gamma", "G", "Format"));
  Write("5.md", Macro("a", "small a"));
  TMacroItems items;
  items.Load(dir_.string());
  TMacroMenu menu;
  menu.Build(items);
  auto describe = [&](const std::vector<TMacroMenuEntry>& entries, auto& self) -> std::string {
    std::string out;
    for (const TMacroMenuEntry& e : entries) {
      out += e.Tag ? e.Caption + "=" + menu.Macro(e.Tag)->Id : e.Caption + "(" + self(e.Children, self) + ")";
      out += ";";
    }
    return out;
  };
  EXPECT_EQ(describe(menu.Entries(), describe), "Format(G=Gamma;);Tools(B=beta;Z=zeta;);A=Alpha;small a=a;");
  EXPECT_EQ(menu.MacroCount(), 5);
  EXPECT_EQ(menu.Macro(0), nullptr);
  EXPECT_EQ(menu.Macro(6), nullptr);
}

TEST_F(MacroFolder, NamesAndCategoriesInTheChosenLanguage) {
  Write("1.md",
        "# b\n## Name\n太字\n## Name (en)\n&Bold\n## Name (de-AT)\nFett\n## Category\n書式\n"
        "## Category (EN)\nFormat\n## Code (en)\nnot a section\n## Code\n```\nbegin end;\n```\n");
  Write("2.md", "# c\n## Name\n引用\n## Category\n書式\n## Code\n```\nbegin end;\n```\n");
  Write("3.md", "# d\n## Name\n日付\n## Name (en)\nDate\n## Code\n```\nbegin end;\n```\n");
  TMacroItems items;
  items.Load(dir_.string());
  ASSERT_EQ(items.Error(), "");
  const TMacro& bold = *items.Find("b");
  EXPECT_EQ(bold.Name, "太字");
  EXPECT_EQ(bold.Code, "begin end;\r\n");
  struct Case {
    const char* language;
    const char* menu;
  } cases[] = {
      {"", "書式(太字=b;引用=c;);日付=d;"},      {"ja", "書式(太字=b;引用=c;);日付=d;"},
      {"en", "Format(&Bold=b;引用=c;);Date=d;"}, {"en-GB", "Format(&Bold=b;引用=c;);Date=d;"},
      {"de-AT", "書式(Fett=b;引用=c;);日付=d;"}, {"de", "書式(太字=b;引用=c;);日付=d;"},
  };
  for (const Case& c : cases) {
    TMacroMenu menu;
    menu.Build(items, c.language);
    std::string out;
    for (const TMacroMenuEntry& e : menu.Entries()) {
      if (e.Tag) {
        out += e.Caption + "=" + menu.Macro(e.Tag)->Id + ";";
        continue;
      }
      out += e.Caption + "(";
      for (const TMacroMenuEntry& child : e.Children)
        out += child.Caption + "=" + menu.Macro(child.Tag)->Id + ";";
      out += ");";
    }
    EXPECT_EQ(out, c.menu) << c.language;
  }
}

TEST(MacroMenu, EnabledByNotationAndNeverOnReadOnlyPages) {
  TMacro markdownOnly;
  markdownOnly.SupportMarkdown = true;
  EXPECT_TRUE(MacroEnabled(markdownOnly, TNotation::Markdown, false));
  EXPECT_FALSE(MacroEnabled(markdownOnly, TNotation::Pukiwiki, false));
  EXPECT_FALSE(MacroEnabled(markdownOnly, TNotation::Text, false));
  EXPECT_FALSE(MacroEnabled(markdownOnly, TNotation::Markdown, true));
}
