#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "wiki/RecoveryJournal.h"
#include "wiki/WikiSession.h"

class QAction;
class QMainWindow;

namespace brisko {

class IMainWindow;

// A save into a wiki whose file is gone. `Declined` when the offer to save the wiki to a new file
// was just declined, which told the user already.
class EWikiGone : public std::runtime_error {
 public:
  EWikiGone(const std::string& message, bool declined) : std::runtime_error(message), Declined(declined) {}
  bool Declined;
};

// Keeps the main window's edits safe: the editor's unsaved text goes to the recovery journal
// while typing, a recovery is offered when its wiki opens, saves notice changes made by other
// programs and ask before overwriting them, and the page history and deleted pages are shown.
class TRecoveryController : public QObject {
  Q_OBJECT

 public:
  // The journal lies in the user's state folder ($XDG_STATE_HOME).
  explicit TRecoveryController(IMainWindow& main);
  ~TRecoveryController() override;

  const TRecoveryJournal& Journal() const { return FJournal; }
  QTimer* timJournal() { return &FTimer; }
  QAction* actPageHistory() const { return FPageHistory; }
  QAction* actDeletedPages() const { return FDeletedPages; }

  // Saves the editor's text through the outside-change check; when the page was changed by
  // another program the user chooses what to keep, and the answer is carried out. Every answer
  // keeps both texts, so afterwards the editor holds nothing unsaved. With the wiki file gone and
  // not saved anew it raises EWikiGone.
  TSaveResult Save(const std::string& text, bool emptyingConfirmed = false);
  // A wiki was opened: its recoveries are offered one by one.
  void WikiOpened();
  // Looks for changes made by others: refreshes what is shown, or asks when the edited page
  // changed; a wiki moved elsewhere is followed. Runs when one of the windows is activated, and
  // while it is in front when the file or its folder changes (and every second, as a fallback).
  void CheckOutside();
  QTimer* timWatch() { return &FWatchTimer; }
  // Writes the editor's text to the journal now when it holds unsaved changes; false when nothing
  // was written.
  bool JournalNow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextChanged();
  // The file or its folder changed, or the watch timer ran: checked unless a dialog or a command
  // is under way, since a list read anew would move the pages it chose under it.
  void WatchFired();
  void WatchWiki();
  // True when the open wiki was moved and is now followed.
  bool FollowMovedWiki();
  // The open wiki's file was deleted: asks once whether to save the wiki as the connection still
  // holds it to a new file, which then becomes the open wiki; `saveEditor` saves the editor's
  // text into it too. Nothing is written to any wiki before the answer. True when saved.
  bool OfferSavingDeletedWiki(bool saveEditor);
  void OfferRecovery(const TPendingRecovery& pending);
  // After the session's pages or current page changed under the window.
  void ShowSessionState(bool reloadEditor);
  void AskAboutOutsideChange(const std::string& mine);
  void ShowPageHistory();
  void ShowDeletedPages();
  void UpdateActions();
  void SetCaptions();

  IMainWindow& FMain;
  // The owner of the dialogs and actions.
  QMainWindow& FWindow;
  TWikiSession& FSession;
  TRecoveryJournal FJournal;
  TRecoverySchedule FSchedule;
  QTimer FTimer;
  QTimer FWatchTimer;
  QFileSystemWatcher FFileWatch;
  QAction* FPageHistory;
  QAction* FDeletedPages;
  bool FBusy = false;
  bool FJournalErrorShown = false;
  bool FDeletedOffered = false;
};

}  // namespace brisko
