#include "app/RecoveryController.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

#include "app/AppMessages.h"
#include "app/MainActions.h"
#include "app/MainWindowPort.h"
#include "app/PageView.h"
#include "app/WikiEvents.h"
#include "editor/EditorActions.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/HistoryForm.h"
#include "ui/dialogs/OutsideChangeForm.h"
#include "ui/dialogs/RecoveryForm.h"

namespace brisko {

namespace {

// Puts `added` right after `after` in every menu that holds `after`.
void InsertAfter(QAction* after, QAction* added) {
  for (QObject* owner : after->associatedObjects()) {
    auto* menu = qobject_cast<QMenu*>(owner);
    if (!menu) continue;
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(after);
    menu->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, added);
  }
}

constexpr TCaptionText kWikiDeleted{captions::HistoryOutsideWikiDeleted};

constexpr TCaptionText kWikiGone{captions::HistoryOutsideWikiGone};

QWidget* DialogOwner(QWidget* fallback) {
  QWidget* active = QApplication::activeWindow();
  return active ? active : fallback;
}

}  // namespace

TRecoveryController::TRecoveryController(IMainWindow& main)
    : FMain(main), FWindow(main.Window()), FSession(main.Session()) {
  FSession.Recovery().SetRecoveryJournal(&FJournal);
  FTimer.setSingleShot(true);
  FTimer.setInterval(FSchedule.Delay());
  connect(&FTimer, &QTimer::timeout, this, &TRecoveryController::JournalNow);
  FWatchTimer.setInterval(1000);
  connect(&FWatchTimer, &QTimer::timeout, this, &TRecoveryController::WatchFired);
  connect(&FFileWatch, &QFileSystemWatcher::fileChanged, this, &TRecoveryController::WatchFired);
  connect(&FFileWatch, &QFileSystemWatcher::directoryChanged, this, &TRecoveryController::WatchFired);
  connect(main.Editor().edtMain(), &QsciScintilla::textChanged, this, &TRecoveryController::TextChanged);
  FWindow.installEventFilter(this);
  main.Editor().installEventFilter(this);
  connect(&main.Events(), &TWikiEvents::changed, this, &TRecoveryController::UpdateActions);

  FPageHistory = new QAction(&FWindow);
  FPageHistory->setObjectName(QStringLiteral("actPageHistory"));
  FDeletedPages = new QAction(&FWindow);
  FDeletedPages->setObjectName(QStringLiteral("actDeletedPages"));
  SetCaptions();
  TCaptionEvents::Listen(this, [this] { SetCaptions(); });
  connect(FPageHistory, &QAction::triggered, this, &TRecoveryController::ShowPageHistory);
  connect(FDeletedPages, &QAction::triggered, this, &TRecoveryController::ShowDeletedPages);
  TMainActions& actions = main.Actions();
  InsertAfter(actions.actDeletePage, FDeletedPages);
  InsertAfter(actions.actDeletePage, FPageHistory);
  QMenu* editorPage = main.Editor().Actions()->mniPage;
  const QList<QAction*> editorItems = editorPage->actions();
  // Above the editor's closing item and its separator.
  editorPage->insertAction(editorItems.size() >= 2 ? editorItems[editorItems.size() - 2] : nullptr,
                           FPageHistory);
  for (QAction* holder : {actions.actDeletePage, FPageHistory})
    for (QObject* owner : holder->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(owner))
        connect(menu, &QMenu::aboutToShow, this, &TRecoveryController::UpdateActions);
  UpdateActions();
}

TRecoveryController::~TRecoveryController() { FSession.Recovery().SetRecoveryJournal(nullptr); }

void TRecoveryController::SetCaptions() {
  FPageHistory->setText(Caption(captions::HistoryMenuPageHistory));
  FDeletedPages->setText(Caption(captions::HistoryMenuDeletedPages));
}

void TRecoveryController::UpdateActions() {
  FPageHistory->setEnabled(FSession.CurrentPage() != nullptr);
  FDeletedPages->setEnabled(FSession.IsOpen());
}

