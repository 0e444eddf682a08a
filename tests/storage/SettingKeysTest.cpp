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

using S = TWikiSettings;
const KeyTable kApplicationKeys = {
    {
        {"AutoIndent", true, &S::AutoIndent, &S::SetAutoIndent},
        {"CodeFolding", false, &S::CodeFolding, &S::SetCodeFolding},
        {"CompleteBrackets", true, &S::CompleteBrackets, &S::SetCompleteBrackets},
        {"CompleteQuotes", true, &S::CompleteQuotes, &S::SetCompleteQuotes},
        {"OverflowWrap", false, &S::OverflowWrap, &S::SetOverflowWrap},
        {"PageSearchContent", true, &S::PageSearchContent, &S::SetPageSearchContent},
        {"PageSearchPageName", true, &S::PageSearchPageName, &S::SetPageSearchPageName},
        {"PageSearchRegex", false, &S::PageSearchRegex, &S::SetPageSearchRegex},
        {"PageSearchMatchCase", false, &S::PageSearchMatchCase, &S::SetPageSearchMatchCase},
        {"ScrollMainView", true, &S::ScrollMainView, &S::SetScrollMainView},
        {"ScrollMainViewWhenEditing", true, &S::ScrollMainViewWhenEditing, &S::SetScrollMainViewWhenEditing},
        {"ScrollToBottom", true, &S::ScrollToBottom, &S::SetScrollToBottom},
        {"ShowLineBreak", false, &S::ShowLineBreak, &S::SetShowLineBreak},
        {"ShowLineNumber", false, &S::ShowLineNumber, &S::SetShowLineNumber},
        {"ShowToc", true, &S::ShowToc, &S::SetShowToc},
        {"ShowWhiteSpace", false, &S::ShowWhiteSpace, &S::SetShowWhiteSpace},
    },
    {
        {"FontSize", 12, &S::FontSize, &S::SetFontSize},
        {"FontStyle", 0, &S::FontStyle, &S::SetFontStyle},
        {"FormEditorHeight", 600, &S::FormEditorHeight, &S::SetFormEditorHeight},
        {"FormEditorLeft", 0, &S::FormEditorLeft, &S::SetFormEditorLeft},
        {"FormEditorTop", 0, &S::FormEditorTop, &S::SetFormEditorTop},
        {"FormEditorWidth", 800, &S::FormEditorWidth, &S::SetFormEditorWidth},
        {"FormMainHeight", 600, &S::FormMainHeight, &S::SetFormMainHeight},
        {"FormMainLeft", 0, &S::FormMainLeft, &S::SetFormMainLeft},
        {"FormMainTop", 0, &S::FormMainTop, &S::SetFormMainTop},
        {"FormMainWidth", 800, &S::FormMainWidth, &S::SetFormMainWidth},
        {"FormNotaionHeight", 600, &S::FormNotaionHeight, &S::SetFormNotaionHeight},
        {"FormNotaionLeft", 0, &S::FormNotaionLeft, &S::SetFormNotaionLeft},
        {"FormNotaionTop", 0, &S::FormNotaionTop, &S::SetFormNotaionTop},
        {"FormNotaionWidth", 800, &S::FormNotaionWidth, &S::SetFormNotaionWidth},
        {"ImportExistsPage", 0, &S::ImportExistsPage, &S::SetImportExistsPage},
        {"ImportNotation", 1, &S::ImportNotation, &S::SetImportNotation},
        {"PageListWidth", 200, &S::PageListWidth, &S::SetPageListWidth},
        {"PageSortKey", 0, &S::PageSortKey, &S::SetPageSortKey},
        {"PageSortOrder", 0, &S::PageSortOrder, &S::SetPageSortOrder},
        {"TabWidth", 4, &S::TabWidth, &S::SetTabWidth},
        {"TocWidth", 200, &S::TocWidth, &S::SetTocWidth},
    },
    {
        {"Design", "light", &S::Design, &S::SetDesign},
        {"FontName", "BIZ UDゴシック", &S::FontName, &S::SetFontName},
        {"Language", "", &S::Language, &S::SetLanguage},
        {"LastOpenWiki", "", &S::LastOpenWiki, &S::SetLastOpenWiki},
        {"Style", "Windows11 Modern Light", &S::Style, &S::SetStyle},
        {"Template", "default", &S::Template, &S::SetTemplate},
    },
};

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
  EXPECT_EQ(Described(TWikiSettings::Keys()), Described(kApplicationKeys));
  TempFolder folder;
  TSettings::Open(folder.path() / "settings.db");
  ExpectDefaultsAndRoundTrips(kApplicationKeys, TSettings::Connection(), "settings");
  TSettings::Close();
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
