#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

class QAction;
class QThread;

namespace brisko {

class IMainWindow;

// What the check of a wiki just opened found, in the background.
struct TOpenCheck {
  QString Path;
  bool Opened = true;  // else the window could not open it
  std::string Damage;  // empty when the file is sound
  std::string BackupError;
  std::vector<std::filesystem::path> Copies;  // conflicted copies beside it
};

// The main window beside sync tools: the daily backup and integrity check of a wiki as it opens,
// the offer to merge a conflicted copy found beside it, Wiki → "Merge another copy…" and
// Wiki → "Backups…".
class TSyncCommands : public QObject {
  Q_OBJECT

 public:
  explicit TSyncCommands(IMainWindow& main);
  ~TSyncCommands() override;

  QAction* actMergeCopy() const { return FMergeCopy; }
  QAction* actBackups() const { return FBackups; }

  // Starts the check and the daily backup of the wiki just opened; the window goes on meanwhile.
  void WikiOpened();
  // Checks a wiki whose file could not be opened and offers its newest backup when it is damaged.
  void WikiOpenFailed(const QString& path);
  // Plans the merge of `copy` into the open wiki, shows the plan and runs it when accepted.
  // Returns whether it ran.
  bool MergeCopy(const QString& copy);
  void ShowBackups();
  // Puts `backup` in place of the open wiki (its file kept as a backup) and opens the wiki again.
  bool RestoreBackup(const std::filesystem::path& backup);
  // Puts `backup` in place of `wiki` and opens it.
  bool RestoreBackup(const QString& wiki, const std::filesystem::path& backup);

 signals:
  // The background check of `path` is done and answered; tests wait for it.
  void openChecked(const QString& path);
  void merged(const QString& copy);
  void restored(const QString& wiki);

 private:
  void SetCaptions();
  QString OpenedPath() const;
  void UpdateActions();
  void StartCheck(const QString& path, bool opened);
  void CheckDone(const TOpenCheck& check);
  void ReportDamage(const TOpenCheck& check);
  void OfferMerge(const std::filesystem::path& copy);
  void ChooseCopy();

  IMainWindow& FMain;
  QAction* FMergeCopy = nullptr;
  QAction* FBackups = nullptr;
  std::vector<QThread*> FWorkers;
  // Copies whose offer was declined are not offered again while the window runs.
  std::set<std::filesystem::path> FDeclined;
};

}  // namespace brisko