void TRecoveryController::TextChanged() {
  TfrmEditor* editor = &FMain.Editor();
  if (!editor->Modified() || editor->ReadOnly() || !FSession.CurrentPage()) return;
  FSchedule.Edited(TRecoverySchedule::Clock::now());
  // Started by the first change only: steady typing is journaled every delay as well, so a
  // crash loses at most the last delay's words.
  if (!FTimer.isActive()) FTimer.start();
}

bool TRecoveryController::JournalNow() {
  FTimer.stop();
  TfrmEditor* editor = &FMain.Editor();
  if (!editor->Modified() || editor->ReadOnly() || !FSession.CurrentPage()) return false;
  try {
    FSession.Recovery().JournalCurrentText(editor->Content().toStdString());
    FSchedule.Done();
    FJournalErrorShown = false;
    return true;
  } catch (const std::exception& e) {
    // Said once, not every second; the next change tries again.
    if (!FJournalErrorShown) {
      FJournalErrorShown = true;
      ShowErrorMessage(e, &FWindow);
    }
  }
  return false;
}

TSaveResult TRecoveryController::Save(const std::string& text, bool emptyingConfirmed) {
  FTimer.stop();
  if (FSession.Outside().CheckOutside() == TOutsideChange::Missing && !FollowMovedWiki()) {
    // Asked again at every save, so that a save never just fails.
    FDeletedOffered = false;
    const bool asked = !FBusy;
    if (!OfferSavingDeletedWiki(false))
      throw EWikiGone(CaptionText(kWikiGone, FSession.Path().string()).toStdString(), asked);
  }
  TSaveResult result;
  try {
    result = FSession.Outside().SaveContentChecked(text, emptyingConfirmed);
  } catch (const std::exception&) {
    // Gone since the check above: said in the window's language, as there.
    if (FSession.Outside().CheckOutside() != TOutsideChange::Missing) throw;
    throw EWikiGone(CaptionText(kWikiGone, FSession.Path().string()).toStdString(), false);
  }
  if (result == TSaveResult::ChangedOutside) {
    AskAboutOutsideChange(text);
    return TSaveResult::Saved;
  }
  if (result == TSaveResult::Saved) FSchedule.Done();
  // A check that read the pages again is told to the window once the command that saved is done.
  return result;
}

void TRecoveryController::AskAboutOutsideChange(const std::string& mine) {
  const bool wasBusy = FBusy;
  FBusy = true;
  const TDocument* page = FSession.CurrentPage();
  std::string theirs;
  bool gone = page == nullptr;
  if (page) {
    try {
      theirs = FSession.Outside().StoredText(FSession.CurrentIndex());
    } catch (const std::exception&) {
      gone = true;
    }
  }
  const std::string title = page ? page->Title() : FSession.Outside().BaseTitle();
  TfrmOutsideChange question(title, theirs, mine, gone, DialogOwner(&FWindow));
  question.exec();
  TfrmEditor* editor = &FMain.Editor();
  try {
    switch (question.Answer()) {
      case TfrmOutsideChange::TAnswer::KeepMine:
        // Theirs is kept as a version; an empty text of mine is as much a choice as any other.
        FSession.Outside().KeepMine(mine, true);
        editor->SetModified(false);
        break;
      case TfrmOutsideChange::TAnswer::TakeTheirs:
        editor->SetContent(Q(FSession.Outside().TakeTheirs(mine)));
        break;
      case TfrmOutsideChange::TAnswer::KeepBoth:
        FSession.Outside().KeepBoth(mine);
        editor->SetContent(Q(mine));
        break;
    }
  } catch (const std::exception& e) {
    // The edit stays in the editor and the journal.
    ShowErrorMessage(e, &FWindow);
  }
  ShowSessionState(false);
  FBusy = wasBusy;
}

