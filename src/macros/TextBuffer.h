#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "macros/MacroEditor.h"

namespace brisko::macros {

// An editor without a window: the text as lines, one selection, nested undo actions (each step
// keeps only the lines it replaced), an own clipboard and bookmarks. The command-line tool and the tests run
// macros on it.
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

  // Bytes the undo history of the running macro may hold before its oldest steps are dropped.
  static constexpr std::size_t kRunLogBytes = std::size_t{16} << 20;

 private:
  // One change: lines [First, First + Inserted) replaced what Removed holds.
  struct Edit {
    int First = 0;
    int Inserted = 0;
    std::vector<std::string> Removed;
  };
  // An undo step: its edits in the order they were made, and the selection before them.
  struct Step {
    std::vector<Edit> Edits;
    TTextPos Anchor, Caret;
    std::size_t Bytes = 0;
  };
  struct Snapshot {
    std::vector<std::string> Lines;
    TTextPos Anchor, Caret;
  };
  // Replaces `count` lines from `first` by `lines` and returns the edit that undoes it.
  Edit Replace(int first, int count, std::vector<std::string> lines);
  // Replace, remembered in the undo history.
  void Change(int first, int count, std::vector<std::string> lines);
  // Undoes a step; returns the step that does it again.
  Step Apply(Step step);
  // Called before every change of the text: the running macro's first one keeps the text it began on.
  void NoteRunChange();
  void TrimRunLog();
  // The edit that undoes the whole run so far.
  Edit RunDifference() const;
  static void AddEdit(Step& step, Edit edit);
  std::size_t ByteOffset(TTextPos pos) const;

  std::vector<std::string> lines_;
  TTextPos anchor_, caret_;
  std::deque<Step> undo_, redo_;
  int undoDepth_ = 0;
  bool inRun_ = false;
  std::size_t runBase_ = 0;  // undo steps that were there when the run began
  bool runChanged_ = false;
  bool actionRecorded_ = false;
  // The run's own steps are a bounded log: when the oldest go, the text the run began on stands
  // in for them.
  std::optional<Snapshot> runStart_;
  bool runTruncated_ = false;
  std::size_t runLogBytes_ = 0;
  std::string clipboard_;
  std::map<int, int> markers_;  // bookmark number to line
};

}  // namespace brisko::macros
