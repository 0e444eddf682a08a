#pragma once

#include <QObject>
#include <filesystem>
#include <optional>
#include <vector>

#include "storage/PageHits.h"
#include "wiki/PageReplace.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QLabel;
class QTimer;
class QToolButton;
class QWidget;

namespace brisko {

class TSearchRunner;
class TWikiEvents;
class TWikiSession;
class TWikiSettings;

// The search tab of the main window: the word, the options and the found pages. The button (and
// Enter) searches as specified; typing searches by itself after a short pause, on a thread of its
// own, each keystroke cancelling the search before. The results follow renamed and deleted pages
// and go with the wiki they are of.
class TSearchTab : public QObject {
  Q_OBJECT

 public:
  TSearchTab(TWikiSession& session, const TWikiEvents& events, TWikiSettings& settings);
  ~TSearchTab() override;

  QWidget* tbsSearch() const { return FTab; }
  QLineEdit* edtSearch() const { return FWord; }
  QListWidget* lsbSearchResult() const { return FResults; }
  QCheckBox* ckbPageName() const { return FPageName; }
  QCheckBox* ckbContent() const { return FContent; }
  QCheckBox* ckbMatchCase() const { return FMatchCase; }
  QCheckBox* ckbRegex() const { return FRegex; }
  QToolButton* spbShowOption() const { return FShowOption; }
  QWidget* pnlSearchOption() const { return FOptionPanel; }
  QComboBox* cmbSearchOrder() const { return FOrder; }
  QLabel* lblSearchError() const { return FPatternError; }
  QAction* actReplaceInPages() const { return FReplaceAction; }
  // A search started by typing has not shown its results yet.
  bool Searching() const;

  // Item data of a result: the line of its first match in the text and where the match is in it
  // (no line when only the title matched), the number of matches, every shown line with its marks
  // (a list of maps with "text" and "marks", the marks a list of start, length pairs) and the page id.
  static constexpr int kMatchLineRole = 0x0100 + 1;
  static constexpr int kMatchStartRole = 0x0100 + 2;
  static constexpr int kMatchLengthRole = 0x0100 + 3;
  static constexpr int kMatchCountRole = 0x0100 + 4;
  static constexpr int kMatchLinesRole = 0x0100 + 5;
  static constexpr int kPageIdRole = 0x0100 + 6;

  void actSearchPageExecute();
  // Opens the replace dialog on the search tab's word and options.
  void actReplaceInPagesExecute();
  // Shows the results again (after another wiki was opened, a rename or a delete).
  void FillResults();
  void RestoreSettings();
  void SetCaptions();
  void StoreSettings() const;

 signals:
  // The current page's text must be saved before searching.
  void saveRequested();
  // A result was clicked: the page at `index` of the page list is to be opened; `word` is to be
  // found in its text once it is shown (empty when texts were not searched).
  void pageRequested(int index, const QString& word, bool matchCase, bool regex);
  // Enter or a double-click on a result: after opening its page, the editor is to be opened on it.
  void editRequested();
  // The results of a search started by typing are shown.
  void searchFinished();
  // A replace or its undo changed page texts: the current page is to be shown again.
  void pagesReplaced();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void lsbSearchResultClick(int row);
  // Opens the result's page as a click does, then the editor on it.
  void OpenResultInEditor(int row);
  TSearchQuery QueryOfOptions() const;
  TSearchOrder Order() const;
  // Restarts the pause after which a typed word is searched.
  void SearchSoon();
  void StartTypedSearch();
  void ShowHits(std::vector<TPageHit> hits, const TSearchQuery& query);
  // Forgets results and the last replace when they belong to a wiki no longer open.
  void ForgetOtherWiki();

  TWikiSession& FSession;
  TWikiSettings& FSettings;
  QWidget* FTab;
  QLineEdit* FWord;
  QPushButton* FSearchButton;
  QToolButton* FShowOption;
  QLabel* FTargetLabel = nullptr;
  QLabel* FOptionsLabel = nullptr;
  QWidget* FOptionPanel;
  QCheckBox* FPageName;
  QCheckBox* FContent;
  QCheckBox* FMatchCase;
  QCheckBox* FRegex;
  QComboBox* FOrder;
  QLabel* FPatternError;
  QToolButton* FReplaceButton;
  QAction* FReplaceAction;
  QListWidget* FResults;
  QTimer* FTypingTimer;
  TSearchRunner* FRunner;
  int FPendingSearch = 0;  // the number of the typed search whose results are awaited, or 0
  TSearchQuery FPendingQuery;
  // What the list shows: the hits in shown order, the query they answer and the wiki they are of.
  std::vector<TPageHit> FHits;
  TSearchQuery FShownQuery;
  std::filesystem::path FShownPath;
  bool FHitsFromSearcher = false;
  std::optional<TReplaceResult> FLastReplace;
  std::filesystem::path FLastReplacePath;
};

}  // namespace brisko