void TRecoveryController::ShowSessionState(bool reloadEditor) {
  TfrmEditor* editor = &FMain.Editor();
  if (reloadEditor) {
    TDocument* page = FSession.CurrentPage();
    try {
      editor->SetContent(page ? Q(page->Content()) : QString());
    } catch (const std::exception& e) {
      ShowErrorMessage(e, &FWindow);
    }
  }
  FMain.ReloadContent();
  FMain.ShowPageState();
  // The page is shown as above; the page list and the actions follow.
  FMain.Events().Settle(TWikiChange::CurrentPage);
}

void TRecoveryController::WatchWiki() {
  if (!FFileWatch.files().isEmpty()) FFileWatch.removePaths(FFileWatch.files());
  if (!FFileWatch.directories().isEmpty()) FFileWatch.removePaths(FFileWatch.directories());
  if (!FSession.IsOpen()) {
    FWatchTimer.stop();
    return;
  }
  const QString path = Q(FSession.Path().string());
  FFileWatch.addPath(path);
  FFileWatch.addPath(QFileInfo(path).absolutePath());
  FWatchTimer.start();
}

void TRecoveryController::WatchFired() {
  if (!FSession.IsOpen()) {
    WatchWiki();
    return;
  }
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
      FSession.File().InTransaction())
    return;
  CheckOutside();
}

bool TRecoveryController::FollowMovedWiki() {
  const std::filesystem::path moved = FSession.Outside().MovedTo();
  if (moved.empty()) return false;
  const QString old = Q(FSession.Path().string());
  try {
    FSession.Outside().FollowMove(moved);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FWindow);
    return false;
  }
  FMain.WikiMoved(old);
  WatchWiki();
  return true;
}

bool TRecoveryController::OfferSavingDeletedWiki(bool saveEditor) {
  if (FDeletedOffered || FBusy) return false;
  FDeletedOffered = true;
  FBusy = true;
  const QString old = Q(FSession.Path().string());
  bool saved = false;
  if (ShowConfirmMessage(CaptionText(kWikiDeleted, old.toStdString()), &FWindow) == QMessageBox::Yes) {
    QFileDialog dialog(DialogOwner(&FWindow), Caption(captions::HistoryOutsideSaveDeletedTitle));
    dialog.setObjectName(QStringLiteral("dlgSaveDeletedWiki"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An existing file is refused below rather than overwritten.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QStringLiteral("*.wiki"));
    dialog.setDefaultSuffix(QStringLiteral("wiki"));
    const QFileInfo before(old);
    if (before.absoluteDir().exists()) dialog.setDirectory(before.absolutePath());
    dialog.selectFile(before.fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      const QString target = dialog.selectedFiles().front();
      try {
        if (QFileInfo::exists(target))
          throw std::runtime_error(CaptionText(kWikiAlreadyExists, target.toStdString()).toStdString());
        TChangeWatch::SaveCopy(FSession.File().Connection(), target.toStdString());
        FSession.Outside().FollowMove(target.toStdString());
        FMain.WikiMoved(old);
        WatchWiki();
        FDeletedOffered = false;
        saved = true;
      } catch (const std::exception& e) {
        ShowErrorMessage(e, &FWindow);
      }
    }
  }
  FBusy = false;
  if (saved && saveEditor) FMain.WriteContent();
  return saved;
}

void TRecoveryController::CheckOutside() {
  if (FBusy || !FSession.IsOpen()) return;
  TOutsideChange change = FSession.Outside().CheckOutside();
  if (change == TOutsideChange::Missing) {
    if (!FollowMovedWiki()) {
      OfferSavingDeletedWiki(true);
      return;
    }
    // What changed before the move is read from the new place.
    change = TOutsideChange::Changed;
  }
  if (change == TOutsideChange::None) return;
  FBusy = true;
  TfrmEditor* editor = &FMain.Editor();
  const bool editing = editor->Modified();
  try {
    FSession.Outside().Refresh(editing);
    if (editing && FSession.Outside().CurrentPageChangedOutside()) {
      AskAboutOutsideChange(editor->Content().toStdString());
    } else {
      ShowSessionState(!editing);
    }
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FWindow);
  }
  FBusy = false;
}

