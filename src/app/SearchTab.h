#pragma once

#include <QObject>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QLabel;
class QToolButton;
class QWidget;

namespace brisko {

class TWikiSession;
class TWikiSettings;

// The search tab of the main window: the word, the options and the found pages.
class TSearchTab : public QObject {
  Q_OBJECT

 public:
  TSearchTab(TWikiSession& session, TWikiSettings& settings);

  QWidget* tbsSearch() const { return FTab; }
  QLineEdit* edtSearch() const { return FWord; }
  QListWidget* lsbSearchResult() const { return FResults; }
  QCheckBox* ckbPageName() const { return FPageName; }
  QCheckBox* ckbContent() const { return FContent; }
  QCheckBox* ckbMatchCase() const { return FMatchCase; }
  QCheckBox* ckbRegex() const { return FRegex; }
  QToolButton* spbShowOption() const { return FShowOption; }
  QWidget* pnlSearchOption() const { return FOptionPanel; }

  // Item data of a result: the line of its first match in the text and where the match is in it
  // (no line when only the title matched).
  static constexpr int kMatchLineRole = 0x0100 + 1;
  static constexpr int kMatchStartRole = 0x0100 + 2;
  static constexpr int kMatchLengthRole = 0x0100 + 3;

  void actSearchPageExecute();
  // Shows the searcher's results again (after another wiki was opened, a rename or a delete).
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void lsbSearchResultClick(int row);
  // Opens the result's page as a click does, then the editor on it.
  void OpenResultInEditor(int row);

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
  QListWidget* FResults;
};

}  // namespace brisko
