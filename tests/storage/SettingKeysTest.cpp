#include <algorithm>
#include <functional>

#include "TempWiki.h"
#include "storage/Document.h"
#include "storage/WikiSettings.h"

namespace brisko::testing {
namespace {

// The key tables below are copied by hand from the documented ones, so that a slip in the key lists
// the accessors are generated from (a name, a type, a default) fails here.
struct BoolKey {
  const char* key;
  bool defaultValue;
  std::function<bool()> get;
  std::function<void(bool)> set;
};
struct IntKey {
  const char* key;
  int defaultValue;
  std::function<int()> get;
  std::function<void(int)> set;
};
struct TextKey {
  const char* key;
  const char* defaultValue;
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};
struct KeyTable {
  std::vector<BoolKey> bools;
  std::vector<IntKey> ints;
  std::vector<TextKey> texts;
};

// The accessors of the application's settings store.
KeyTable ApplicationKeys(TWikiSettings& s) {
  return {
      {
          {"AutoIndent", true, [&s] { return s.AutoIndent(); }, [&s](auto v) { s.SetAutoIndent(v); }},
          {"CodeFolding", false, [&s] { return s.CodeFolding(); }, [&s](auto v) { s.SetCodeFolding(v); }},
          {"CompleteBrackets", true, [&s] { return s.CompleteBrackets(); },
           [&s](auto v) { s.SetCompleteBrackets(v); }},
          {"CompleteQuotes", true, [&s] { return s.CompleteQuotes(); },
           [&s](auto v) { s.SetCompleteQuotes(v); }},
          {"OverflowWrap", false, [&s] { return s.OverflowWrap(); }, [&s](auto v) { s.SetOverflowWrap(v); }},
          {"PageSearchContent", true, [&s] { return s.PageSearchContent(); },
           [&s](auto v) { s.SetPageSearchContent(v); }},
          {"PageSearchPageName", true, [&s] { return s.PageSearchPageName(); },
           [&s](auto v) { s.SetPageSearchPageName(v); }},
          {"PageSearchRegex", false, [&s] { return s.PageSearchRegex(); },
           [&s](auto v) { s.SetPageSearchRegex(v); }},
          {"PageSearchMatchCase", false, [&s] { return s.PageSearchMatchCase(); },
           [&s](auto v) { s.SetPageSearchMatchCase(v); }},
          {"ScrollMainView", true, [&s] { return s.ScrollMainView(); },
           [&s](auto v) { s.SetScrollMainView(v); }},
          {"ScrollMainViewWhenEditing", true, [&s] { return s.ScrollMainViewWhenEditing(); },
           [&s](auto v) { s.SetScrollMainViewWhenEditing(v); }},
          {"ScrollToBottom", true, [&s] { return s.ScrollToBottom(); },
           [&s](auto v) { s.SetScrollToBottom(v); }},
          {"ShowLineBreak", false, [&s] { return s.ShowLineBreak(); },
           [&s](auto v) { s.SetShowLineBreak(v); }},
          {"ShowLineNumber", false, [&s] { return s.ShowLineNumber(); },
           [&s](auto v) { s.SetShowLineNumber(v); }},
          {"ShowToc", true, [&s] { return s.ShowToc(); }, [&s](auto v) { s.SetShowToc(v); }},
          {"ShowWhiteSpace", false, [&s] { return s.ShowWhiteSpace(); },
           [&s](auto v) { s.SetShowWhiteSpace(v); }},
      },
      {
          {"FontSize", 12, [&s] { return s.FontSize(); }, [&s](auto v) { s.SetFontSize(v); }},
          {"FontStyle", 0, [&s] { return s.FontStyle(); }, [&s](auto v) { s.SetFontStyle(v); }},
          {"FormEditorHeight", 600, [&s] { return s.FormEditorHeight(); },
           [&s](auto v) { s.SetFormEditorHeight(v); }},
          {"FormEditorLeft", 0, [&s] { return s.FormEditorLeft(); },
           [&s](auto v) { s.SetFormEditorLeft(v); }},
          {"FormEditorTop", 0, [&s] { return s.FormEditorTop(); }, [&s](auto v) { s.SetFormEditorTop(v); }},
          {"FormEditorWidth", 800, [&s] { return s.FormEditorWidth(); },
           [&s](auto v) { s.SetFormEditorWidth(v); }},
          {"FormMainHeight", 600, [&s] { return s.FormMainHeight(); },
           [&s](auto v) { s.SetFormMainHeight(v); }},
          {"FormMainLeft", 0, [&s] { return s.FormMainLeft(); }, [&s](auto v) { s.SetFormMainLeft(v); }},
          {"FormMainTop", 0, [&s] { return s.FormMainTop(); }, [&s](auto v) { s.SetFormMainTop(v); }},
          {"FormMainWidth", 800, [&s] { return s.FormMainWidth(); }, [&s](auto v) { s.SetFormMainWidth(v); }},
          {"FormNotaionHeight", 600, [&s] { return s.FormNotaionHeight(); },
           [&s](auto v) { s.SetFormNotaionHeight(v); }},
          {"FormNotaionLeft", 0, [&s] { return s.FormNotaionLeft(); },
           [&s](auto v) { s.SetFormNotaionLeft(v); }},
          {"FormNotaionTop", 0, [&s] { return s.FormNotaionTop(); },
           [&s](auto v) { s.SetFormNotaionTop(v); }},
          {"FormNotaionWidth", 800, [&s] { return s.FormNotaionWidth(); },
           [&s](auto v) { s.SetFormNotaionWidth(v); }},
          {"ImportExistsPage", 0, [&s] { return s.ImportExistsPage(); },
           [&s](auto v) { s.SetImportExistsPage(v); }},
          {"ImportNotation", 1, [&s] { return s.ImportNotation(); },
           [&s](auto v) { s.SetImportNotation(v); }},
          {"PageListWidth", 200, [&s] { return s.PageListWidth(); }, [&s](auto v) { s.SetPageListWidth(v); }},
          {"PageSortKey", 0, [&s] { return s.PageSortKey(); }, [&s](auto v) { s.SetPageSortKey(v); }},
          {"PageSortOrder", 0, [&s] { return s.PageSortOrder(); }, [&s](auto v) { s.SetPageSortOrder(v); }},
          {"TabWidth", 4, [&s] { return s.TabWidth(); }, [&s](auto v) { s.SetTabWidth(v); }},
          {"TocWidth", 200, [&s] { return s.TocWidth(); }, [&s](auto v) { s.SetTocWidth(v); }},
      },
      {
          {"Design", "light", [&s] { return s.Design(); }, [&s](auto v) { s.SetDesign(v); }},
          {"FontName", "BIZ UDゴシック", [&s] { return s.FontName(); }, [&s](auto v) { s.SetFontName(v); }},
          {"Language", "", [&s] { return s.Language(); }, [&s](auto v) { s.SetLanguage(v); }},
          {"LastOpenWiki", "", [&s] { return s.LastOpenWiki(); }, [&s](auto v) { s.SetLastOpenWiki(v); }},
          {"Style", "Windows11 Modern Light", [&s] { return s.Style(); }, [&s](auto v) { s.SetStyle(v); }},
          {"Template", "default", [&s] { return s.Template(); }, [&s](auto v) { s.SetTemplate(v); }},
      },
  };
}

// The accessors of one wiki file's settings.
KeyTable WikiKeys(TSchemaSettings& d) {
  return {
      {
          {"PrintPDFHeaderFooter", true, [&d] { return d.PrintPDFHeaderFooter(); },
           [&d](auto v) { d.SetPrintPDFHeaderFooter(v); }},
          {"ExportCopyFolder", true, [&d] { return d.ExportCopyFolder(); },
           [&d](auto v) { d.SetExportCopyFolder(v); }},
          {"ExportEnablePageLink", true, [&d] { return d.ExportEnablePageLink(); },
           [&d](auto v) { d.SetExportEnablePageLink(v); }},
      },
      {
          {"DataVersion", 0, [&d] { return d.DataVersion(); }, [&d](auto v) { d.SetDataVersion(v); }},
          {"PDFHeaderType", 0, [&d] { return d.PDFHeaderType(); }, [&d](auto v) { d.SetPDFHeaderType(v); }},
          {"PDFFooterType", 1, [&d] { return d.PDFFooterType(); }, [&d](auto v) { d.SetPDFFooterType(v); }},
          {"PDFOrientation", 0, [&d] { return d.PDFOrientation(); },
           [&d](auto v) { d.SetPDFOrientation(v); }},
          {"ExportTarget", 0, [&d] { return d.ExportTarget(); }, [&d](auto v) { d.SetExportTarget(v); }},
          {"ExportType", 0, [&d] { return d.ExportType(); }, [&d](auto v) { d.SetExportType(v); }},
      },
      {
          {"AppName", "", [&d] { return d.AppName(); }, [&d](auto v) { d.SetAppName(v); }},
          {"LastOpenPage", "", [&d] { return d.LastOpenPage(); }, [&d](auto v) { d.SetLastOpenPage(v); }},
          {"PDFHeaderString", "", [&d] { return d.PDFHeaderString(); },
           [&d](auto v) { d.SetPDFHeaderString(v); }},
          {"PDFFooterString", "", [&d] { return d.PDFFooterString(); },
           [&d](auto v) { d.SetPDFFooterString(v); }},
          {"ExportFolder", "", [&d] { return d.ExportFolder(); }, [&d](auto v) { d.SetExportFolder(v); }},
          {"ExtensionText", ".txt", [&d] { return d.ExtensionText(); },
           [&d](auto v) { d.SetExtensionText(v); }},
          {"ExtensionMarkdown", ".txt", [&d] { return d.ExtensionMarkdown(); },
           [&d](auto v) { d.SetExtensionMarkdown(v); }},
          {"ExtensionPukiwiki", ".txt", [&d] { return d.ExtensionPukiwiki(); },
           [&d](auto v) { d.SetExtensionPukiwiki(v); }},
          {"TemplatePrefix", "Templates/", [&d] { return d.TemplatePrefix(); },
           [&d](auto v) { d.SetTemplatePrefix(v); }},
          {"JournalTitleFormat", "Journal/yyyy-MM-dd", [&d] { return d.JournalTitleFormat(); },
           [&d](auto v) { d.SetJournalTitleFormat(v); }},
          {"JournalTemplate", "Templates/Journal", [&d] { return d.JournalTemplate(); },
           [&d](auto v) { d.SetJournalTemplate(v); }},
          {"WikiIdentity", "", [&d] { return d.WikiIdentity(); }, [&d](auto v) { d.SetWikiIdentity(v); }},
      },
  };
}

// "key type default" per key, sorted, for a readable difference.
std::vector<std::string> Described(const std::vector<TSettingKey>& keys) {
  static const char* kTypes[] = {"Boolean", "integer", "text"};
  std::vector<std::string> lines;
  for (const TSettingKey& key : keys)
    lines.push_back(key.name + " " + kTypes[static_cast<int>(key.type)] + " '" + key.defaultText + "'");
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> Described(const KeyTable& table) {
  std::vector<TSettingKey> keys;
  for (const BoolKey& k : table.bools)
    keys.push_back({k.key, TSettingType::Boolean, k.defaultValue ? "-1" : "0"});
  for (const IntKey& k : table.ints)
    keys.push_back({k.key, TSettingType::Integer, std::to_string(k.defaultValue)});
  for (const TextKey& k : table.texts) keys.push_back({k.key, TSettingType::Text, k.defaultValue});
  return Described(keys);
}

std::string Stored(TConnection& connection, const std::string& table, const std::string& key) {
  TStatement select(connection, "SELECT value FROM " + table + " WHERE key = :Key");
  select.Bind("Key", key);
  return select.Step() ? select.ColumnText(0) : "<absent>";
}

long long RowCount(TConnection& connection, const std::string& table) {
  TStatement select(connection, "SELECT COUNT(*) FROM " + table);
  select.Step();
  return select.ColumnInt(0);
}

// On an empty table: every accessor gives its default without writing, then stores a value other
// than the default under its own key in its own encoding and reads it back.
void ExpectDefaultsAndRoundTrips(const KeyTable& table, TConnection& connection,
                                 const std::string& tableName) {
  for (const BoolKey& k : table.bools) EXPECT_EQ(k.get(), k.defaultValue) << k.key;
  for (const IntKey& k : table.ints) EXPECT_EQ(k.get(), k.defaultValue) << k.key;
  for (const TextKey& k : table.texts) EXPECT_EQ(k.get(), k.defaultValue) << k.key;
  EXPECT_EQ(RowCount(connection, tableName), 0);

  for (const BoolKey& k : table.bools) {
    k.set(!k.defaultValue);
    EXPECT_EQ(Stored(connection, tableName, k.key), k.defaultValue ? "0" : "-1") << k.key;
  }
  // Small enough to pass the keys that keep only some bits.
  for (const IntKey& k : table.ints) {
    k.set(k.defaultValue + 7);
    EXPECT_EQ(Stored(connection, tableName, k.key), std::to_string(k.defaultValue + 7)) << k.key;
  }
  for (const TextKey& k : table.texts) {
    k.set(std::string(k.key) + " ゴ");
    EXPECT_EQ(Stored(connection, tableName, k.key), std::string(k.key) + " ゴ") << k.key;
  }
  // Read back only after every key is written, so that two accessors sharing a key show.
  for (const BoolKey& k : table.bools) EXPECT_EQ(k.get(), !k.defaultValue) << k.key;
  for (const IntKey& k : table.ints) EXPECT_EQ(k.get(), k.defaultValue + 7) << k.key;
  for (const TextKey& k : table.texts) EXPECT_EQ(k.get(), std::string(k.key) + " ゴ") << k.key;
  EXPECT_EQ(RowCount(connection, tableName),
            static_cast<long long>(table.bools.size() + table.ints.size() + table.texts.size()));
}

TEST(SettingKeysTest, ApplicationKeysAreTheDocumentedOnes) {
  TempFolder folder;
  TWikiSettings settings;
  EXPECT_EQ(Described(TWikiSettings::Keys()), Described(ApplicationKeys(settings)));
  settings.Open(folder.path() / "settings.db");
  ExpectDefaultsAndRoundTrips(ApplicationKeys(settings), settings.Connection(), "settings");
}

using SchemaKeysTest = WikiTest;

TEST_F(SchemaKeysTest, WikiKeysAreTheDocumentedOnes) {
  TSchemaSettings settings(wiki_);
  EXPECT_EQ(Described(TSchemaSettings::Keys()), Described(WikiKeys(settings)));
  // Make writes the name and version; the defaults are read from an empty table.
  wiki_.Connection().Execute("DELETE FROM schemata");
  ExpectDefaultsAndRoundTrips(WikiKeys(settings), wiki_.Connection(), "schemata");
}

}  // namespace
}  // namespace brisko::testing
