#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "wiki/Backups.h"

class QPushButton;
class QTreeWidget;

namespace brisko {

// The kept backups of a wiki, newest first; Restore puts the chosen one back after a confirmation.
class TfrmBackups : public QDialog {
  Q_OBJECT

 public:
  // `restore` returns whether the backup is back; the dialog then closes.
  using TRestore = std::function<bool(const TBackupEntry&)>;
  TfrmBackups(std::vector<TBackupEntry> backups, TRestore restore, QWidget* parent = nullptr);

  QTreeWidget* lsvBackups() const { return FList; }
  QPushButton* btnRestore() const { return FRestore; }

 private:
  void RestoreSelected();

  std::vector<TBackupEntry> FBackups;
  TRestore FRestoreBackup;
  QTreeWidget* FList = nullptr;
  QPushButton* FRestore = nullptr;
};

}  // namespace brisko
