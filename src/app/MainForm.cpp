#include "app/MainForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "app/BrowserScheme.h"
#include "app/CustomBrowser.h"
#include "app/MainActions.h"
#include "app/MessageBoxes.h"
#include "app/PageView.h"
#include "app/SearchTab.h"
#include "app/WikiOpenMessage.h"
#include "conversion/PageRenderer.h"
#include "editor/EditorForm.h"
#include "storage/Document.h"
#include "storage/PageCommands.h"
#include "storage/WikiFile.h"
#include "storage/WikiSettings.h"
#include "ui/language/Caption.h"

namespace brisko {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString Message(const TCaptionText& caption, const QString& path) {
  return Q(FormatCaption(GetCaption(caption.Key, caption.Text), path.toStdString()));
}

// Resources lie beside the program, or in ../share/brisko once installed.
QString FindAppFolder() {
  const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  if (QFileInfo::exists(beside + QStringLiteral("template"))) return beside;
  const QString installed = QDir::cleanPath(beside + QStringLiteral("../share/brisko")) + QLatin1Char('/');
  return QFileInfo::exists(installed) ? installed : beside;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), FAppFolder(FindAppFolder()) {
  setObjectName(QStringLiteral("frmMain"));
  try {
    TSettings::OpenDefault();
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  FEditor = new TfrmEditor(this);
  FPageView = std::make_unique<TPageView>(*this);
  FSearchTab = std::make_unique<TSearchTab>(*this, FPageSearcher);
  BuildLayout();
  FActions = std::make_unique<TMainActions>(this, FNotationCombo);
  FPageView->AttachCopyHtmlAction(FActions->actCopyHtml);
  ConnectSignals();
  RestoreSettings();
  FPageView->ClearView();
  UpdateActions();
  setAcceptDrops(true);
  UpdateCaption();
}

TfrmMain::~TfrmMain() {
  // The views go before the records they show.
  FPageView.reset();
  TDataBaseCommon::Connection().Close();
  TSettings::Close();
}

QString TfrmMain::GetCaption(const char* key, const char* builtInDefault) {
  return Q(brisko::GetCaption(key, builtInDefault));
}

QString TfrmMain::GetUserDataFolder() const {
  return Q((TSettings::GetSettingsDirectory("Ostrel", "Brisko") / "WebView2").string());
}

TCustomBrowser* TfrmMain::brwMain() const { return FPageView->brwMain(); }

void TfrmMain::BuildLayout() {
  FTitleList = new QListWidget;
  FTitleList->setObjectName(QStringLiteral("lsbTitle"));
  FTitleList->setContextMenuPolicy(Qt::CustomContextMenu);
  FNotationCombo = new QComboBox;
  FNotationCombo->setObjectName(QStringLiteral("cmbNotation"));
  FNotationCombo->addItems({GetCaption("Notation.Markdown", "Markdown風"), GetCaption("Notation.Pukiwiki", "PukiWiki風"),
                            GetCaption("Notation.Text", "Text")});
  FNotationCombo->setCurrentIndex(0);

  FSide = new QTabWidget;
  FSide->setObjectName(QStringLiteral("pgcSide"));
  FSide->addTab(FTitleList, GetCaption("Main.Side.Tab.Page", "ページ"));
  FSide->addTab(FPageView->lsbToc(), GetCaption("Main.Side.Tab.Toc", "目次"));
  FSide->addTab(FSearchTab->tbsSearch(), GetCaption("Main.Side.Tab.Search", "検索"));

  FMainTabs = new QTabWidget;
  FMainTabs->setObjectName(QStringLiteral("pgcMain"));
  FMainTabs->setTabPosition(QTabWidget::South);
  FMainTabs->addTab(FPageView->brwMain(), GetCaption("Main.View.Tab.View", "View"));
  FMainTabs->addTab(FPageView->tbsSource(), GetCaption("Main.View.Tab.Html", "HTML"));

  FSplitter = new QSplitter;
  FSplitter->addWidget(FSide);
  FSplitter->addWidget(FMainTabs);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setChildrenCollapsible(false);
  setCentralWidget(FSplitter);

  FListClickTimer = new QTimer(this);
  FListClickTimer->setObjectName(QStringLiteral("timListClick"));
  FListClickTimer->setSingleShot(true);
  FListClickTimer->setInterval(1);
}

void TfrmMain::ConnectSignals() {
  TMainActions& a = *FActions;
  connect(a.actCreateNewWiki, &QAction::triggered, this, &TfrmMain::actCreateNewWikiExecute);
  connect(a.actOpenWiki, &QAction::triggered, this, &TfrmMain::actOpenWikiExecute);
  connect(a.actCreateNewPage, &QAction::triggered, this, &TfrmMain::actCreateNewPageExecute);
  connect(a.actEditPage, &QAction::triggered, this, &TfrmMain::actEditPageExecute);
  connect(a.actSearchPage, &QAction::triggered, FSearchTab.get(), &TSearchTab::actSearchPageExecute);
  connect(a.actViewPages, &QAction::triggered, this, [this] { FSide->setCurrentIndex(0); });
  connect(a.actViewToc, &QAction::triggered, this, [this] { FSide->setCurrentIndex(1); });
  connect(a.actViewSearch, &QAction::triggered, this, [this] { FSide->setCurrentIndex(2); });
  connect(a.mniHiddenCtrlR, &QAction::triggered, this, [this] {
    if (!brwMain()->IsGeneratedPage()) brwMain()->reload();
  });

  connect(FTitleList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { ClickPageList(); });
  connect(FTitleList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { actEditPageExecute(); });
  connect(FTitleList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QListWidgetItem* item = FTitleList->itemAt(at)) {
      FTitleList->setCurrentItem(item);
      ClickPageList();
    }
    FActions->ppmTitle->popup(FTitleList->viewport()->mapToGlobal(at));
  });
  connect(FListClickTimer, &QTimer::timeout, this, &TfrmMain::SwitchToSelectedPage);
  connect(FNotationCombo, &QComboBox::activated, this, &TfrmMain::cmbNotationChange);

