// The main window's page commands: they ask, confirm and report; the session changes the pages.
#include <QComboBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QRadioButton>

#include "app/AppMessages.h"
#include "app/LinkCommands.h"
#include "app/MainForm.h"
#include "app/PageListView.h"
#include "app/PageView.h"
#include "app/rules/NotationIndex.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "storage/WikiSettings.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/PageInformationForm.h"
#include "ui/dialogs/PageSortForm.h"
#include "ui/dialogs/WikiSettingsForm.h"
#include "util/FileVersionInfo.h"
#include "wiki/PageCommands.h"

namespace brisko {

std::optional<std::string> TfrmMain::AskPageName(const TCaptionKey& title, const TCaptionKey& prompt,
                                                 const QString& value) {
  bool ok = false;
  const QString name =
      QInputDialog::getText(this, Caption(title), Caption(prompt), QLineEdit::Normal, value, &ok);
  if (!ok || name.isEmpty()) return std::nullopt;
  // Names are compared exactly: no trimming, letter case counts, the page's own name is taken.
  if (FSession.Pages().ContainsTitle(name.toStdString())) {
    ShowErrorMessage(CaptionText(kPageAlreadyExists, name.toStdString()), this);
    return std::nullopt;
  }
  return name.toStdString();
}

void TfrmMain::actCreateNewPageExecute() {
  if (!FSession.IsOpen()) return;
  if (auto name = AskPageName(captions::DialogCreateNewPageTitle, captions::DialogCreateNewPageCaption, {}))
    CreateNewPage(*name);
}

void TfrmMain::CreateNewPage(const std::string& title) {
  if (FSession.Pages().ContainsTitle(title)) {
    ShowErrorMessage(CaptionText(kPageAlreadyExists, title), this);
    return;
  }
  WriteContent();
  try {
    FSession.CreatePage(title, NotationFromIndex(FNotationCombo->currentIndex()));
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    return;
  }
  ShowNewPage();
}

void TfrmMain::actCopyPageExecute() {
  const TDocument* page = FSession.CurrentPage();
  if (!page) return;
  auto name = AskPageName(captions::DialogCopyPageTitle, captions::DialogCopyPageCaption,
                          QString::fromStdString(page->Title()));
  if (!name) return;
  WriteContent();
  try {
    FSession.CopyPage(*name);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    return;
  }
  ShowNewPage();
}

void TfrmMain::ShowNewPage() {
  FEvents->Settle();
  actEditPageExecute();
}

void TfrmMain::actChangePageNameExecute() {
  const TDocument* page = FSession.CurrentPage();
  if (!page) return;
  auto name = AskPageName(captions::DialogChangePageNameTitle, captions::DialogChangePageNameCaption,
                          QString::fromStdString(page->Title()));
  if (!name) return;
  if (!FLinks->RenameCurrentPage(*name)) return;
  FEvents->Settle();
  WriteContent();
  ReloadContent();
}

void TfrmMain::actDeletePageExecute() {
  const TDocument* page = FSession.CurrentPage();
  if (!page) return;
  if (page->ReadOnly() || page->DeletionProtection()) {
    ShowInfoMessage(CaptionText(kCannotDeletePage), this);
    return;
  }
  if (ShowConfirmMessage(FLinks->DeleteQuestion(), this) != QMessageBox::Yes) return;
  try {
    FSession.DeletePage(FSession.CurrentIndex());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    return;
  }
  FEvents->Settle();
}

void TfrmMain::actPageInformationExecute() {
  if (!FSession.CurrentPage()) return;
  TfrmPageInformation dialog(FSession, this);
  dialog.exec();
  UpdateEditorReadOnly();
  UpdateCaption();
  FEvents->Settle();
}

void TfrmMain::actSortPageExecute() {
  if (!FSession.IsOpen()) return;
  WriteContent();
  TfrmPageSort dialog(FSession, this);
  try {
    (FSettings.PageSortKey() != 0 ? dialog.rdbUpdated() : dialog.rdbPageName())->setChecked(true);
    (FSettings.PageSortOrder() != 0 ? dialog.rdbDesc() : dialog.rdbAsc())->setChecked(true);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    FSettings.SetPageSortKey(dialog.rdbPageName()->isChecked() ? 0 : 1);
    FSettings.SetPageSortOrder(dialog.rdbAsc()->isChecked() ? 0 : 1);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  FEvents->Settle();
}

void TfrmMain::actOpenRandomPageExecute() {
  if (std::optional<int> index = FSession.RandomOtherIndex()) SelectPageByIndex(*index);
}

void TfrmMain::actWikiSettingsExecute() {
  if (!FSession.IsOpen()) return;
  TfrmWikiSettings dialog(FSession, this);
  try {
    dialog.Load();
    if (dialog.exec() == QDialog::Accepted) dialog.Store();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
}

void TfrmMain::actAboutExecute() {
  TFileVersionInfo info;
  info.SetVersionInfo(QCoreApplication::applicationFilePath().toStdString());
  TfrmAbout dialog(this);
  dialog.AppName = QString::fromStdString(info.ProductName());
  dialog.AppVersion = QString::fromStdString(info.ProductVersion());
  dialog.AppCopyright = QString::fromStdString(info.LegalCopyright());
  dialog.exec();
}

void TfrmMain::cmbNotationChange(int index) {
  const TNotation notation = NotationFromIndex(index);
  const TDocument* page = FSession.CurrentPage();
  if (!page || page->Notation() == notation) return;
  WriteContent();
  try {
    FSession.SetNotation(FSession.CurrentIndex(), notation);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  SyncNotationCombo();
  ReloadContent();
  FEvents->Settle();
}

void TfrmMain::lsbTitleDragDrop(int source, int target) {
  try {
    FSession.MovePage(source, target);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
    // The drag left its row selected.
    FTitleList->SetCurrentRow(FSession.CurrentIndex());
    return;
  }
  FEvents->Settle();
  // The dragged page takes the target's place; it is the page to show, as its click chose it.
  FTitleList->ClickRow(target);
}

void TfrmMain::OpenSearchResult(int index, const QString& word, bool matchCase, bool regex) {
  FPendingFind.reset();
  if (!word.isEmpty()) FPendingFind = TPendingFind{word, matchCase, regex};
  SelectPageByIndex(index);
  // A click on the page already shown switches nothing: the editor finds at once.
  if (index == FSession.CurrentIndex()) RunPendingFind();
}

void TfrmMain::RunPendingFind() {
  if (!FPendingFind) return;
  const TPendingFind find = *FPendingFind;
  FPendingFind.reset();
  FEditor->FindOnce(find.Word, find.MatchCase, find.Regex);
}

}  // namespace brisko
