#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "app/MainWindowPort.h"
#include "app/WikiEvents.h"
#include "conversion/WikiConverter.h"
#include "storage/Notation.h"
#include "storage/WikiSettings.h"
#include "wiki/RecentFile.h"
#include "wiki/ResourceFolder.h"
#include "wiki/WikiSession.h"

class QAction;
class QComboBox;
class QTranslator;
class QTabWidget;
class QTimer;
class QSplitter;

namespace brisko {

class TfrmNotation;

struct TCaptionKey;
class TAttachmentCommands;  // attachments
class TCustomBrowser;
class TDocument;
class TfrmEditor;
class TLanguage;
class TJournalCommands;
class TLinkCommands;
class TMainActions;
class TPageListModel;
class TPageListView;
class TPageView;
class TRecentFileMenus;
class TRecoveryController;
class TSearchTab;
class TSyncCommands;

// The main window: wires the open wiki (the session) to the page list, the page view, the
// search tab and the editor.
class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  // `settings` is the application's store, made by the program's start; the window opens it and
  // closes it again.
  explicit TfrmMain(TWikiSettings& settings, QWidget* parent = nullptr);
  // With a store of its own, for a window shown without the program around it (the tests).
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  TfrmNotation* Notation() const { return FNotation; }
  QString GetUserDataFolder() const;

  // Saves the editor's text into the current page (asking first when it would empty it).
  void WriteContent() { WriteEditorText(false); }
  // The same as the window closes: the question to close that follows says the text was not
  // saved, so a save refused after the offer for a gone wiki file was declined is not told again.
  void WriteContentOnClosing() { WriteEditorText(true); }
  void ReloadContent();

  void OpenWiki(const QString& path);
  // Makes a new wiki at `path` and opens it (what the new-wiki dialog does after its choice).
  void CreateNewWiki(const QString& path);
  // Opens the first ".wiki" file of a drop; other files are ignored.
  void OpenDroppedFiles(const QList<QUrl>& urls);
  // Files named on the command line; the first ".wiki" among them opens at start instead of
  // the last wiki.
  void SetStartupFiles(const QList<QUrl>& urls);
  static QString FirstWikiPath(const QList<QUrl>& urls);
  void SelectPageByTitle(const std::string& title);
  // Selects the page at `index` of the list as a click does.
  void SelectPageByIndex(int index);
  // Creates a page named `title` after the current one (what the page-name box does after its choice).
  void CreateNewPage(const std::string& title);

  TWikiSession& Session() { return FSession; }
  TWikiEvents& Events() { return *FEvents; }
  TWikiSettings& Settings() { return FSettings; }
  TDocument* CurrentDocument() const { return FSession.CurrentPage(); }
  int CurrentIndex() const { return FSession.CurrentIndex(); }
  const TDocumentList& DocumentList() const { return FSession.Pages(); }
  const TPageList& PageList() const { return FSession.LinkMap(); }
  QString OpenedWikiPath() const;
  TfrmEditor* Editor() const { return FEditor; }
  TPageView* PageView() const { return FPageView.get(); }
  TSearchTab* SearchTab() const { return FSearchTab.get(); }
  TMainActions* Actions() const { return FActions.get(); }
  TRecoveryController* Recovery() const { return FRecovery.get(); }
  TLinkCommands* Links() const { return FLinks; }
  const TRecentFile& RecentFiles() const;
  TCustomBrowser* brwMain() const;
  TPageListView* lsbTitle() const { return FTitleList; }
  QTabWidget* pgcSide() const { return FSide; }
  QTabWidget* pgcMain() const { return FMainTabs; }
  QComboBox* cmbNotation() const { return FNotationCombo; }

  // The captions of this window's controls in the current language.
  void SetCaptions();

  // Page templates and the journal (JournalCommands.cpp).
  TJournalCommands* Journal() const { return FJournal; }

  // Attachments: the current page's files and links to them in the view (AttachmentCommands.cpp).
  TAttachmentCommands* AttachmentCommands() const { return FAttachmentCommands; }
  // End of attachments.

