#pragma once

#include <map>
#include <string>
#include <vector>

#include "macros/MacroEditor.h"

namespace brisko::macros {

// An editor without a window: the text as lines, one selection, nested undo actions, an own
// clipboard and bookmarks. The command-line tool and the tests run macros on it.
class TTextBuffer : public IMacroEditor {
 public:
  explicit TTextBuffer(std::string_view text = {});

  std::string Text() const override;
  void SetText(std::string_view text) override;
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int line) const override;
  TTextPos Caret() const override { return caret_; }
  TTextPos Anchor() const override { return anchor_; }
  void SetSelection(TTextPos anchor, TTextPos caret) override;
  std::string SelectedText() const override;
  void ReplaceSelection(std::string_view text) override;
  void BeginUndoAction() override;
  bool EndUndoAction() override;
  void ExecuteCommand(int command) override;
  void BeginMacroRun() override;
  void EndMacroRun() override;

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();
  int OpenUndoActions() const { return undoDepth_; }
  const std::string& Clipboard() const { return clipboard_; }

 private:
  struct Snapshot {
    std::vector<std::string> lines;
    TTextPos anchor, caret;
  };
  Snapshot Current() const { return {lines_, anchor_, caret_}; }
  void Restore(Snapshot snapshot);
  // Called before every change: the first change of an undo action, or any change outside one,
  // remembers the state to return to.
  void RecordChange();
  std::size_t ByteOffset(TTextPos pos) const;

  std::vector<std::string> lines_;
  TTextPos anchor_, caret_;
  std::vector<Snapshot> undo_, redo_;
  int undoDepth_ = 0;
  bool inRun_ = false;
  std::size_t runBase_ = 0;  // undo steps that were there when the run began
  bool runChanged_ = false;
  bool actionRecorded_ = false;
  std::string clipboard_;
  std::map<int, int> markers_;  // bookmark number to line
};

}  // namespace brisko::macros
