#pragma once

#include <string>
#include <string_view>

namespace brisko::macros {

// A place in the text: 0-based line and 0-based column in UTF-16 units, as scripts count characters.
struct TTextPos {
  int Line = 0;
  int Column = 0;
  friend bool operator==(const TTextPos&, const TTextPos&) = default;
  friend bool operator<(const TTextPos& a, const TTextPos& b) {
    return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
  }
};

// What a macro may do to an editor. The window's text editor and the headless TTextBuffer both
// implement it, so a macro behaves the same in the window and on the command line. Lines follow
// the editor component: a text of n line breaks has n + 1 lines, so an empty text has one line.
class IMacroEditor {
 public:
  virtual ~IMacroEditor() = default;

  // The whole text, lines joined by CR LF.
  virtual std::string Text() const = 0;
  // Replaces the whole text as one undoable step; a single empty selection at the start remains.
  virtual void SetText(std::string_view text) = 0;
  virtual int LineCount() const = 0;
  // A line without its line break; empty outside the text.
  virtual std::string Line(int line) const = 0;

  virtual TTextPos Caret() const = 0;
  virtual TTextPos Anchor() const = 0;
  // Selects from `anchor` to `caret`; positions outside the text are moved to the nearest valid one.
  virtual void SetSelection(TTextPos anchor, TTextPos caret) = 0;
  virtual std::string SelectedText() const = 0;
  // Replaces the selection (inserts at the caret when it is empty); the caret ends after the new
  // text with nothing selected. CR, LF and CR LF in `text` all break lines.
  virtual void ReplaceSelection(std::string_view text) = 0;

  // Undo actions nest; the changes inside the outermost one undo as one step.
  virtual void BeginUndoAction() = 0;
  // Closes the innermost undo action; false when none is open.
  virtual bool EndUndoAction() = 0;

  // A macro run: afterwards every change of the run undoes as one step, while ecUndo inside the
  // run undoes only the run's last step (its last outermost undo action, or its last change made
  // outside one) and never reaches back behind the start of the run. These defaults make the run
  // one undo action, for an editor that cannot keep the steps apart: ecUndo inside the run then
  // undoes everything the run has done so far.
  virtual void BeginMacroRun() { BeginUndoAction(); }
  virtual void EndMacroRun() { EndUndoAction(); }

  // Runs one numbered editor command (see EditorCommands.h); unknown numbers do nothing.
  virtual void ExecuteCommand(int command) = 0;
};

}  // namespace brisko::macros
