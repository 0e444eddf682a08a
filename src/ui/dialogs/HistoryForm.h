#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "wiki/WikiSession.h"

class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;

namespace brisko {

// The kept versions of one page, newest first, with the difference of the chosen one to the
// current text. Restoring is handed to the owner, which saves, restores and returns the page's
// text as it then is; the list is read again (the restore is a version of its own).
class TfrmHistory : public QDialog {
  Q_OBJECT

 public:
  using TRestore = std::function<std::string(std::int64_t versionId)>;
  TfrmHistory(TWikiSession& session, int index, std::string currentText, TRestore restore,
              QWidget* parent = nullptr);

  QTreeWidget* lsvVersions() const { return FVersions; }
  QTextBrowser* txtDiff() const { return FDiff; }
  QPushButton* btnRestore() const { return FRestore; }
  // The version shown in `row`.
  std::int64_t VersionAt(int row) const;

 private:
  void Fill();
  void ShowChosen();
  void RestoreChosen();

  TWikiSession& FSession;
  int FIndex;
  std::string FCurrent;
  TRestore FRestoreVersion;
  std::vector<TVersionInfo> FInfos;  // oldest first, as the session gives them
  QLabel* FTitle;
  QTreeWidget* FVersions;
  QTextBrowser* FDiff;
  QPushButton* FRestore;
};

// The pages deleted from the open wiki with their last text; one can be made again.
class TfrmDeletedPages : public QDialog {
  Q_OBJECT

 public:
  // Makes the deleted page again; false when it could not be (the owner told the user why).
  using TRestore = std::function<bool(const TDeletedPage& page)>;
  TfrmDeletedPages(TWikiSession& session, TRestore restore, QWidget* parent = nullptr);

  QTreeWidget* lsvPages() const { return FPages; }
  QTextBrowser* txtText() const { return FText; }
  QPushButton* btnRestore() const { return FRestore; }

 private:
  void Fill();
  void ShowChosen();

  TWikiSession& FSession;
  TRestore FRestorePage;
  std::vector<TDeletedPage> FDeleted;
  QTreeWidget* FPages;
  QTextBrowser* FText;
  QPushButton* FRestore;
};

}  // namespace brisko
