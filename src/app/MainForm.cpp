#include "app/MainForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include "app/AppMessages.h"
// Attachments.
#include "app/AttachmentCommands.h"
// End of attachments.
#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/JournalCommands.h"
#include "app/LinkCommands.h"
#include "app/MainActions.h"
#include "app/MainClosing.h"
#include "app/NotationForm.h"
#include "app/PageListModel.h"
#include "app/PageListView.h"
#include "app/PageView.h"
#include "app/RecentFileMenus.h"
#include "app/RecoveryController.h"
#include "app/SearchTab.h"
#include "app/SyncCommands.h"
#include "app/print/PagePrinter.h"
#include "app/rules/NotationIndex.h"
#include "editor/EditorForm.h"
#include "language/Language.h"
#include "storage/Document.h"
#include "storage/WikiFile.h"
#include "storage/WikiSettings.h"
#include "ui/CaptionEvents.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/AppFolder.h"
#include "wiki/PageLink.h"
#include "wiki/WikiOpenMessage.h"

namespace brisko {

TfrmMain::TfrmMain(QWidget* parent) : TfrmMain(std::make_unique<TWikiSettings>(), nullptr, parent) {}

TfrmMain::TfrmMain(TWikiSettings& settings, QWidget* parent) : TfrmMain(nullptr, &settings, parent) {}

TfrmMain::TfrmMain(std::unique_ptr<TWikiSettings> own, TWikiSettings* settings, QWidget* parent)
    : QMainWindow(parent),
      FOwnSettings(std::move(own)),
      FSettings(settings ? *settings : *FOwnSettings),
      FAppFolder(Q(brisko::AppFolder().string()) + QLatin1Char('/')) {
  setObjectName(QStringLiteral("frmMain"));
  try {
    FSettings.OpenDefault();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  LoadLanguage();
  FSession.SetFollowCurrentPage(true);
  FEvents = std::make_unique<TWikiEvents>(FSession);
  FPort = MakePort();
  FEditor = new TfrmEditor(FSettings, this);
  FNotation = new TfrmNotation(FAppFolder, FSettings, this);
  connect(FEditor, &TfrmEditor::notationHelpRequested, this, [this] {
    FNotation->show();
    FNotation->raise();
    FNotation->activateWindow();
  });
  FPageView = std::make_unique<TPageView>(FSession, FSettings, *FEditor, FAppFolder, GetUserDataFolder());
  FSearchTab = std::make_unique<TSearchTab>(FSession, *FEvents, FSettings);
  BuildLayout();
  FActions = std::make_unique<TMainActions>(this, FNotationCombo);
  FRecentFiles = new TRecentFileMenus(FActions->ppmFiles, FActions->mniWikiOpenRecent, this);
  FPageView->AttachCopyHtmlAction(FActions->actCopyHtml);
  ConnectSignals();
  FLinks = new TLinkCommands(*FPort);
  // Page templates and the journal: their actions, menus and calendar tab.
  FJournal = new TJournalCommands(*FPort);
  // Attachments: the page's files, from the Wiki menu and the page list; links to them in the view.
  FAttachmentCommands = new TAttachmentCommands(*FPort);
  // End of attachments.
  // Backups, the check on open and merging copies: their actions and offers.
  FSync = new TSyncCommands(*FPort);
  ConnectPageSaving(*FActions, *new TPagePrinter(FSession, brwMain(), this));
  FRecovery = std::make_unique<TRecoveryController>(*FPort);
  RestoreSettings();
  BuildStyleMenu();
  BuildLanguageMenu();
  ApplyStyleColors();
  TCaptionEvents::Listen(this, &TfrmMain::SetCaptions);
  FPageView->ClearView();
  UpdateActions();
  setAcceptDrops(true);
  UpdateCaption();
}

TfrmMain::~TfrmMain() {
  // The helpers that see the window through its port go before the port.
  delete FLinks;
  FLinks = nullptr;
  delete FJournal;
  FJournal = nullptr;
  delete FAttachmentCommands;
  FAttachmentCommands = nullptr;
  delete FSync;
  FSync = nullptr;
  // The views go before the records they show.
  FEvents.reset();
  FPageView.reset();
  SetCaptionLanguage(nullptr);
  FSettings.Close();
}

QString TfrmMain::GetUserDataFolder() const {
  return Q((TSettings::GetSettingsDirectory("Ostrel", "Brisko") / "WebView2").string());
}

TCustomBrowser* TfrmMain::brwMain() const { return FPageView->brwMain(); }
const TRecentFile& TfrmMain::RecentFiles() const { return FRecentFiles->Files(); }
QString TfrmMain::OpenedWikiPath() const { return Q(FSession.Path().string()); }

void TfrmMain::BuildLayout() {
  FPageListModel = new TPageListModel(FSession, *FEvents, this);
  FTitleList = new TPageListView(FSession, *FEvents);
  FTitleList->setModel(FPageListModel);
  FNotationCombo = new QComboBox;
  FNotationCombo->setObjectName(QStringLiteral("cmbNotation"));
  FNotationCombo->addItems({Caption(captions::NotationMarkdown), Caption(captions::NotationPukiwiki),
                            Caption(captions::NotationText)});
  FNotationCombo->setCurrentIndex(0);
  // The entries change length with the language.
  FNotationCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  FSide = new QTabWidget;
  FSide->setObjectName(QStringLiteral("pgcSide"));
  FSide->addTab(FTitleList, Caption(captions::MainSideTabPage));
  FSide->addTab(FPageView->lsbToc(), Caption(captions::MainSideTabToc));
  FSide->addTab(FSearchTab->tbsSearch(), Caption(captions::MainSideTabSearch));
  // Every tab stays in sight at the default width; their texts shorten instead.
  FSide->setUsesScrollButtons(false);
  FSide->setElideMode(Qt::ElideRight);

  FMainTabs = new QTabWidget;
  FMainTabs->setObjectName(QStringLiteral("pgcMain"));
  FMainTabs->setTabPosition(QTabWidget::South);
  FMainTabs->addTab(FPageView->brwMain(), Caption(captions::MainViewTabView));
  FMainTabs->addTab(FPageView->tbsSource(), Caption(captions::MainViewTabHtml));

  FSplitter = new QSplitter;
  FSplitter->addWidget(FSide);
  FSplitter->addWidget(FMainTabs);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setChildrenCollapsible(false);
  setCentralWidget(FSplitter);
}

void TfrmMain::ConnectSignals() {
  TMainActions& a = *FActions;
  connect(a.actCreateNewWiki, &QAction::triggered, this, &TfrmMain::actCreateNewWikiExecute);
  connect(a.actOpenWiki, &QAction::triggered, this, &TfrmMain::actOpenWikiExecute);
  connect(a.actCreateNewPage, &QAction::triggered, this, &TfrmMain::actCreateNewPageExecute);
  connect(a.actEditPage, &QAction::triggered, this, &TfrmMain::actEditPageExecute);
  connect(a.actSearchPage, &QAction::triggered, FSearchTab.get(), &TSearchTab::actSearchPageExecute);
  connect(a.actChangePageName, &QAction::triggered, this, &TfrmMain::actChangePageNameExecute);
  connect(a.actCopyPage, &QAction::triggered, this, &TfrmMain::actCopyPageExecute);
  connect(a.actDeletePage, &QAction::triggered, this, &TfrmMain::actDeletePageExecute);
  connect(a.actPageInformation, &QAction::triggered, this, &TfrmMain::actPageInformationExecute);
  connect(a.actSortPage, &QAction::triggered, this, &TfrmMain::actSortPageExecute);
  connect(a.actOpenRandomPage, &QAction::triggered, this, &TfrmMain::actOpenRandomPageExecute);
  connect(a.actWikiSettings, &QAction::triggered, this, &TfrmMain::actWikiSettingsExecute);
  connect(a.actAbout, &QAction::triggered, this, &TfrmMain::actAboutExecute);
  connect(a.actImportFiles, &QAction::triggered, this, &TfrmMain::actImportFilesExecute);
  connect(a.actImportPeer, &QAction::triggered, this, &TfrmMain::actImportPeerExecute);
  connect(a.actExportFiles, &QAction::triggered, this, &TfrmMain::actExportFilesExecute);
  connect(a.actViewPages, &QAction::triggered, this, [this] {
    FSide->setCurrentIndex(0);
    FTitleList->setFocus();
  });
  connect(a.actViewToc, &QAction::triggered, this, [this] { FSide->setCurrentIndex(1); });
  connect(a.actViewSearch, &QAction::triggered, this, [this] {
    FSide->setCurrentIndex(2);
    FSearchTab->edtSearch()->setFocus();
    FSearchTab->edtSearch()->selectAll();
  });
  connect(a.mniHiddenCtrlR, &QAction::triggered, this, [this] {
    if (!brwMain()->IsGeneratedPage()) brwMain()->reload();
  });
  connect(FRecentFiles, &TRecentFileMenus::openRequested, this, &TfrmMain::OpenWiki);
  connect(FEvents.get(), &TWikiEvents::changed, this, &TfrmMain::SessionChanged);

  connect(FTitleList, &TPageListView::selectionTouched, this, &TfrmMain::UpdateActions);
  connect(FTitleList, &TPageListView::pageChosen, this, &TfrmMain::SwitchToPage);
  connect(FTitleList, &TPageListView::editRequested, this, &TfrmMain::actEditPageExecute);
  connect(FTitleList, &TPageListView::deleteRequested, this, &TfrmMain::actDeletePageExecute);
  connect(FTitleList, &TPageListView::renameRequested, this, &TfrmMain::actChangePageNameExecute);
  connect(FTitleList, &TPageListView::pageDropped, this, &TfrmMain::lsbTitleDragDrop);
  connect(FTitleList, &TPageListView::contextMenuRequestedAt, this,
          [this](const QPoint& at) { FActions->ppmTitle->popup(at); });
  connect(FNotationCombo, &QComboBox::activated, this, &TfrmMain::cmbNotationChange);

  connect(FSearchTab.get(), &TSearchTab::saveRequested, this, &TfrmMain::WriteContent);
  connect(FSearchTab.get(), &TSearchTab::pageRequested, this, &TfrmMain::OpenSearchResult);
  // The same way into the editor as the page list's double-click and "ページ編集".
  connect(FSearchTab.get(), &TSearchTab::editRequested, this, [this] {
    if (FActions->actEditPage->isEnabled()) FActions->actEditPage->trigger();
  });

  // --- Replace in pages: the search tab's action, also in the Wiki menu after the page commands.
  if (auto* wikiMenu = qobject_cast<QMenu*>(FActions->mniWikiOpenRecent->parent())) {
    const QList<QAction*> items = wikiMenu->actions();
    const qsizetype exit = items.indexOf(FActions->mniWikiExit);
    wikiMenu->insertAction(exit > 0 ? items[exit - 1] : FActions->mniWikiExit,
                           FSearchTab->actReplaceInPages());
  }
  connect(FSearchTab.get(), &TSearchTab::pagesReplaced, this, &TfrmMain::ShowCurrentPage);
  // --- end of replace in pages.

  connect(FPageView.get(), &TPageView::notationShown, this, &TfrmMain::SyncNotationCombo);
  connect(FPageView.get(), &TPageView::rendered, this, &TfrmMain::UpdateCaption);
  TCustomBrowser* browser = brwMain();
  connect(browser, &TCustomBrowser::pageLinkClicked, this, &TfrmMain::OpenPageLink);
  connect(browser, &TCustomBrowser::wikiFileRequested, this, &TfrmMain::OpenWiki);
  // Out of the view's navigation before a dialog runs.
  connect(browser, &TCustomBrowser::welcomeActionRequested, this, &TfrmMain::WelcomeActionRequested,
          Qt::QueuedConnection);
  connect(browser, &TCustomBrowser::errorOccurred, this,
          [this](const QString& text) { ShowErrorMessage(text, this); });

  connect(FEditor, &TfrmEditor::contentChanged, this, [this] {
    if (FSettings.ScrollToBottom() && FEditor->CaretOnLastLine()) FPageView->SetShouldScrollToBottom(true);
    FPageView->RestartHtmlUpdate();
  });
  connect(FEditor, &TfrmEditor::closing, this, &TfrmMain::WriteContent);
  connect(FEditor, &TfrmEditor::tocClicked, this, [this](int index) {
    FPageView->lsbToc()->setCurrentRow(index);
    FPageView->ScrollToHeading(index);
  });
  TPageView* view = FPageView.get();
  FEditor->SetHeadingScan([view](const std::string& text) { return view->ScanHeadings(text); });
}

void TfrmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  FActions->SetShortcutsActive(isActiveWindow());
  if (isActiveWindow() && FIsFirstActive) FirstActivation();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Without a window manager the window may never be activated; the first activation's work
  // must run all the same.
  QTimer::singleShot(0, this, [this] {
    if (FIsFirstActive) FirstActivation();
  });
}

void TfrmMain::FirstActivation() {
  FIsFirstActive = false;
  SetCaptions();
  LoadPlugins();
  // A wiki named at start takes the place of the last one, which stays the way back when the
  // named one cannot be opened.
  if (!FirstWikiPath(FStartupFiles).isEmpty()) {
    OpenDroppedFiles(FStartupFiles);
    if (FSession.IsOpen()) return;
  }
  std::string last;
  try {
    last = FSettings.LastOpenWiki();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  if (!last.empty()) OpenWiki(Q(last));
  ShowWelcomeIfNoWiki();
}

void TfrmMain::LoadPlugins() {
  try {
    FSession.LoadPlugins((FAppFolder + QStringLiteral("plugin")).toStdString());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (FClosed) {
    event->accept();
    return;
  }
  if (!MayCloseWithEditorText(*this)) {
    event->ignore();
    return;
  }
  setAcceptDrops(false);
  // Saved or kept above: its own closing must not save or ask again, and it goes whatever fails below.
  disconnect(FEditor, &TfrmEditor::closing, this, &TfrmMain::WriteContent);
  FEditor->close();
  try {
    FSession.WriteLastOpenPage();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  try {
    StoreSettings();
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  FClosed = true;
  event->accept();
}

void TfrmMain::WriteEditorText(bool closing) {
  TDocument* page = FSession.CurrentPage();
  if (!page || !FEditor->Modified()) return;
  const std::string text = FEditor->Content().toStdString();
  try {
    if (FRecovery->Save(text) == TSaveResult::NeedsConfirmation) {
      const QString question =
          CaptionText(kContentEmpty, {}) + QStringLiteral("\r\n") + CaptionText(kConfirmSave, page->Title());
      if (ShowConfirmMessage(question, this) != QMessageBox::Yes) {
        FEditor->SetContent(Q(page->Content()));
        return;
      }
      FRecovery->Save(text, true);
    }
    FEditor->SetModified(false);
  } catch (const EWikiGone& e) {
    if (!(closing && e.Declined)) ShowErrorMessage(e, this);
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
}

void TfrmMain::ReloadContent() {
  FPageView->ReloadContent();
  // A new language or design shows on the welcome page too.
  ShowWelcomeIfNoWiki();
}

void TfrmMain::ShowCurrentPage() {
  ReloadContent();
  if (TDocument* page = FSession.CurrentPage()) {
    try {
      FEditor->SetContent(Q(page->Content()));
    } catch (const std::exception& e) {
      ShowErrorMessage(e, this);
    }
  } else {
    // After the last page was deleted, as after opening a wiki without pages.
    FEditor->SetContent(QString());
  }
  UpdateEditorReadOnly();
}

void TfrmMain::UpdateEditorReadOnly() {
  const TDocument* page = FSession.CurrentPage();
  FEditor->SetReadOnly(!page || page->ReadOnly());
}

void TfrmMain::SwitchToPage(int index) {
  WriteContent();
  FSession.SetCurrentIndex(index);
  FEvents->Settle();
  RunPendingFind();
}

void TfrmMain::SessionChanged(TWikiChanges changes) {
  if (changes.testFlag(TWikiChange::CurrentPage))
    ShowCurrentPage();
  else if (changes.testFlag(TWikiChange::Settings))
    ReloadContent();
  UpdateActions();
}

void TfrmMain::SelectPageByIndex(int index) { FTitleList->ClickRow(index); }

void TfrmMain::SelectPageByTitle(const std::string& title) {
  SelectPageByIndex(FSession.IndexOfTitle(title));
}

void TfrmMain::OpenPageLink(const QString& href) {
  try {
    SelectPageByTitle(TPageLink::Decode(href.toStdString()));
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
}

void TfrmMain::actEditPageExecute() {
  if (!FSession.CurrentPage()) return;
  FEditor->show();
  FEditor->raise();
  FEditor->activateWindow();
}

void TfrmMain::SyncNotationCombo() {
  if (const TDocument* page = FSession.CurrentPage())
    FNotationCombo->setCurrentIndex(IndexFromNotation(page->Notation()));
}

void TfrmMain::UpdateCaption() {
  QString caption = QStringLiteral("Brisko");
  const QString path = OpenedWikiPath();
  if (!path.isEmpty()) {
    if (!QFileInfo::exists(path)) ShowErrorMessage(QStringLiteral("file not found. [%1]").arg(path), this);
    caption = QFileInfo(path).fileName() + QStringLiteral(" - ") + caption;
  }
  const TDocument* page = FSession.CurrentPage();
  if (page) caption = Q(page->Title()) + QStringLiteral(" - ") + caption;
  setWindowTitle(caption);
  if (page && page->ReadOnly()) caption += QLatin1Char(' ') + Caption(captions::MainMessageTitleReadOnly);
  FEditor->setWindowTitle(caption);
}

void TfrmMain::UpdateActions() {
  TMainActions& a = *FActions;
  const bool open = FSession.IsOpen();
  a.actCreateNewPage->setEnabled(open);
  a.actImportFiles->setEnabled(open);
  a.actWikiSettings->setEnabled(open);
  FSearchTab->actReplaceInPages()->setEnabled(open);  // replace in pages
  const bool selected = FTitleList->SelectedRow() >= 0;
  for (QAction* action :
       {a.actEditPage, a.actDeletePage, a.actChangePageName, a.actPageInformation, a.actOpenRandomPage,
        a.actCopyPage, a.actSortPage, a.actSavePDF, a.actSavePng, a.actPrint, a.actExportFiles}) {
    action->setEnabled(selected);
  }
}

void TfrmMain::WikiMoved(const QString& oldPath) {
  const QString path = OpenedWikiPath();
  FRecentFiles->Replace(oldPath.toStdString(), path.toStdString());
  try {
    FSettings.SetLastOpenWiki(path.toStdString());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  brwMain()->SetVirtualHostNameToFolderMapping(QString::fromLatin1(scheme::kWikiHost),
                                               QFileInfo(path).absolutePath());
  UpdateCaption();
}

}  // namespace brisko