  // Backups, the check on open and merging copies (SyncCommands.cpp).
  TSyncCommands* Sync() const { return FSync; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What the helpers see of the window (MainWindowPort.cpp).
  class TPort;
  std::unique_ptr<IMainWindow> MakePort();

  TfrmMain(std::unique_ptr<TWikiSettings> own, TWikiSettings* settings, QWidget* parent);
  // The one refresh after a command: the page shown and the actions follow the session.
  void SessionChanged(TWikiChanges changes);
  void WriteEditorText(bool closing);
  void UpdateCaption();
  void UpdateActions();
  void UpdateEditorReadOnly();
  void SyncNotationCombo();
  // The open wiki was moved from `oldPath` to the session's path: the recent files (the new path
  // in the old one's place), the stored last wiki, the page folder of the view and the title bar follow.
  void WikiMoved(const QString& oldPath);
  void BuildLayout();
  void ConnectSignals();
  void RestoreSettings();
  void StoreSettings();
  void BuildResourceMenus();
  // Appearance (MainAppearance.cpp).
  void LoadLanguage();
  QString LanguageTag() const;
  void ApplyQtLanguage();
  void BuildStyleMenu();
  void BuildLanguageMenu();
  void ChooseLanguage(const std::string& id, QAction* item);
  void ApplyStyleColors();
  void FirstActivation();
  void LeaveWiki();
  // While no wiki is open the view greets the user with what to do first.
  void ShowWelcomeIfNoWiki();
  void WelcomeActionRequested(const QString& action);
  void OpenSampleWiki();
  void ShowOpenedWiki(const QString& path);
  void ShowCurrentPage();
  void SwitchToPage(int index);
  void LoadPlugins();
  void OpenPageLink(const QString& href);
  void actCreateNewWikiExecute();
  void actOpenWikiExecute();
  void actCreateNewPageExecute();
  void actEditPageExecute();
  void cmbNotationChange(int index);
  // Page commands (MainPageCommands.cpp).
  void actChangePageNameExecute();
  void actCopyPageExecute();
  void actDeletePageExecute();
  void actPageInformationExecute();
  void actSortPageExecute();
  void actOpenRandomPageExecute();
  void actWikiSettingsExecute();
  void actAboutExecute();
  // Import and export (MainIoCommands.cpp).
  void actImportFilesExecute();
  void actImportPeerExecute();
  void actExportFilesExecute();
  void lsbTitleDragDrop(int source, int target);
  // The name typed into the page-name box, or none for Cancel, an empty name or a taken one.
  std::optional<std::string> AskPageName(const TCaptionKey& title, const TCaptionKey& prompt,
                                         const QString& value);
  // Shows a page made by create or copy and opens the editor on it.
  void ShowNewPage();
  // Opens a page found by the search tab; `word` is then found in the editor.
  void OpenSearchResult(int index, const QString& word, bool matchCase, bool regex);
  void RunPendingFind();

  TfrmNotation* FNotation = nullptr;
  std::unique_ptr<TWikiSettings> FOwnSettings;
  TWikiSettings& FSettings;
  QString FAppFolder;
  std::unique_ptr<TLanguage> FLanguage;
  QTranslator* FQtTranslator = nullptr;
  QString FStyle;
  TWikiSession FSession;
  std::unique_ptr<TWikiEvents> FEvents;
  std::unique_ptr<IMainWindow> FPort;
  std::unique_ptr<TResourceFolder> FDesign;
  std::unique_ptr<TResourceFolder> FTemplate;
  bool FIsFirstActive = true;
  QList<QUrl> FStartupFiles;

  TfrmEditor* FEditor = nullptr;
  std::unique_ptr<TMainActions> FActions;
  std::unique_ptr<TPageView> FPageView;
  std::unique_ptr<TSearchTab> FSearchTab;
  TPageListModel* FPageListModel = nullptr;
  TRecentFileMenus* FRecentFiles = nullptr;
  TLinkCommands* FLinks = nullptr;
  TJournalCommands* FJournal = nullptr;
  // Attachments.
  TAttachmentCommands* FAttachmentCommands = nullptr;
  // End of attachments.
  TSyncCommands* FSync = nullptr;
  QTabWidget* FSide = nullptr;
  QTabWidget* FMainTabs = nullptr;
  TPageListView* FTitleList = nullptr;
  QComboBox* FNotationCombo = nullptr;
  QSplitter* FSplitter = nullptr;
  bool FClosed = false;
  // A search word the editor finds once the clicked result's page is shown.
  struct TPendingFind {
    QString Word;
    bool MatchCase = false;
    bool Regex = false;
  };
  std::optional<TPendingFind> FPendingFind;
  // Declared after the session, which it uses until it goes.
  std::unique_ptr<TRecoveryController> FRecovery;
};

}  // namespace brisko
