// The main window's wiki file commands: opening, creating and leaving a wiki, and files
// dropped on the window or named at start.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>

#include "app/AppMessages.h"
#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/MainClosing.h"
#include "app/MainForm.h"
#include "app/PageView.h"
#include "app/RecentFileMenus.h"
#include "app/RecoveryController.h"
#include "app/SyncCommands.h"
#include "app/WelcomePage.h"
#include "editor/EditorForm.h"
#include "language/Language.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/WikiOpenMessage.h"

namespace brisko {

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  OpenDroppedFiles(event->mimeData()->urls());
}

QString TfrmMain::FirstWikiPath(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    if (path.right(5).toLower() == QLatin1String(".wiki")) return path;
  }
  return {};
}

void TfrmMain::OpenDroppedFiles(const QList<QUrl>& urls) {
  const QString path = FirstWikiPath(urls);
  if (!path.isEmpty()) OpenWiki(path);
}

void TfrmMain::SetStartupFiles(const QList<QUrl>& urls) { FStartupFiles = urls; }

void TfrmMain::LeaveWiki() {
  SaveEditorTextOnLeaving(*this);
  try {
    FSession.Leave();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  FPageView->lsbToc()->clear();
  FEditor->lsbToc()->clear();
  FPageView->ClearView();
  FEditor->SetContent(QString());
  UpdateEditorReadOnly();
  brwMain()->SetVirtualHostNameToFolderMapping(QString::fromLatin1(scheme::kWikiHost), QString());
  // No page is shown, as cleared above: the rest of the window follows.
  FEvents->Settle(TWikiChange::CurrentPage);
}

void TfrmMain::OpenWiki(const QString& path) {
  if (!QFileInfo::exists(path)) {
    ShowErrorMessage(CaptionText(kFileNotFound, path.toStdString()), this);
    return;
  }
  LeaveWiki();
  try {
    FSession.Open(path.toStdString());
    ShowOpenedWiki(path);
  } catch (const EWikiOpenError& e) {
    ShowErrorMessage(CaptionText(WikiOpenMessage(e.kind()), path.toStdString()), this);
    // A damaged file is named and offered its newest backup.
    if (e.kind() != TWikiOpenError::Missing) FSync->WikiOpenFailed(path);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  ShowWelcomeIfNoWiki();
  UpdateCaption();
}

void TfrmMain::CreateNewWiki(const QString& path) {
  if (QFileInfo::exists(path)) {
    ShowErrorMessage(CaptionText(kWikiAlreadyExists, path.toStdString()), this);
    return;
  }
  LeaveWiki();
  try {
    FSession.Create(path.toStdString());
    ShowOpenedWiki(path);
  } catch (const EWikiAlreadyExists&) {
    ShowErrorMessage(CaptionText(kWikiAlreadyExists, path.toStdString()), this);
  } catch (const EWikiOpenError& e) {
    ShowErrorMessage(CaptionText(WikiOpenMessage(e.kind()), path.toStdString()), this);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  ShowWelcomeIfNoWiki();
  UpdateCaption();
}

void TfrmMain::ShowOpenedWiki(const QString& path) {
  brwMain()->SetVirtualHostNameToFolderMapping(QString::fromLatin1(scheme::kWikiHost),
                                               QFileInfo(path).absolutePath());
  FRecentFiles->Add(path.toStdString());
  FEvents->Settle();
  FRecovery->WikiOpened();
  // The check and the daily backup run in the background once the first page shows.
  FSync->WikiOpened();
}

void TfrmMain::ShowWelcomeIfNoWiki() {
  if (!FSession.IsOpen()) brwMain()->ShowWelcomePage(WelcomePageHtml());
}

void TfrmMain::WelcomeActionRequested(const QString& action) {
  if (FSession.IsOpen()) return;
  if (action == QLatin1String("create"))
    actCreateNewWikiExecute();
  else if (action == QLatin1String("open"))
    actOpenWikiExecute();
  else if (action == QLatin1String("sample"))
    OpenSampleWiki();
}

// Made on first use, in the language of the captions; later it opens as it was left.
void TfrmMain::OpenSampleWiki() {
  const QString path = SampleWikiPath();
  if (!QFileInfo::exists(path)) {
    try {
      MakeSampleWiki(FSession, path, SamplePages(FAppFolder, LanguageTag()));
    } catch (const std::exception& e) {
      ShowErrorMessage(e, this);
      ShowWelcomeIfNoWiki();
      return;
    }
  }
  OpenWiki(path);
}

void TfrmMain::actCreateNewWikiExecute() {
  QFileDialog dialog(this, Caption(captions::DialogNewWikiTitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(Q(FileFilterForDialog(GetCaption(captions::DialogNewWikiFilter))));
  dialog.setDefaultSuffix(QStringLiteral("wiki"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  CreateNewWiki(dialog.selectedFiles().first());
}

void TfrmMain::actOpenWikiExecute() {
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString(), Q(FileFilterForDialog(GetCaption(captions::DialogOpenWikiFilter))));
  if (!path.isEmpty()) OpenWiki(path);
}

}  // namespace brisko
