#pragma once

#include <map>

#include "macros/MacroEditor.h"

class QsciScintilla;

namespace brisko::macros {

// The editor window's QScintilla component as a macro sees it. Text commands run through the
// same code as on the headless editor, so a macro changes the text in the window exactly as
// on the command line; undo, the clipboard, scrolling, zoom, modes and folding go to the
// component itself.
class TScintillaMacroEditor : public IMacroEditor {
 public:
  explicit TScintillaMacroEditor(QsciScintilla* edit) : FEdit(edit) {}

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

 private:
  TTextPos PosOf(long position) const;
  long PositionOf(TTextPos pos) const;

  QsciScintilla* FEdit;
  int FUndoDepth = 0;
  std::map<int, int> FMarkers;  // bookmark number to line
};

}  // namespace brisko::macros
