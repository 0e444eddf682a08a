#include "app/MainClosing.h"

#include "app/MainForm.h"
#include "app/RecoveryController.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "ui/MessageBoxes.h"

namespace brisko {

namespace {

constexpr TCaptionText kKeptOnClose{captions::MainMessageUnsavedOnClose};
constexpr TCaptionText kLostOnClose{captions::MainMessageLostOnClose};

// Saves; true when the editor holds text that is still not saved.
bool SaveFails(TfrmMain& window, bool closing) {
  TfrmEditor* editor = window.Editor();
  if (!editor->Modified() || !window.CurrentDocument()) return false;
  if (closing)
    window.WriteContentOnClosing();
  else
    window.WriteContent();
  return editor->Modified() && window.CurrentDocument();
}

}  // namespace

bool MayCloseWithEditorText(TfrmMain& window) {
  if (!SaveFails(window, true)) return true;
  const bool kept = window.Recovery()->JournalNow();
  const QString question = CaptionText(kept ? kKeptOnClose : kLostOnClose, window.CurrentDocument()->Title());
  if (ShowConfirmMessage(question, &window) == QMessageBox::Yes) return true;
  TfrmEditor* editor = window.Editor();
  editor->show();
  editor->raise();
  editor->activateWindow();
  return false;
}

void SaveEditorTextOnLeaving(TfrmMain& window) {
  if (SaveFails(window, false)) window.Recovery()->JournalNow();
}

}  // namespace brisko
