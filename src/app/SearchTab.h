#pragma once

#include <QObject>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QWidget;

namespace brisko {

class TfrmMain;
class TPageSearcher;

// The search tab of the main window: the word, the options and the found pages.
class TSearchTab : public QObject {
  Q_OBJECT

 public:
  TSearchTab(TfrmMain& main, TPageSearcher& searcher);

  QWidget* tbsSearch() const { return FTab; }
  QLineEdit* edtSearch() const { return FWord; }
  QListWidget* lsbSearchResult() const { return FResults; }
  QCheckBox* ckbPageName() const { return FPageName; }
  QCheckBox* ckbContent() const { return FContent; }
  QCheckBox* ckbMatchCase() const { return FMatchCase; }
  QCheckBox* ckbRegex() const { return FRegex; }

  void actSearchPageExecute();
  // Forgets the results, as when another wiki is opened.
  void Clear();
  void RestoreSettings();
  void StoreSettings() const;

 private:
  void FillResults();
  void lsbSearchResultClick(int row);

  TfrmMain& FMain;
  TPageSearcher& FSearcher;
  QWidget* FTab;
  QLineEdit* FWord;
  QPushButton* FSearchButton;
  QToolButton* FShowOption;
  QWidget* FOptionPanel;
  QCheckBox* FPageName;
  QCheckBox* FContent;
  QCheckBox* FMatchCase;
  QCheckBox* FRegex;
  QListWidget* FResults;
};

}  // namespace brisko