  TCustomBrowser* browser = brwMain();
  connect(browser, &TCustomBrowser::pageLinkClicked, this, &TfrmMain::OpenPageLink);
  connect(browser, &TCustomBrowser::wikiFileRequested, this, &TfrmMain::OpenWiki);
  connect(browser, &TCustomBrowser::errorOccurred, this, [this](const QString& text) { ShowErrorMessage(text, this); });

  connect(FEditor, &TfrmEditor::contentChanged, this, [this] {
    if (TWikiSettings::ScrollToBottom() && FEditor->CaretOnLastLine()) FPageView->SetShouldScrollToBottom(true);
    FPageView->RestartHtmlUpdate();
  });
  connect(FEditor, &TfrmEditor::closing, this, &TfrmMain::WriteContent);
  connect(FEditor, &TfrmEditor::tocClicked, FPageView.get(), &TPageView::ScrollToHeading);
}

void TfrmMain::RestoreSettings() {
  try {
    move(TWikiSettings::FormMainLeft(), TWikiSettings::FormMainTop());
    resize(TWikiSettings::FormMainWidth(), TWikiSettings::FormMainHeight());
    const int side = TWikiSettings::PageListWidth();
    FSplitter->setSizes({side, std::max(100, width() - side)});
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  try {
    FTemplate = std::make_unique<TResourceFolder>(FAppFolder.toStdString(), "template", "default");
    FTemplate->SetCurrentName(TWikiSettings::Template());
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  try {
    FDesign = std::make_unique<TResourceFolder>(FAppFolder.toStdString(), "css", "light");
    FDesign->SetCurrentName(TWikiSettings::Design());
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  BuildResourceMenus();
  try {
    // Add puts each at the top; the stored order is most recent first.
    const std::vector<std::string> stored = TWikiSettings::RecentFiles();
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) FRecentFiles.Add(*it);
    FSearchTab->RestoreSettings();
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  BuildRecentFileMenus();
}

void TfrmMain::BuildResourceMenus() {
  auto build = [this](QMenu* menu, TResourceFolder* folders) {
    menu->clear();
    if (!folders) return;
    auto* group = new QActionGroup(menu);
    for (const std::string& name : folders->Folders()) {
      QAction* item = menu->addAction(Q(name));
      item->setCheckable(true);
      item->setChecked(name == folders->CurrentName());
      group->addAction(item);
      connect(item, &QAction::triggered, this, [this, folders, name] {
        WriteContent();
        folders->SetCurrentName(name);
        ReloadContent();
      });
    }
  };
  build(FActions->mniSettingsTemplate, FTemplate.get());
  build(FActions->mniSettingsDesign, FDesign.get());
}

void TfrmMain::StoreSettings() {
  TWikiSettings::SetFormMainHeight(height());
  TWikiSettings::SetFormMainLeft(x());
  TWikiSettings::SetFormMainTop(y());
  TWikiSettings::SetFormMainWidth(width());
  TWikiSettings::SetLastOpenWiki(FOpenedWikiPath.toStdString());
  TWikiSettings::SetPageListWidth(FSide->width());
  if (FTemplate) TWikiSettings::SetTemplate(FTemplate->CurrentName());
  if (FDesign) TWikiSettings::SetDesign(FDesign->CurrentName());
  TWikiSettings::SetRecentFiles(FRecentFiles.Files());
  FSearchTab->StoreSettings();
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
  LoadPlugins();
  FCurrentIndex = -1;
  std::string last;
  try {
    last = TWikiSettings::LastOpenWiki();
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  if (!last.empty()) OpenWiki(Q(last));
}

void TfrmMain::LoadPlugins() {
  FWikiPlugins.clear();
  try {
    FWikiPlugins = brisko::LoadPlugins((FAppFolder + QStringLiteral("plugin")).toStdString());
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (FClosed) {
    event->accept();
    return;
  }
  setAcceptDrops(false);
  try {
    if (FCurrentDocument) TDocument::SetLastOpenPage(FCurrentDocument->Title());
    StoreSettings();
    FEditor->close();
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  FClosed = true;
  event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  OpenDroppedFiles(event->mimeData()->urls());
}

void TfrmMain::OpenDroppedFiles(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    const QString path = url.toLocalFile();
    if (path.right(5).toLower() == QLatin1String(".wiki")) {
      OpenWiki(path);
      return;
    }
  }
}

void TfrmMain::WriteContent() {
  if (!FCurrentDocument || !FEditor->Modified()) return;
  const std::string text = FEditor->Content().toStdString();
  try {
    auto trimmedEmpty = [](const std::string& s) { return s.find_first_not_of(" \t\r\n\f\v") == std::string::npos; };
    if (trimmedEmpty(text) && !trimmedEmpty(FCurrentDocument->Content())) {
      const QString question = GetCaption("Main.Message.ContentEmpty", "内容が空です。") + QStringLiteral("\r\n") +
                               Q(FormatCaption(brisko::GetCaption("Main.Message.ConfirmSave", "%sを上書きしますか？"),
                                               FCurrentDocument->Title()));
      if (ShowConfirmMessage(question, this) != QMessageBox::Yes) {
        FEditor->SetContent(Q(FCurrentDocument->Content()));
        return;
      }
    }
    TDocument* page = FCurrentDocument;
    TDataBaseCommon::Transaction([&] {
      page->SetContent(text);
      page->Update();
    });
    FEditor->SetModified(false);
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
}

void TfrmMain::ReloadContent() { FPageView->ReloadContent(); }

std::unique_ptr<TWikiConverter> TfrmMain::CreateWikiConverter(TNotation notation) const {
  return FPageView->Renderer().CreateWikiConverter(notation, true);
}

TWikiConverter* TfrmMain::GetWikiConverter() const { return FPageView->Renderer().Converter(); }

const THeaderItem* TfrmMain::GetHeaderItem(int index) const {
  const TWikiConverter* converter = GetWikiConverter();
  if (!converter || index < 0) return nullptr;
  const auto& headings = converter->Header().HeaderList();
  return index < static_cast<int>(headings.size()) ? &headings[static_cast<std::size_t>(index)] : nullptr;
}

bool TfrmMain::ShouldScrollToBottom() const { return FPageView->ShouldScrollToBottom(); }

void TfrmMain::SetShouldScrollToBottom(bool value) { FPageView->SetShouldScrollToBottom(value); }

void TfrmMain::LeaveWiki() {
  if (FCurrentDocument) {
    WriteContent();
    try {
      TDocument::SetLastOpenPage(FCurrentDocument->Title());
    } catch (const std::exception& e) {
      ShowErrorMessage(Q(e.what()), this);
    }
  }
  FOpenedWikiPath.clear();
  FCurrentDocument = nullptr;
  FDocumentList.Clear();
  FPageList.clear();
  SetCurrentIndex(-1);
  FTitleList->clear();
  FPageView->lsbToc()->clear();
  FSearchTab->Clear();
  FEditor->lsbToc()->clear();
  FPageView->ClearView();
  FEditor->SetContent(QString());
  brwMain()->SetVirtualHostNameToFolderMapping(QString::fromLatin1(scheme::kWikiHost), QString());
}

void TfrmMain::OpenWiki(const QString& path) {
  if (!QFileInfo::exists(path)) {
    ShowErrorMessage(Message(kFileNotFound, path), this);
    return;
  }
  LeaveWiki();
  TDataBaseCommon::Connection().Close();
  try {
    OpenWikiFile(path.toStdString());
    try {
      LoadPageList();
      FOpenedWikiPath = path;
      brwMain()->SetVirtualHostNameToFolderMapping(QString::fromLatin1(scheme::kWikiHost),
                                                   QFileInfo(path).absolutePath());
      const std::string lastPage = TDocument::LastOpenPage();
      AddRecentFile(path);
      if (!FDocumentList.empty()) {
        const int index = FDocumentList.IndexOfTitle(lastPage);
        SetCurrentIndex(index < 0 ? 0 : index);
        ShowCurrentPage();
      }
    } catch (const std::exception&) {
      ShowErrorMessage(Message(kErrorOccurredWhileLoading, path), this);
      // Nothing of the half-opened wiki is written back.
      FCurrentDocument = nullptr;
      LeaveWiki();
      TDataBaseCommon::Connection().Close();
    }
  } catch (const EWikiOpenError& e) {
    ShowErrorMessage(Message(WikiOpenMessage(e), path), this);
  }
  UpdateCaption();
  UpdateActions();
}

void TfrmMain::CreateNewWiki(const QString& path) {
  if (QFileInfo::exists(path)) {
    ShowErrorMessage(Message(kWikiAlreadyExists, path), this);
    return;
  }
  LeaveWiki();
  try {
    TDocument().Make(path.toStdString());
  } catch (const std::exception& e) {
    TDataBaseCommon::Connection().Close();
    ShowErrorMessage(Q(e.what()), this);
    UpdateCaption();
    UpdateActions();
    return;
  }
  TDataBaseCommon::Connection().Close();
  OpenWiki(path);
}

void TfrmMain::actCreateNewWikiExecute() {
  QFileDialog dialog(this, GetCaption("Dialog.NewWiki.Title", "新Wiki作成"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(GetCaption("Dialog.NewWiki.Filter", "Wikiファイル (*.wiki)"));
  dialog.setDefaultSuffix(QStringLiteral("wiki"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  CreateNewWiki(dialog.selectedFiles().first());
}

void TfrmMain::actOpenWikiExecute() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                    GetCaption("Dialog.OpenWiki.Filter", "Wikiファイル (*.wiki)"));
  if (!path.isEmpty()) OpenWiki(path);
}

void TfrmMain::AddRecentFile(const QString& path) {
  FRecentFiles.Add(path.toStdString());
  BuildRecentFileMenus();
}

void TfrmMain::BuildRecentFileMenus() {
  QMenu* popup = FActions->ppmFiles;
  QMenu* menu = FActions->mniWikiOpenRecent;
  // An item may be rebuilding its own menu from its handler: it goes once the handler returns.
  for (QMenu* target : {popup, menu}) {
    for (QAction* item : target->actions()) {
      target->removeAction(item);
      item->deleteLater();
    }
  }
  const std::vector<std::string>& files = FRecentFiles.Files();
  for (std::size_t i = 0; i < files.size(); ++i) {
    QString caption = Q(files[i]);
    caption.replace(QLatin1String("&"), QLatin1String("&&"));
    const QString path = Q(files[i]);
    for (QMenu* target : {popup, menu}) {
      QAction* item = target->addAction(caption);
      item->setObjectName((target == popup ? QStringLiteral("mniOpenRecent") : QStringLiteral("mniWikiOpenRecent")) +
                          QString::number(i));
      item->setData(static_cast<int>(i));
      connect(item, &QAction::triggered, this, [this, path] { OpenWiki(path); });
    }
  }
  menu->addSeparator();
  QAction* clear = menu->addAction(GetCaption("Main.Menu.Wiki.ClearOpenRecent", "最近使ったWikiのクリア(&C)..."));
  connect(clear, &QAction::triggered, this, &TfrmMain::ClearRecentFiles);
}

void TfrmMain::ClearRecentFiles() {
  if (ShowConfirmMessage(GetCaption("Main.Message.ClearOpenRecent", "最近使ったWikiをクリアします。"), this) !=
      QMessageBox::Yes) {
    return;
  }
  FRecentFiles.Clear();
  BuildRecentFileMenus();
}

void TfrmMain::LoadPageList() {
  const std::int32_t rememberedId = FCurrentDocument ? FCurrentDocument->Id() : -1;
  SetCurrentIndex(-1);
  FCurrentDocument = nullptr;
  FDocumentList.Clear();
  FPageList.clear();
  FDocumentList = TDocument::AllOrderBySortOrder();
  FTitleList->setUpdatesEnabled(false);
  FTitleList->clear();
  for (const auto& page : FDocumentList) {
    FTitleList->addItem(Q(page->Title()));
    FPageList.emplace(page->Title(), PageLinkOf(page->Title()));
    if (page->Id() == rememberedId) FCurrentDocument = page.get();
  }
  FTitleList->setUpdatesEnabled(true);
  SetCurrentIndex(FCurrentDocument ? FDocumentList.IndexOfId(rememberedId) : -1);
}

void TfrmMain::SetCurrentIndex(int index) {
  FCurrentIndex = index;
  FTitleList->setCurrentRow(index);
  if (index < 0) FTitleList->clearSelection();
}

void TfrmMain::ShowCurrentPage() {
  FCurrentDocument = FCurrentIndex >= 0 ? &FDocumentList[static_cast<std::size_t>(FCurrentIndex)] : nullptr;
  ReloadContent();
  if (FCurrentIndex == -1) return;
  try {
    FEditor->SetContent(Q(FCurrentDocument->Content()));
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  UpdateEditorReadOnly();
}

void TfrmMain::UpdateEditorReadOnly() {
  FEditor->SetReadOnly(!FCurrentDocument || FCurrentDocument->ReadOnly());
}

void TfrmMain::ClickPageList() {
  UpdateActions();
  const int selected = FTitleList->currentRow();
  if (selected < 0 || FTitleList->selectedItems().isEmpty()) return;
  if (selected != FCurrentIndex) FListClickTimer->start();
}

void TfrmMain::SwitchToSelectedPage() {
  FListClickTimer->stop();
  WriteContent();
  FCurrentIndex = FTitleList->currentRow();
  ShowCurrentPage();
}

void TfrmMain::SelectPageByIndex(int index) {
  if (index < 0 || index >= FTitleList->count()) return;
  FTitleList->setCurrentRow(index);
  ClickPageList();
}

void TfrmMain::SelectPageByTitle(const std::string& title) { SelectPageByIndex(FDocumentList.IndexOfTitle(title)); }

void TfrmMain::OpenPageLink(const QString& href) {
  try {
    SelectPageByTitle(DecodePageLink(href.toStdString()));
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
}

void TfrmMain::actCreateNewPageExecute() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, GetCaption("Dialog.CreateNewPage.Title", "ページ作成"),
                                             GetCaption("Dialog.CreateNewPage.Caption", "ページ名"), QLineEdit::Normal,
                                             QString(), &ok);
  if (!ok || name.isEmpty()) return;
  CreateNewPage(name.toStdString());
}

void TfrmMain::CreateNewPage(const std::string& title) {
  if (FDocumentList.ContainsTitle(title)) {
    ShowErrorMessage(Q(FormatCaption(brisko::GetCaption(kPageAlreadyExistsKey, kPageAlreadyExistsText), title)), this);
    return;
  }
  WriteContent();
  try {
    const int index = TPageCommands::CreatePage(FDocumentList, FCurrentIndex, title,
                                                NotationFromIndex(FNotationCombo->currentIndex()));
    FCurrentDocument = &FDocumentList[static_cast<std::size_t>(index)];
    LoadPageList();
    ShowCurrentPage();
    UpdateActions();
    actEditPageExecute();
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
}

void TfrmMain::actEditPageExecute() {
  if (!FCurrentDocument) return;
  FEditor->show();
  FEditor->raise();
  FEditor->activateWindow();
}

void TfrmMain::cmbNotationChange(int index) {
  const TNotation notation = NotationFromIndex(index);
  if (!FCurrentDocument || FCurrentDocument->Notation() == notation) return;
  WriteContent();
  try {
    TDocument* page = FCurrentDocument;
    TDataBaseCommon::Transaction([&] { TPageCommands::SetNotation(*page, notation); });
  } catch (const std::exception& e) {
    ShowErrorMessage(Q(e.what()), this);
  }
  SyncNotationCombo();
  ReloadContent();
}

void TfrmMain::SyncNotationCombo() {
  if (FCurrentDocument) FNotationCombo->setCurrentIndex(IndexFromNotation(FCurrentDocument->Notation()));
}

void TfrmMain::UpdateCaption() {
  QString caption = QStringLiteral("Brisko");
  if (!FOpenedWikiPath.isEmpty()) {
    if (!QFileInfo::exists(FOpenedWikiPath)) {
      ShowErrorMessage(QStringLiteral("file not found. [%1]").arg(FOpenedWikiPath), this);
    }
    caption = QFileInfo(FOpenedWikiPath).fileName() + QStringLiteral(" - ") + caption;
  }
  if (FCurrentDocument) caption = Q(FCurrentDocument->Title()) + QStringLiteral(" - ") + caption;
  setWindowTitle(caption);
  if (FCurrentDocument && FCurrentDocument->ReadOnly()) {
    caption += QLatin1Char(' ') + GetCaption("Main.Message.TitleReadOnly", "(読み取り専用)");
  }
  FEditor->setWindowTitle(caption);
}

void TfrmMain::UpdateActions() {
  TMainActions& a = *FActions;
  const bool open = TDataBaseCommon::Connection().IsOpen();
  a.actCreateNewPage->setEnabled(open);
  a.actImportFiles->setEnabled(open);
  const bool selected = !FTitleList->selectedItems().isEmpty();
  for (QAction* action : {a.actEditPage, a.actDeletePage, a.actChangePageName, a.actPageInformation,
                          a.actOpenRandomPage, a.actCopyPage, a.actSortPage, a.actSavePDF, a.actSavePng, a.actPrint,
                          a.actExportFiles}) {
    action->setEnabled(selected);
  }
}

}  // namespace brisko
