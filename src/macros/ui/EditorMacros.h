#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "script/Engine.h"
#include "storage/Notation.h"

class QMenu;
class QWidget;
class QsciScintilla;

namespace brisko::macros {

class TMacroMenus;
class TMacroRunner;
class TMacroRunProgress;
class TScintillaMacroEditor;

// Everything the editor window needs for macros, wired once: the two macro menus, running the
// chosen macro on the editor component with its messages in message boxes, and "Show Error".
// The window calls LoadMacros on its first activation and SetMacroMenuEnabled whenever the
// page's notation or read-only state changes.
class TEditorMacros : public QObject {
  Q_OBJECT

 public:
  TEditorMacros(QWidget* window, QsciScintilla* edit, QMenu* toolMenu, QMenu* popupMenu);
  ~TEditorMacros() override;

  void LoadMacros(const std::string& folder);
  void SetMacroMenuEnabled(TNotation notation, bool readOnly);
  void SetMacroShortcut();
  void MacroMenuClick(int tag);
  void MacroErrorMenuClick();

  TMacroMenus& Menus() { return *menus_; }
  TMacroRunProgress& Progress() { return *progress_; }

 private:
  QWidget* window_;
  TNotation notation_ = TNotation::Text;
  std::unique_ptr<script::ScriptIO> io_;
  std::unique_ptr<TScintillaMacroEditor> editor_;
  std::unique_ptr<TMacroRunner> runner_;
  TMacroMenus* menus_;
  TMacroRunProgress* progress_;
};

}  // namespace brisko::macros
