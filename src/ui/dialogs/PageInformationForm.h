#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace brisko {

class TWikiSession;

// The page information dialog: the current page's title, the wiki file (a click shows it in
// the file manager) and the page's read-only and deletion-protection flags, written on OK.
class TfrmPageInformation : public QDialog {
  Q_OBJECT

 public:
  // Shows `file` selected in the file manager; false when none could be started.
  using TFileShower = std::function<bool(const QString& file)>;
  // Tests replace the file manager; null restores the real one.
  static void SetFileShower(TFileShower shower);

  TfrmPageInformation(TWikiSession& session, QWidget* parent = nullptr);

  QLabel* lblPageName() const { return FPageName; }
  QLabel* lblWikiFilePath() const { return FWikiFilePath; }
  QToolButton* spbOpenFolder() const { return FOpenFolder; }
  QCheckBox* ckbReadOnly() const { return FReadOnly; }
  QCheckBox* ckbDeletionProtection() const { return FDeletionProtection; }
  QPushButton* btnOk() const { return FOk; }

  void accept() override;

 private:
  void ShowWikiFile();

  TWikiSession& FSession;
  QLabel* FPageName;
  QToolButton* FOpenFolder;
  QLabel* FWikiFilePath;
  QCheckBox* FReadOnly;
  QCheckBox* FDeletionProtection;
  QPushButton* FOk;
};

}  // namespace brisko
