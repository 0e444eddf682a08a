#include "macros/EditorApi.h"

#include <algorithm>

#include "macros/EditorCommands.h"

namespace brisko::macros {

namespace {

TPoint PointOf(TTextPos pos) { return {pos.Column + 1, pos.Line + 1}; }

// A member that changes the text in several edits is one undo step, so that ecUndo in a macro
// takes back the whole call, not half of it.
class TOneStep {
 public:
  explicit TOneStep(IMacroEditor& edit) : FEdit(edit) { FEdit.BeginUndoAction(); }
  ~TOneStep() { FEdit.EndUndoAction(); }
  TOneStep(const TOneStep&) = delete;
  TOneStep& operator=(const TOneStep&) = delete;

 private:
  IMacroEditor& FEdit;
};

}  // namespace

TPoint TEditorApi::BlockBegin() const { return PointOf(std::min(FEdit.Anchor(), FEdit.Caret())); }
TPoint TEditorApi::BlockEnd() const { return PointOf(std::max(FEdit.Anchor(), FEdit.Caret())); }

void TEditorApi::MoveTo(int line, int character) {
  TTextPos pos{line - 1, character - 1};
  FEdit.SetSelection(pos, pos);
}

void TEditorApi::SetCaretX(int x) { MoveTo(CaretY(), x); }
void TEditorApi::SetCaretY(int y) { MoveTo(y, CaretX()); }
void TEditorApi::MoveCaret(int line, int character) { MoveTo(line, character); }

void TEditorApi::SelectRange(int startLine, int startChar, int endLine, int endChar) {
  FEdit.SetSelection({startLine - 1, startChar - 1}, {endLine - 1, endChar - 1});
}

std::string TEditorApi::GetLine(int line) const {
  return line >= 1 && line <= FEdit.LineCount() ? FEdit.Line(line - 1) : std::string();
}

void TEditorApi::AddLinesUpTo(int line) {
  int missing = line - FEdit.LineCount();
  if (missing <= 0) return;
  // A mistaken line number such as MaxInt would otherwise fill memory with empty lines.
  if (missing > kMaxAddedLines) throw EMacroApiError("Line out of range. [" + std::to_string(line) + "]");
  TTextPos end = EndOfText(FEdit);
  FEdit.SetSelection(end, end);
  std::string breaks;
  for (int i = 0; i < missing; ++i) breaks += "\r\n";
  FEdit.ReplaceSelection(breaks);
}

void TEditorApi::Insert(const std::string& text) {
  FEdit.ExecuteCommand(ecCancelSelections);
  FEdit.ReplaceSelection(text);
}

void TEditorApi::AppendTextAtLine(int line, const std::string& text) {
  if (line < 1) return;
  TOneStep step(FEdit);
  AddLinesUpTo(line);
  TTextPos end{line - 1, LineLength(FEdit, line - 1)};
  FEdit.SetSelection(end, end);
  Insert(text);
}

void TEditorApi::InsertLine(int line, const std::string& text) {
  if (line < 1) return;
  TOneStep step(FEdit);
  AddLinesUpTo(line);
  MoveTo(line, 1);
  FEdit.ReplaceSelection(text + "\r\n");
}

void TEditorApi::InsertTextAtLineStart(int line, const std::string& text) {
  if (line < 1) return;
  TOneStep step(FEdit);
  AddLinesUpTo(line);
  MoveTo(line, 1);
  Insert(text);
}

void TEditorApi::SetLine(int line, const std::string& text) {
  if (line < 1) return;
  TOneStep step(FEdit);
  AddLinesUpTo(line);
  FEdit.SetSelection({line - 1, 0}, {line - 1, LineLength(FEdit, line - 1)});
  FEdit.ReplaceSelection("");
  MoveTo(line, 1);
  FEdit.ReplaceSelection(text);
}

void TEditorApi::DeleteLine(int line) {
  if (line < 1 || line > FEdit.LineCount()) return;
  DeleteWholeLine(FEdit, line - 1);
}

void TEditorApi::BeginUndoBlock() {
  FEdit.BeginUndoAction();
  ++FUndoCount;
}

void TEditorApi::EndUndoBlock() {
  if (FUndoCount <= 0) throw EMacroApiError("Not begin undo block.");
  if (!FEdit.EndUndoAction()) throw EMacroApiError("Can not end undo block.");
  --FUndoCount;
}

void TEditorApi::CloseUnclosedUndoBlock() {
  for (; FUndoCount > 0; --FUndoCount) FEdit.EndUndoAction();
}

}  // namespace brisko::macros
