#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <string>

#include "app/RecentFile.h"
#include "conversion/ResourceFolder.h"
#include "conversion/WikiConverter.h"
#include "storage/DocumentList.h"
#include "storage/Notation.h"
#include "storage/PageSearcher.h"

class QComboBox;
class QListWidget;
class QTabWidget;
class QTimer;
class QSplitter;

namespace brisko {

class TCustomBrowser;
class TDocument;
class TfrmEditor;
class TMainActions;
class TPageView;
class TSearchTab;

// The main window: owns the open wiki, its page list, the page view and the editor.
class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  const QString& AppFolder() const { return FAppFolder; }
  static QString GetCaption(const char* key, const char* builtInDefault);
  QString GetUserDataFolder() const;

  // Saves the editor's text into the current page (asking first when it would empty it).
  void WriteContent();
  void ReloadContent();
  std::unique_ptr<TWikiConverter> CreateWikiConverter(TNotation notation) const;
  TWikiConverter* GetWikiConverter() const;
  const THeaderItem* GetHeaderItem(int index) const;
  TResourceFolder* GetWikiDesign() const { return FDesign.get(); }
  TResourceFolder* GetTemplate() const { return FTemplate.get(); }
  const TWikiPlugins& GetWikiPlugins() const { return FWikiPlugins; }
  bool ShouldScrollToBottom() const;
  void SetShouldScrollToBottom(bool value);

  void OpenWiki(const QString& path);
  // Makes a new wiki at `path` and opens it (what the new-wiki dialog does after its choice).
  void CreateNewWiki(const QString& path);
  // Opens the first ".wiki" file of a drop; other files are ignored.
  void OpenDroppedFiles(const QList<QUrl>& urls);
  void SelectPageByTitle(const std::string& title);
  // Selects the page at `index` of the list as a click does.
  void SelectPageByIndex(int index);
  // Creates a page named `title` after the current one (what the page-name box does after its choice).
  void CreateNewPage(const std::string& title);

  // State seen by the page view, the search tab and tests.
  TDocument* CurrentDocument() const { return FCurrentDocument; }
  int CurrentIndex() const { return FCurrentIndex; }
  const TDocumentList& DocumentList() const { return FDocumentList; }
  const TPageList& PageList() const { return FPageList; }
  const QString& OpenedWikiPath() const { return FOpenedWikiPath; }
  TfrmEditor* Editor() const { return FEditor; }
  TPageView* PageView() const { return FPageView.get(); }
  TSearchTab* SearchTab() const { return FSearchTab.get(); }
  TMainActions* Actions() const { return FActions.get(); }
  const TRecentFile& RecentFiles() const { return FRecentFiles; }
  TCustomBrowser* brwMain() const;
  QListWidget* lsbTitle() const { return FTitleList; }
  QTabWidget* pgcSide() const { return FSide; }
  QTabWidget* pgcMain() const { return FMainTabs; }
  QComboBox* cmbNotation() const { return FNotationCombo; }
  QTimer* timListClick() const { return FListClickTimer; }

  void UpdateCaption();
  void UpdateActions();
  void UpdateEditorReadOnly();
  void SyncNotationCombo();
  void BuildRecentFileMenus();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildLayout();
  void ConnectSignals();
  void RestoreSettings();
  void StoreSettings();
  void BuildResourceMenus();
  void FirstActivation();
  void LeaveWiki();
  void LoadPageList();
  void SetCurrentIndex(int index);
  void ShowCurrentPage();
  void AddRecentFile(const QString& path);
  void LoadPlugins();
  void ClickPageList();
  void SwitchToSelectedPage();
  void OpenPageLink(const QString& href);
  void actCreateNewWikiExecute();
  void actOpenWikiExecute();
  void actCreateNewPageExecute();
  void actEditPageExecute();
  void cmbNotationChange(int index);
  void ClearRecentFiles();

  QString FAppFolder;
  TDocument* FCurrentDocument = nullptr;
  int FCurrentIndex = -1;
  std::unique_ptr<TResourceFolder> FDesign;
  TDocumentList FDocumentList;
  bool FIsFirstActive = true;
  QString FOpenedWikiPath;
  TPageList FPageList;
  TPageSearcher FPageSearcher;
  TRecentFile FRecentFiles{10};
  std::unique_ptr<TResourceFolder> FTemplate;
  TWikiPlugins FWikiPlugins;

  TfrmEditor* FEditor = nullptr;
  std::unique_ptr<TMainActions> FActions;
  std::unique_ptr<TPageView> FPageView;
  std::unique_ptr<TSearchTab> FSearchTab;
  QTabWidget* FSide = nullptr;
  QTabWidget* FMainTabs = nullptr;
  QListWidget* FTitleList = nullptr;
  QComboBox* FNotationCombo = nullptr;
  QSplitter* FSplitter = nullptr;
  QTimer* FListClickTimer = nullptr;
  bool FClosed = false;
};

}  // namespace brisko