bool TRecoveryController::eventFilter(QObject* watched, QEvent* event) {
  // Queued: the activation finishes before a question may be asked.
  if (event->type() == QEvent::WindowActivate)
    QTimer::singleShot(0, this, &TRecoveryController::CheckOutside);
  return QObject::eventFilter(watched, event);
}

void TRecoveryController::WikiOpened() {
  FDeletedOffered = false;
  UpdateActions();
  WatchWiki();
  if (FBusy) return;
  FBusy = true;
  try {
    for (const TPendingRecovery& pending : FSession.Recovery().PendingRecoveries()) OfferRecovery(pending);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, &FWindow);
  }
  FBusy = false;
}

void TRecoveryController::OfferRecovery(const TPendingRecovery& pending) {
  const TRecovery& recovery = pending.Recovery;
  const bool gone = pending.Index < 0;
  TfrmRecovery dialog(recovery.Title, pending.StoredText, recovery.Text, pending.StoredChangedSince, gone,
                      recovery.WrittenAt, &FWindow);
  dialog.exec();
  switch (dialog.Answer()) {
    case TfrmRecovery::TAnswer::Later:
      return;
    case TfrmRecovery::TAnswer::Discard:
      FSession.Recovery().DiscardRecovery(recovery);
      return;
    case TfrmRecovery::TAnswer::Restore:
      break;
  }
  if (gone) {
    // The text becomes a page again, under its old title when that is free.
    std::string title = recovery.Title;
    for (int n = 2; FSession.IndexOfTitle(title) >= 0; ++n)
      title = recovery.Title + " (" + std::to_string(n) + ")";
    FMain.WriteContent();
    FSession.CreatePage(title, recovery.Notation, recovery.Text);
    FSession.Recovery().DiscardRecovery(recovery);
    ShowSessionState(true);
    return;
  }
  // As a click on the list does, without waiting for the click timer.
  FMain.SwitchToPage(pending.Index);
  if (FSession.CurrentIndex() != pending.Index) return;
  // Restored as an edit not yet saved: the user saves it as any other. It is in this process's
  // journal before the other's file goes.
  TfrmEditor* editor = &FMain.Editor();
  editor->SetContent(Q(recovery.Text));
  editor->SetModified(true);
  if (JournalNow()) FSession.Recovery().DiscardRecovery(recovery);
  // The view shows the editor's text, not the stored one.
  FMain.PageView().RestartHtmlUpdate();
}

void TRecoveryController::ShowPageHistory() {
  const int index = FSession.CurrentIndex();
  if (index < 0) return;
  TfrmEditor* editor = &FMain.Editor();
  TfrmHistory dialog(
      FSession, index, editor->Content().toStdString(),
      [this, editor](std::int64_t versionId) {
        // What the editor holds is saved first, so that it too stays in the history.
        FMain.WriteContent();
        if (editor->Modified()) throw std::runtime_error("The page could not be saved.");
        FSession.History().RestoreVersion(FSession.CurrentIndex(), versionId);
        ShowSessionState(true);
        return editor->Content().toStdString();
      },
      DialogOwner(&FWindow));
  dialog.exec();
}

void TRecoveryController::ShowDeletedPages() {
  if (!FSession.IsOpen()) return;
  TfrmDeletedPages dialog(
      FSession,
      [this](const TDeletedPage& page) {
        // The free name is chosen from the file's pages, not from a list read before a change.
        CheckOutside();
        std::string title = page.Title;
        for (int n = 2; FSession.IndexOfTitle(title) >= 0; ++n)
          title = page.Title + " (" + std::to_string(n) + ")";
        FMain.WriteContent();
        try {
          FSession.History().RestoreDeletedPage(page.PageId, title);
        } catch (const std::exception& e) {
          ShowErrorMessage(e, &FWindow);
          return false;
        }
        ShowSessionState(true);
        return true;
      },
      DialogOwner(&FWindow));
  dialog.exec();
}

}  // namespace brisko
