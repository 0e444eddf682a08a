#include "storage/WikiSettings.h"

namespace brisko {

bool TWikiSettings::AutoIndent() { return ReadBool("AutoIndent", true); }
void TWikiSettings::SetAutoIndent(bool value) { WriteBool("AutoIndent", value); }
bool TWikiSettings::CodeFolding() { return ReadBool("CodeFolding", false); }
void TWikiSettings::SetCodeFolding(bool value) { WriteBool("CodeFolding", value); }
bool TWikiSettings::CompleteBrackets() { return ReadBool("CompleteBrackets", true); }
void TWikiSettings::SetCompleteBrackets(bool value) { WriteBool("CompleteBrackets", value); }
bool TWikiSettings::CompleteQuotes() { return ReadBool("CompleteQuotes", true); }
void TWikiSettings::SetCompleteQuotes(bool value) { WriteBool("CompleteQuotes", value); }
std::string TWikiSettings::Design() { return ReadString("Design", "light"); }
void TWikiSettings::SetDesign(const std::string& value) { WriteString("Design", value); }
std::string TWikiSettings::FontName() { return ReadString("FontName", "BIZ UDゴシック"); }
void TWikiSettings::SetFontName(const std::string& value) { WriteString("FontName", value); }
int TWikiSettings::FontSize() { return ReadInteger("FontSize", 12); }
void TWikiSettings::SetFontSize(int value) { WriteInteger("FontSize", value); }
int TWikiSettings::FontStyle() { return ReadInteger("FontStyle", 0) & 0xF; }
void TWikiSettings::SetFontStyle(int value) { WriteInteger("FontStyle", value & 0xF); }
int TWikiSettings::FormEditorHeight() { return ReadInteger("FormEditorHeight", 600); }
void TWikiSettings::SetFormEditorHeight(int value) { WriteInteger("FormEditorHeight", value); }
int TWikiSettings::FormEditorLeft() { return ReadInteger("FormEditorLeft", 0); }
void TWikiSettings::SetFormEditorLeft(int value) { WriteInteger("FormEditorLeft", value); }
int TWikiSettings::FormEditorTop() { return ReadInteger("FormEditorTop", 0); }
void TWikiSettings::SetFormEditorTop(int value) { WriteInteger("FormEditorTop", value); }
int TWikiSettings::FormEditorWidth() { return ReadInteger("FormEditorWidth", 800); }
void TWikiSettings::SetFormEditorWidth(int value) { WriteInteger("FormEditorWidth", value); }
int TWikiSettings::FormMainHeight() { return ReadInteger("FormMainHeight", 600); }
void TWikiSettings::SetFormMainHeight(int value) { WriteInteger("FormMainHeight", value); }
int TWikiSettings::FormMainLeft() { return ReadInteger("FormMainLeft", 0); }
void TWikiSettings::SetFormMainLeft(int value) { WriteInteger("FormMainLeft", value); }
int TWikiSettings::FormMainTop() { return ReadInteger("FormMainTop", 0); }
void TWikiSettings::SetFormMainTop(int value) { WriteInteger("FormMainTop", value); }
int TWikiSettings::FormMainWidth() { return ReadInteger("FormMainWidth", 800); }
void TWikiSettings::SetFormMainWidth(int value) { WriteInteger("FormMainWidth", value); }
int TWikiSettings::FormNotaionHeight() { return ReadInteger("FormNotaionHeight", 600); }
void TWikiSettings::SetFormNotaionHeight(int value) { WriteInteger("FormNotaionHeight", value); }
int TWikiSettings::FormNotaionLeft() { return ReadInteger("FormNotaionLeft", 0); }
void TWikiSettings::SetFormNotaionLeft(int value) { WriteInteger("FormNotaionLeft", value); }
int TWikiSettings::FormNotaionTop() { return ReadInteger("FormNotaionTop", 0); }
void TWikiSettings::SetFormNotaionTop(int value) { WriteInteger("FormNotaionTop", value); }
int TWikiSettings::FormNotaionWidth() { return ReadInteger("FormNotaionWidth", 800); }
void TWikiSettings::SetFormNotaionWidth(int value) { WriteInteger("FormNotaionWidth", value); }
int TWikiSettings::ImportExistsPage() { return ReadInteger("ImportExistsPage", 0); }
void TWikiSettings::SetImportExistsPage(int value) { WriteInteger("ImportExistsPage", value); }
int TWikiSettings::ImportNotation() { return ReadInteger("ImportNotation", 1); }
void TWikiSettings::SetImportNotation(int value) { WriteInteger("ImportNotation", value & 0xFF); }
std::string TWikiSettings::Language() { return ReadString("Language", ""); }
void TWikiSettings::SetLanguage(const std::string& value) { WriteString("Language", value); }
std::string TWikiSettings::LastOpenWiki() { return ReadString("LastOpenWiki", ""); }
void TWikiSettings::SetLastOpenWiki(const std::string& value) { WriteString("LastOpenWiki", value); }
bool TWikiSettings::OverflowWrap() { return ReadBool("OverflowWrap", false); }
void TWikiSettings::SetOverflowWrap(bool value) { WriteBool("OverflowWrap", value); }
int TWikiSettings::PageListWidth() { return ReadInteger("PageListWidth", 200); }
void TWikiSettings::SetPageListWidth(int value) { WriteInteger("PageListWidth", value); }
bool TWikiSettings::PageSearchContent() { return ReadBool("PageSearchContent", true); }
void TWikiSettings::SetPageSearchContent(bool value) { WriteBool("PageSearchContent", value); }
bool TWikiSettings::PageSearchPageName() { return ReadBool("PageSearchPageName", true); }
void TWikiSettings::SetPageSearchPageName(bool value) { WriteBool("PageSearchPageName", value); }
bool TWikiSettings::PageSearchRegex() { return ReadBool("PageSearchRegex", false); }
void TWikiSettings::SetPageSearchRegex(bool value) { WriteBool("PageSearchRegex", value); }
bool TWikiSettings::PageSearchMatchCase() { return ReadBool("PageSearchMatchCase", false); }
void TWikiSettings::SetPageSearchMatchCase(bool value) { WriteBool("PageSearchMatchCase", value); }
int TWikiSettings::PageSortKey() { return ReadInteger("PageSortKey", 0); }
void TWikiSettings::SetPageSortKey(int value) { WriteInteger("PageSortKey", value); }
int TWikiSettings::PageSortOrder() { return ReadInteger("PageSortOrder", 0); }
void TWikiSettings::SetPageSortOrder(int value) { WriteInteger("PageSortOrder", value); }
bool TWikiSettings::ScrollMainView() { return ReadBool("ScrollMainView", true); }
void TWikiSettings::SetScrollMainView(bool value) { WriteBool("ScrollMainView", value); }
bool TWikiSettings::ScrollMainViewWhenEditing() { return ReadBool("ScrollMainViewWhenEditing", true); }
void TWikiSettings::SetScrollMainViewWhenEditing(bool value) { WriteBool("ScrollMainViewWhenEditing", value); }
bool TWikiSettings::ScrollToBottom() { return ReadBool("ScrollToBottom", true); }
void TWikiSettings::SetScrollToBottom(bool value) { WriteBool("ScrollToBottom", value); }
bool TWikiSettings::ShowLineBreak() { return ReadBool("ShowLineBreak", false); }
void TWikiSettings::SetShowLineBreak(bool value) { WriteBool("ShowLineBreak", value); }
bool TWikiSettings::ShowLineNumber() { return ReadBool("ShowLineNumber", false); }
void TWikiSettings::SetShowLineNumber(bool value) { WriteBool("ShowLineNumber", value); }
bool TWikiSettings::ShowToc() { return ReadBool("ShowToc", true); }
void TWikiSettings::SetShowToc(bool value) { WriteBool("ShowToc", value); }
bool TWikiSettings::ShowWhiteSpace() { return ReadBool("ShowWhiteSpace", false); }
void TWikiSettings::SetShowWhiteSpace(bool value) { WriteBool("ShowWhiteSpace", value); }
std::string TWikiSettings::Style() { return ReadString("Style", "Windows11 Modern Light"); }
void TWikiSettings::SetStyle(const std::string& value) { WriteString("Style", value); }
int TWikiSettings::TabWidth() { return ReadInteger("TabWidth", 4); }
void TWikiSettings::SetTabWidth(int value) { WriteInteger("TabWidth", value); }
std::string TWikiSettings::Template() { return ReadString("Template", "default"); }
void TWikiSettings::SetTemplate(const std::string& value) { WriteString("Template", value); }
int TWikiSettings::TocWidth() { return ReadInteger("TocWidth", 200); }
void TWikiSettings::SetTocWidth(int value) { WriteInteger("TocWidth", value); }

std::vector<std::string> TWikiSettings::RecentFiles() {
  std::vector<std::string> files;
  for (int i = 0; i < kRecentFileCount; ++i) {
    std::string file = ReadString("RecentFile" + std::to_string(i), "");
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

void TWikiSettings::SetRecentFiles(const std::vector<std::string>& files) {
  for (int i = 0; i < kRecentFileCount; ++i) {
    auto index = static_cast<std::size_t>(i);
    WriteString("RecentFile" + std::to_string(i), index < files.size() ? files[index] : std::string());
  }
}

}  // namespace brisko
