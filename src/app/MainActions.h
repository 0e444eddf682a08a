#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QComboBox;

namespace brisko {

// The main window's actions, menus and tool bar, with the built-in captions and shortcuts.
class TMainActions {
 public:
  // Builds everything on `window`; `notationCombo` goes at the end of the tool bar.
  TMainActions(QMainWindow* window, QComboBox* notationCombo);

  // Shortcuts fire only while the main window is active: they are taken away while it is not.
  void SetShortcutsActive(bool active);
  QList<QAction*> All() const;
  // The captions and hints of the actions and menus in the current language.
  void SetCaptions();

  QAction* actCreateNewWiki;
  QAction* actOpenWiki;
  QAction* actCreateNewPage;
  QAction* actEditPage;
  QAction* actChangePageName;
  QAction* actCopyPage;
  QAction* actPageInformation;
  QAction* actDeletePage;
  QAction* actSortPage;
  QAction* actOpenRandomPage;
  QAction* actSearchPage;
  QAction* actViewPages;
  QAction* actViewToc;
  QAction* actViewSearch;
  QAction* actCopyHtml;
  QAction* actSavePDF;
  QAction* actSavePng;
  QAction* actPrint;
  QAction* actExportFiles;
  QAction* actImportFiles;
  QAction* actImportPeer;
  QAction* actWikiSettings;
  QAction* actAbout;
  QAction* mniWikiExit;
  QAction* mniHiddenCtrlR;
  QAction* mniHiddenF5;
  QAction* mniHiddenCtrlShiftR;

  QMenu* mniWikiOpenRecent;
  QMenu* ppmFiles;
  QMenu* ppmTitle;
  QMenu* mniSettingsStyle;
  QMenu* mniSettingsDesign;
  QMenu* mniSettingsTemplate;
  QMenu* mniSettingsLanguage;
  QToolBar* tlbMain;

 private:
  struct TEntry {
    QAction* Action;
    const char* Key;
    bool HasHint;
  };
  QList<TEntry> FEntries;
  QList<QPair<QMenu*, const char*>> FMenus;
  QList<QAction*> FActions;
  QList<QKeySequence> FShortcuts;  // the tags of the actions
};

}  // namespace brisko
