#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "macros/MacroItems.h"
#include "macros/MacroMenu.h"
#include "macros/MacroShortcuts.h"
#include "storage/Notation.h"

class QAction;
class QMenu;
class QWidget;

namespace brisko::macros {

// The two macro menus of the editor window ("Tools > Macro" and the pop-up menu's "Macro"),
// filled from the macro folder. A macro has one action shown in both menus, so its shortcut
// is one key binding that both items display.
class TMacroMenus : public QObject {
  Q_OBJECT

 public:
  TMacroMenus(QMenu* toolMenu, QMenu* popupMenu, QObject* parent = nullptr);

  // Loads the folder's macros and its "ShortCut.txt" once and builds both menus. Returns the
  // message of a missing folder (the menus then stay empty), else an empty string.
  std::string Load(const std::string& folder);
  // A macro item is enabled when its macro supports the notation and the page is not read-only.
  void SetEnabled(TNotation notation, bool readOnly);
  // Gives every macro action the shortcut of "ShortCut.txt", else the macro's own.
  void SetShortcuts();
  // Every key combination a macro item answers to.
  QList<QKeySequence> Shortcuts() const;

  const TMacro* Macro(int tag) const { return menu_.Macro(tag); }
  // One line per macro file that could not be used; empty when all loaded.
  const std::string& Error() const { return items_.Error(); }
  // The action of a macro, by its tag; null for an unknown tag.
  QAction* Action(int tag) const;

 signals:
  void macroTriggered(int tag);
  void showErrorTriggered();

 private:
  void AddEntries(const std::vector<TMacroMenuEntry>& entries, QMenu* tool, QMenu* popup);
  // The names of the current language, after a change of language.
  void SetCaptions();

  QMenu* toolMenu_;
  QMenu* popupMenu_;
  TMacroItems items_;
  TMacroMenu menu_;
  TMacroShortcuts shortcuts_;
  std::map<int, QAction*> actions_;
  std::vector<std::pair<QMenu*, QMenu*>> submenus_;  // tool and pop-up submenu of each category entry
  TNotation notation_ = TNotation::Text;
  bool readOnly_ = true;
};

}  // namespace brisko::macros
