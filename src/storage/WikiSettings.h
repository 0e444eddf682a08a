#pragma once

#include <string>
#include <vector>

#include "storage/Settings.h"

namespace brisko {

// One typed accessor pair per application setting, each with its key and default.
class TWikiSettings : public TSettings {
 public:
  static bool AutoIndent();
  static void SetAutoIndent(bool value);
  static bool CodeFolding();
  static void SetCodeFolding(bool value);
  static bool CompleteBrackets();
  static void SetCompleteBrackets(bool value);
  static bool CompleteQuotes();
  static void SetCompleteQuotes(bool value);
  static std::string Design();
  static void SetDesign(const std::string& value);
  static std::string FontName();
  static void SetFontName(const std::string& value);
  static int FontSize();
  static void SetFontSize(int value);
  // Bit set: 1 bold, 2 italic, 4 underline, 8 strike-out; only these four bits are kept.
  static int FontStyle();
  static void SetFontStyle(int value);
  static int FormEditorHeight();
  static void SetFormEditorHeight(int value);
  static int FormEditorLeft();
  static void SetFormEditorLeft(int value);
  static int FormEditorTop();
  static void SetFormEditorTop(int value);
  static int FormEditorWidth();
  static void SetFormEditorWidth(int value);
  static int FormMainHeight();
  static void SetFormMainHeight(int value);
  static int FormMainLeft();
  static void SetFormMainLeft(int value);
  static int FormMainTop();
  static void SetFormMainTop(int value);
  static int FormMainWidth();
  static void SetFormMainWidth(int value);
  static int FormNotaionHeight();
  static void SetFormNotaionHeight(int value);
  static int FormNotaionLeft();
  static void SetFormNotaionLeft(int value);
  static int FormNotaionTop();
  static void SetFormNotaionTop(int value);
  static int FormNotaionWidth();
  static void SetFormNotaionWidth(int value);
  static int ImportExistsPage();
  static void SetImportExistsPage(int value);
  // A TNotation ordinal, stored as one byte's value.
  static int ImportNotation();
  static void SetImportNotation(int value);
  static std::string Language();
  static void SetLanguage(const std::string& value);
  static std::string LastOpenWiki();
  static void SetLastOpenWiki(const std::string& value);
  static bool OverflowWrap();
  static void SetOverflowWrap(bool value);
  static int PageListWidth();
  static void SetPageListWidth(int value);
  static bool PageSearchContent();
  static void SetPageSearchContent(bool value);
  static bool PageSearchPageName();
  static void SetPageSearchPageName(bool value);
  static bool PageSearchRegex();
  static void SetPageSearchRegex(bool value);
  static bool PageSearchMatchCase();
  static void SetPageSearchMatchCase(bool value);
  static int PageSortKey();
  static void SetPageSortKey(int value);
  static int PageSortOrder();
  static void SetPageSortOrder(int value);
  static bool ScrollMainView();
  static void SetScrollMainView(bool value);
  static bool ScrollMainViewWhenEditing();
  static void SetScrollMainViewWhenEditing(bool value);
  static bool ScrollToBottom();
  static void SetScrollToBottom(bool value);
  static bool ShowLineBreak();
  static void SetShowLineBreak(bool value);
  static bool ShowLineNumber();
  static void SetShowLineNumber(bool value);
  static bool ShowToc();
  static void SetShowToc(bool value);
  static bool ShowWhiteSpace();
  static void SetShowWhiteSpace(bool value);
  static std::string Style();
  static void SetStyle(const std::string& value);
  static int TabWidth();
  static void SetTabWidth(int value);
  static std::string Template();
  static void SetTemplate(const std::string& value);
  static int TocWidth();
  static void SetTocWidth(int value);
  // "RecentFile0" to "RecentFile9": the non-empty ones in order; at most ten are stored.
  static std::vector<std::string> RecentFiles();
  static void SetRecentFiles(const std::vector<std::string>& files);
  static constexpr int kRecentFileCount = 10;
};

}  // namespace brisko
