#pragma once

#include <map>
#include <string>

#include <QMetaObject>

#include "macros/MacroEditor.h"

class QsciScintilla;

namespace brisko::macros {

// The editor window's QScintilla component as a macro sees it. Text commands run through the
// same code as on the headless editor, so a macro changes the text in the window exactly as
// on the command line; undo, the clipboard, scrolling, zoom, modes and folding go to the
// component itself.
class TScintillaMacroEditor : public IMacroEditor {
 public:
  explicit TScintillaMacroEditor(QsciScintilla* edit);
  ~TScintillaMacroEditor() override;
  TScintillaMacroEditor(const TScintillaMacroEditor&) = delete;
  TScintillaMacroEditor& operator=(const TScintillaMacroEditor&) = delete;

  std::string Text() const override;
  void SetText(std::string_view text) override;
  int LineCount() const override;
  std::string Line(int line) const override;
  TTextPos Caret() const override;
  TTextPos Anchor() const override;
  void SetSelection(TTextPos anchor, TTextPos caret) override;
  std::string SelectedText() const override;
  void ReplaceSelection(std::string_view text) override;
  void BeginUndoAction() override;
  bool EndUndoAction() override;
  void ExecuteCommand(int command) override;
  // A run keeps its own undo steps apart so ecUndo can take back the last one, and folds them
  // into one step at its end.
  void BeginMacroRun() override;
  void EndMacroRun() override;

 private:
  TTextPos PosOf(long position) const;
  long PositionOf(TTextPos pos) const;

  // Runs `change` as one step of the run: its own undo action at depth 0, part of the open
  // action otherwise.
  template <typename F>
  void Change(F&& change);
  void StepDone();

  QsciScintilla* FEdit;
  QMetaObject::Connection FChangeWatch;
  long FChanges = 0;  // text changes seen, for telling whether an action changed anything
  int FUndoDepth = 0;
  bool FInRun = false;
  bool FInChange = false;
  int FRunSteps = 0;  // the run's steps still done, which ecUndo may take back
  int FRunRedo = 0;   // the run's steps undone, which ecRedo may bring back
  long FChangesAtOuterBegin = 0;
  std::map<int, int> FMarkers;  // bookmark number to line
};

}  // namespace brisko::macros
