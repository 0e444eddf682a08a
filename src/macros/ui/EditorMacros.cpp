/*
 * Connects the macro menus, the macro runner and the editor component of one window. A menu click
 * arrives as a tag, which is looked up in the menus; the macro's code then runs through the
 * progress object with the notation last set, and any messages or exception text appear in a
 * message box. The script's own dialogs go through a small ScriptIO implementation that uses the
 * same window as parent.
 */
#include "macros/ui/EditorMacros.h"

#include <QApplication>
#include <QInputDialog>
#include <stdexcept>

#include "macros/MacroRunner.h"
#include "macros/ui/MacroMenus.h"
#include "macros/ui/MacroRunProgress.h"
#include "macros/ui/ScintillaMacroEditor.h"
#include "ui/MessageBoxes.h"

namespace brisko::macros {

namespace {

// The scripts' ShowMessage and InputBox as dialogs of the editor window; printed text goes nowhere.
class TDialogScriptIO : public script::ScriptIO {
 public:
  explicit TDialogScriptIO(QWidget* window) : window_(window) {}
  void showMessage(const std::string& message) override {
    ShowInfoMessage(QString::fromStdString(message), window_);
  }
  std::string inputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override {
    // Cancelling returns the default text, so a script cannot tell it from accepting the default.
    bool ok = false;
    QString text =
        QInputDialog::getText(window_, QString::fromStdString(caption), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(defaultText), &ok);
    return ok ? text.toStdString() : defaultText;
  }
  void print(const std::string&) override {}

 private:
  QWidget* window_;
};

}  // namespace

// The runner is given the editor and the dialog object without owning them, so both are declared
// before it in the class: they are built first and destroyed last. The menus and the progress
// object belong to their Qt parents.
TEditorMacros::TEditorMacros(QWidget* window, QsciScintilla* edit, QMenu* toolMenu, QMenu* popupMenu)
    : QObject(window),
      window_(window),
      io_(std::make_unique<TDialogScriptIO>(window)),
      editor_(std::make_unique<TScintillaMacroEditor>(edit)),
      runner_(std::make_unique<TMacroRunner>(*editor_, io_.get())),
      menus_(new TMacroMenus(toolMenu, popupMenu, this)),
      progress_(new TMacroRunProgress(window)) {
  connect(menus_, &TMacroMenus::macroTriggered, this, &TEditorMacros::MacroMenuClick);
  connect(menus_, &TMacroMenus::showErrorTriggered, this, &TEditorMacros::MacroErrorMenuClick);
}

TEditorMacros::~TEditorMacros() = default;

void TEditorMacros::LoadMacros(const std::string& folder) {
  std::string error = menus_->Load(folder);
  if (!error.empty()) ShowErrorMessage(QString::fromStdString(error), window_);
}

void TEditorMacros::SetMacroMenuEnabled(TNotation notation, bool readOnly) {
  // Kept because a later click passes it on to the run.
  notation_ = notation;
  menus_->SetEnabled(notation, readOnly);
}

void TEditorMacros::SetMacroShortcut() { menus_->SetShortcuts(); }

void TEditorMacros::MacroMenuClick(int tag) {
  const TMacro* macro = menus_->Macro(tag);
  // Events are handled while a macro runs, so another click can arrive in the middle; it is
  // ignored rather than starting a nested run.
  if (!macro || progress_->IsRunning()) return;
  try {
    TMacroRunResult result = progress_->Run(*runner_, macro->Code, notation_);
    if (!result.Messages.empty()) ShowErrorMessage(QString::fromStdString(result.Messages), window_);
  } catch (const std::exception& e) {
    // Nothing may be thrown out of a slot into Qt's event loop, so the error ends here.
    ShowErrorMessage(QString::fromStdString(e.what()), window_);
  }
}

void TEditorMacros::MacroErrorMenuClick() {
  QApplication::beep();
  ShowInfoMessage(QString::fromStdString(menus_->Error()), window_);
}

}  // namespace brisko::macros
