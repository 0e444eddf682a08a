#pragma once

#include <stdexcept>
#include <string>

#include "macros/MacroEditor.h"

namespace brisko::macros {

// A failure a script member reports; the script stops with its message.
class EMacroApiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// TPoint of the scripts: X the character (UTF-16 unit) in the line, Y the line, both from 1.
struct TPoint {
  int X = 1;
  int Y = 1;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// What a script sees as `Editor`. Lines and characters count from 1; positions outside the
// text are moved to the nearest valid one.
class TEditorApi {
 public:
  // At most this many empty lines are added by one call that names a line after the end.
  static constexpr int kMaxAddedLines = 1000000;

  explicit TEditorApi(IMacroEditor& edit) : FEdit(edit) {}

  // Host side.
  void SetNotation(int notation) { FNotation = notation; }
  // Closes every undo block the script left open; the count goes back to 0.
  void CloseUnclosedUndoBlock();
  int OpenUndoBlocks() const { return FUndoCount; }
  IMacroEditor& Edit() { return FEdit; }

  // Script side.
  TPoint BlockBegin() const;
  TPoint BlockEnd() const;
  int CaretX() const { return FEdit.Caret().Column + 1; }
  void SetCaretX(int x);
  int CaretY() const { return FEdit.Caret().Line + 1; }
  void SetCaretY(int y);
  int LineCount() const { return FEdit.LineCount(); }
  int Notation() const { return FNotation; }
  std::string SelText() const { return FEdit.SelectedText(); }
  void SetSelText(const std::string& text) { FEdit.ReplaceSelection(text); }
  std::string Text() const { return FEdit.Text(); }
  void SetText(const std::string& text) { FEdit.SetText(text); }

  void AppendTextAtLine(int line, const std::string& text);
  void BeginUndoBlock();
  void EndUndoBlock();
  void DeleteLine(int line);
  void ExecuteCommand(int command) { FEdit.ExecuteCommand(command); }
  std::string GetLine(int line) const;
  void Insert(const std::string& text);
  void InsertLine(int line, const std::string& text);
  void InsertTextAtLineStart(int line, const std::string& text);
  void MoveCaret(int line, int character);
  void SelectRange(int startLine, int startChar, int endLine, int endChar);
  void SetLine(int line, const std::string& text);

 private:
  // Appends empty lines until line `line` (from 1) exists.
  void AddLinesUpTo(int line);
  void MoveTo(int line, int character);

  IMacroEditor& FEdit;
  int FNotation = 0;
  int FUndoCount = 0;
};

}  // namespace brisko::macros
