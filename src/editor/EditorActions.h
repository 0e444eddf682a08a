#pragma once

#include <QKeySequence>
#include <QList>

class QAction;
class QColor;
class QMainWindow;
class QMenu;
class QToolBar;

namespace brisko {

// The editor window's actions with their captions, hints and shortcuts, and the main menu,
// the pop-up menu and the tool bar built on them.
class TEditorActions {
 public:
  explicit TEditorActions(QMainWindow* window);

  // The action shortcuts fire only while the editor is the active window; the second
  // shortcuts of the fold actions and Ctrl+W of the close item stay.
  void SetShortcutsActive(bool active);
  // Every shortcut the actions use, so the text component can leave these keys alone.
  QList<QKeySequence> AllShortcuts() const;
  // Captions of the current language, each with the present text as its default.
  void SetCaptions();
  // Icons drawn in `colour`, so that they read on light and dark backgrounds alike.
  void SetIconColour(const QColor& colour);

  QAction* actUndo;
  QAction* actRedo;
  QAction* actCut;
  QAction* actCopy;
  QAction* actPaste;
  QAction* actDelete;
  QAction* actFind;
  QAction* actFindNext;
  QAction* actFindPrevious;
  QAction* actRemoveFindMark;
  QAction* actReplace;
  QAction* actFoldNearest;
  QAction* actFoldAll;
  QAction* actUnfoldNearest;
  QAction* actUnfoldAll;
  QAction* actSettings;
  QAction* actHelpNotaion;
  QAction* mniPageClose;

  QMenu* mniPage;
  QMenu* mniEdit;
  QMenu* mniView;
  QMenu* mniTool;
  QMenu* mniToolMacro;
  QMenu* mniSettings;
  QMenu* mniHelp;
  QMenu* ppmEditor;
  QMenu* mniMacro;
  QToolBar* tlbMain;

 private:
  struct TEntry {
    QAction* Action;
    const char* Key;
    const char* IconName;
    QList<QKeySequence> Tag;     // switched with the window's activation
    QList<QKeySequence> Always;  // live whenever the window is
    bool HasHint;
  };
  QList<TEntry> FEntries;
  QList<QPair<QMenu*, const char*>> FMenus;
};

}  // namespace brisko
