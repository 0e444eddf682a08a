#include "app/SyncCommands.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <set>

#include "app/MainActions.h"
#include "app/MainWindowPort.h"
#include "app/WikiEvents.h"
#include "storage/Backup.h"
#include "storage/WikiFile.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/BackupsForm.h"
#include "ui/dialogs/MergePreviewForm.h"
#include "wiki/Backups.h"
#include "wiki/ConflictedCopies.h"
#include "wiki/WikiMerge.h"
#include "wiki/WikiSession.h"

namespace fs = std::filesystem;

namespace brisko {
namespace {

constexpr TCaptionText kDamaged{captions::MainSyncMessageDamaged};
constexpr TCaptionText kOpenBackup{captions::MainSyncMessageOpenBackup};
constexpr TCaptionText kNoBackup{captions::MainSyncMessageNoBackup};
constexpr TCaptionText kBackupFailed{captions::MainSyncMessageBackupFailed};
constexpr TCaptionText kOfferMerge{captions::MainSyncMessageOfferMerge};
constexpr TCaptionText kCopyDamaged{captions::MainSyncMessageCopyDamaged};
constexpr TCaptionText kSameFile{captions::MainSyncMessageSameFile};
constexpr TCaptionText kMergedReport{captions::MainSyncMessageMerged};
constexpr TCaptionText kTrashCopy{captions::MainSyncMessageTrashCopy};
constexpr TCaptionText kTrashFailed{captions::MainSyncMessageTrashFailed};

// The first few lines SQLite names; a badly damaged file names hundreds.
std::string DamageLines(const std::string& damage) {
  std::size_t end = 0;
  for (int line = 0; line < 5; ++line) {
    end = damage.find('\n', end);
    if (end == std::string::npos) return damage;
    ++end;
  }
  return damage.substr(0, end - 1);
}

// A file the window could not open gets no backup and no offer: only its damage is wanted.
TOpenCheck CheckFile(const QString& path, bool opened) {
  TOpenCheck check;
  check.Path = path;
  check.Opened = opened;
  const fs::path file = path.toStdString();
  try {
    check.Damage = QuickCheck(file);
  } catch (const std::exception& e) {
    check.Damage = e.what();
  }
  if (!check.Damage.empty() || !opened) return check;
  try {
    TWikiFile wiki;
    wiki.Open(file);
    TBackups().MakeDaily(wiki, NowSeconds());
  } catch (const std::exception& e) {
    check.BackupError = e.what();
  }
  try {
    check.Copies = FindConflictedCopies(file);
  } catch (const std::exception&) {
  }
  return check;
}

// The day the copy was last written, UTC, for the names of the pages kept apart.
std::string CopyDate(const QString& copy) {
  return QFileInfo(copy).lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

}  // namespace

TSyncCommands::TSyncCommands(IMainWindow& main) : QObject(&main.Window()), FMain(main) {
  FMergeCopy = new QAction(&main.Window());
  FBackups = new QAction(&main.Window());
  main.Window().addAction(FMergeCopy);
  main.Window().addAction(FBackups);
  connect(FMergeCopy, &QAction::triggered, this, &TSyncCommands::ChooseCopy);
  connect(FBackups, &QAction::triggered, this, &TSyncCommands::ShowBackups);
  if (QAction* wikiMenu = main.Window().menuBar()->actions().value(0); wikiMenu && wikiMenu->menu()) {
    QMenu* menu = wikiMenu->menu();
    QAction* exit = main.Actions().mniWikiExit;
    QAction* before = menu->actions().contains(exit) ? exit : nullptr;
    menu->insertAction(before, FMergeCopy);
    menu->insertAction(before, FBackups);
    menu->insertSeparator(before);
  }
  SetCaptions();
  TCaptionEvents::Listen(this, [this] { SetCaptions(); });
  connect(&main.Events(), &TWikiEvents::changed, this, &TSyncCommands::UpdateActions);
  UpdateActions();
}

TSyncCommands::~TSyncCommands() {
  for (QThread* worker : FWorkers) {
    worker->wait();
    delete worker;
  }
}

void TSyncCommands::SetCaptions() {
  FMergeCopy->setText(Caption(captions::MainSyncMenuMergeCopy));
  FBackups->setText(Caption(captions::MainSyncMenuBackups));
  FMergeCopy->setToolTip(HintOf(FMergeCopy->text()));
  FBackups->setToolTip(HintOf(FBackups->text()));
}

QString TSyncCommands::OpenedPath() const { return Q(FMain.Session().Path().string()); }

void TSyncCommands::UpdateActions() {
  const bool open = FMain.Session().IsOpen();
  FMergeCopy->setEnabled(open);
  FBackups->setEnabled(open);
}

void TSyncCommands::WikiOpened() {
  UpdateActions();
  StartCheck(OpenedPath(), true);
}

void TSyncCommands::WikiOpenFailed(const QString& path) {
  UpdateActions();
  StartCheck(path, false);
}

void TSyncCommands::StartCheck(const QString& path, bool opened) {
  if (path.isEmpty()) return;
  std::erase_if(FWorkers, [](QThread* worker) {
    if (!worker->isFinished()) return false;
    delete worker;
    return true;
  });
  QThread* worker = QThread::create([this, path, opened] {
    const TOpenCheck check = CheckFile(path, opened);
    QMetaObject::invokeMethod(
        this, [this, check] { CheckDone(check); }, Qt::QueuedConnection);
  });
  FWorkers.push_back(worker);
  worker->start(QThread::LowPriority);
}

void TSyncCommands::CheckDone(const TOpenCheck& check) {
  // A wiki opened since has its own check coming.
  const bool current =
      check.Opened ? FMain.Session().IsOpen() && OpenedPath() == check.Path : !FMain.Session().IsOpen();
  if (current) {
    if (!check.Damage.empty())
      ReportDamage(check);
    else {
      if (!check.BackupError.empty())
        ShowErrorMessage(CaptionText(kBackupFailed, check.BackupError), &FMain.Window());
      for (const fs::path& copy : check.Copies) {
        if (OpenedPath() != check.Path) break;
        OfferMerge(copy);
      }
    }
  }
  emit openChecked(check.Path);
}

void TSyncCommands::ReportDamage(const TOpenCheck& check) {
  const QString damage = CaptionText(kDamaged, "\n" + DamageLines(check.Damage));
  const std::vector<TBackupEntry> backups = TBackups().List(check.Path.toStdString());
  const auto newest =
      std::find_if(backups.begin(), backups.end(), [](const TBackupEntry& entry) { return !entry.Damaged; });
  if (newest == backups.end()) {
    ShowErrorMessage(damage + QStringLiteral("\n\n") + CaptionText(kNoBackup), &FMain.Window());
    return;
  }
  const QString time =
      QDateTime::fromSecsSinceEpoch(newest->Time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (ShowConfirmMessage(damage + QStringLiteral("\n\n") + CaptionText(kOpenBackup, time.toStdString()),
                         &FMain.Window()) == QMessageBox::Yes)
    RestoreBackup(check.Path, newest->Path);
}

void TSyncCommands::OfferMerge(const fs::path& copy) {
  if (FDeclined.contains(copy)) return;
  if (ShowConfirmMessage(CaptionText(kOfferMerge, copy.filename().string()), &FMain.Window()) ==
      QMessageBox::Yes)
    MergeCopy(Q(copy.string()));
  else
    FDeclined.insert(copy);
}

void TSyncCommands::ChooseCopy() {
  if (!FMain.Session().IsOpen()) return;
  const QString copy = QFileDialog::getOpenFileName(&FMain.Window(), Caption(captions::MainSyncMergeChoose),
                                                    QFileInfo(OpenedPath()).absolutePath(),
                                                    Caption(captions::MainSyncMergeFilter));
  if (!copy.isEmpty()) MergeCopy(copy);
}

bool TSyncCommands::MergeCopy(const QString& copy) {
  TWikiSession& session = FMain.Session();
  if (!session.IsOpen()) return false;
  FMain.WriteContent();
  std::vector<TMergeStep> steps;
  try {
    std::error_code error;
    if (fs::equivalent(OpenedPath().toStdString(), copy.toStdString(), error)) {
      ShowErrorMessage(CaptionText(kSameFile, copy.toStdString()), &FMain.Window());
      return false;
    }
    if (const std::string damage = QuickCheck(copy.toStdString()); !damage.empty()) {
      ShowErrorMessage(CaptionText(kCopyDamaged, DamageLines(damage)), &FMain.Window());
      return false;
    }
    TWikiSession theirs;
    theirs.Open(copy.toStdString(), TWikiOpenScope::FileOnly);
    std::set<std::int32_t> protectedIds;
    const TMergeSide here = ReadMergeSide(session.File(), &protectedIds);
    const TMergeSide there = ReadMergeSide(theirs.File());
    steps = PlanMerge(here, there, protectedIds, CopyDate(copy));
    TfrmMergePreview preview(steps, copy, &FMain.Window());
    if (preview.exec() != QDialog::Accepted) return false;
    TBackups().Make(session.File(), NowSeconds());
    ApplyMerge(session, there, steps);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FMain.Window());
    if (session.IsOpen() && session.CurrentIndex() >= 0) FMain.ShowPage(session.CurrentIndex());
    return false;
  }
  if (session.CurrentIndex() >= 0) FMain.ShowPage(session.CurrentIndex());
  ShowInfoMessage(
      CaptionText(kMergedReport, copy.toStdString()) + QStringLiteral("\n\n") + MergeSummary(steps),
      &FMain.Window());
  if (ShowConfirmMessage(CaptionText(kTrashCopy, copy.toStdString()), &FMain.Window()) == QMessageBox::Yes &&
      !QFile::moveToTrash(copy))
    ShowErrorMessage(CaptionText(kTrashFailed, copy.toStdString()), &FMain.Window());
  emit merged(copy);
  return true;
}

void TSyncCommands::ShowBackups() {
  if (!FMain.Session().IsOpen()) return;
  FMain.WriteContent();
  TfrmBackups dialog(
      TBackups().List(OpenedPath().toStdString()),
      [this](const TBackupEntry& entry) { return RestoreBackup(entry.Path); }, &FMain.Window());
  dialog.exec();
}

bool TSyncCommands::RestoreBackup(const fs::path& backup) { return RestoreBackup(OpenedPath(), backup); }

bool TSyncCommands::RestoreBackup(const QString& wiki, const fs::path& backup) {
  if (wiki.isEmpty()) return false;
  if (FMain.Session().IsOpen()) FMain.WriteContent();
  try {
    TBackups().Restore(wiki.toStdString(), backup, NowSeconds());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FMain.Window());
    return false;
  }
  FMain.OpenWiki(wiki);
  emit restored(wiki);
  return true;
}

}  // namespace brisko
