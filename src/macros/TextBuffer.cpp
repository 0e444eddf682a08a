/*
 * Holds a text as lines without their breaks and gives macros selection, editing, clipboard,
 * markers and undo on it. After construction lines_ changes only in Replace, which swaps whole
 * lines and returns the edit that reverses it. Change records that edit in a step, and Undo and
 * Redo move steps between two stacks through Apply. BeginMacroRun and EndMacroRun bracket a run,
 * whose steps become one at its end. During the run old steps may be dropped, and the text saved
 * at its first change then stands in for them.
 */
#include "macros/TextBuffer.h"

#include <algorithm>

#include "macros/EditorCommands.h"
#include "util/Unicode.h"

namespace brisko::macros {

namespace {

// The lines of a text; unlike a file's lines, a final line break leaves an empty last line.
std::vector<std::string> SplitAll(std::string_view text) {
  // Starting with one line means that even an empty text has a line; "a\r\n" gives "a" and "".
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

struct TLineDifference {
  std::size_t Prefix, OldCount, NewCount;
};

// The lines two texts share at their start and end set aside, what is left of each.
TLineDifference Difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::size_t n = std::min(before.size(), after.size()), prefix = 0, suffix = 0;
  while (prefix < n && before[prefix] == after[prefix]) ++prefix;
  // The suffix stops at what the prefix left, so no line counts in both. From ["a"] to ["a","a"]
  // the prefix is 1 and the suffix 0: no old line, one new.
  while (suffix < n - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return {prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}

}  // namespace

TTextBuffer::TTextBuffer(std::string_view text) : lines_(SplitAll(text)) {}

std::string TTextBuffer::Text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

void TTextBuffer::SetText(std::string_view text) {
  std::vector<std::string> lines = SplitAll(text);
  // Only the lines that differ are replaced, so the undo step holds no more than they.
  auto [prefix, oldCount, newCount] = Difference(lines_, lines);
  // The tail goes first, because erasing the front would shift the index it is cut at.
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(prefix + newCount), lines.end());
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(prefix));
  Change(static_cast<int>(prefix), static_cast<int>(oldCount), std::move(lines));
  anchor_ = caret_ = {};
}

std::string TTextBuffer::Line(int line) const {
  return line >= 0 && line < LineCount() ? lines_[static_cast<std::size_t>(line)] : std::string();
}

void TTextBuffer::SetSelection(TTextPos anchor, TTextPos caret) {
  anchor_ = ClampPos(*this, anchor);
  caret_ = ClampPos(*this, caret);
}

// Columns count UTF-16 units while lines hold UTF-8 bytes, hence the conversion. The line must
// exist, as nothing is checked here; SetSelection clamps positions before it stores them.
std::size_t TTextBuffer::ByteOffset(TTextPos pos) const {
  return unicode::byteOffsetOfUtf16(lines_[static_cast<std::size_t>(pos.Line)],
                                    static_cast<std::size_t>(pos.Column));
}

std::string TTextBuffer::SelectedText() const {
  TTextPos b = std::min(anchor_, caret_), e = std::max(anchor_, caret_);
  if (b.Line == e.Line) {
    const std::string& line = lines_[static_cast<std::size_t>(b.Line)];
    return line.substr(ByteOffset(b), ByteOffset(e) - ByteOffset(b));
  }
  std::string out = lines_[static_cast<std::size_t>(b.Line)].substr(ByteOffset(b));
  for (int l = b.Line + 1; l < e.Line; ++l) out += "\r\n" + lines_[static_cast<std::size_t>(l)];
  return out + "\r\n" + lines_[static_cast<std::size_t>(e.Line)].substr(0, ByteOffset(e));
}

void TTextBuffer::ReplaceSelection(std::string_view text) {
  TTextPos b = std::min(anchor_, caret_), e = std::max(anchor_, caret_);
  std::string prefix = lines_[static_cast<std::size_t>(b.Line)].substr(0, ByteOffset(b));
  std::string suffix = lines_[static_cast<std::size_t>(e.Line)].substr(ByteOffset(e));
  std::vector<std::string> parts = SplitAll(text);
  int lastPart = static_cast<int>(parts.size()) - 1;
  // The new caret stands between the new text and the suffix, so it is measured before the suffix
  // is added. With "bc" selected in "abcd", "X" gives prefix "a", suffix "d", the line "aXd" and
  // column 2; "X\nY" gives "aX" and "Yd", with column 1 on the second line.
  TTextPos end{b.Line + lastPart,
               static_cast<int>(unicode::utf16Length(lastPart == 0 ? prefix + parts[0] : parts.back()))};
  parts.front().insert(0, prefix);
  parts.back() += suffix;
  Change(b.Line, e.Line - b.Line + 1, std::move(parts));
  anchor_ = caret_ = end;
}

TTextBuffer::Edit TTextBuffer::Replace(int first, int count, std::vector<std::string> lines) {
  // The saved start of the run has to be taken before lines_ is touched.
  NoteRunChange();
  auto from = lines_.begin() + first;
  Edit undo{first, count, {}};
  undo.Removed.assign(std::make_move_iterator(from), std::make_move_iterator(from + count));
  // Lines are swapped in place where the counts allow, so a change of one line moves no others.
  std::size_t common = std::min(static_cast<std::size_t>(count), lines.size());
  std::move(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(common), from);
  if (lines.size() > common) {
    lines_.insert(from + static_cast<std::ptrdiff_t>(common),
                  std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(common)),
                  std::make_move_iterator(lines.end()));
  } else {
    lines_.erase(from + static_cast<std::ptrdiff_t>(common), from + count);
  }
  undo.Inserted = static_cast<int>(lines.size());
  return undo;
}

void TTextBuffer::Change(int first, int count, std::vector<std::string> lines) {
  if (inRun_) runChanged_ = true;
  TTextPos anchor = anchor_, caret = caret_;
  Edit undo = Replace(first, count, std::move(lines));
  redo_.clear();
  // Outside an undo action a change gets its own step; inside one, the first change opens a step
  // and later ones join it. The step keeps the selection from before the change, as callers move
  // the caret only after Change returns.
  if (undoDepth_ == 0 || !actionRecorded_) {
    undo_.push_back(Step{{}, anchor, caret, sizeof(Step)});
    if (inRun_) runLogBytes_ += sizeof(Step);
    if (undoDepth_ > 0) actionRecorded_ = true;
  }
  Step& step = undo_.back();
  std::size_t before = step.Bytes;
  AddEdit(step, std::move(undo));
  if (inRun_) {
    runLogBytes_ = runLogBytes_ + step.Bytes - before;
    TrimRunLog();
  }
}

namespace {

std::size_t BytesOf(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += sizeof(std::string) + l.capacity();
  return n;
}

}  // namespace

// Edits that fall inside what the step's last edit wrote are folded into it, so that a step
// changing one line many times holds that line once.
void TTextBuffer::AddEdit(Step& step, Edit edit) {
  if (!step.Edits.empty()) {
    Edit& last = step.Edits.back();
    int removed = static_cast<int>(edit.Removed.size());
    if (edit.First >= last.First && edit.First + removed <= last.First + last.Inserted) {
      last.Inserted += edit.Inserted - removed;
      return;
    }
    if (last.First >= edit.First && last.First + last.Inserted <= edit.First + removed) {
      std::vector<std::string> merged;
      auto cut = edit.Removed.begin() + (last.First - edit.First);
      merged.insert(merged.end(), std::make_move_iterator(edit.Removed.begin()),
                    std::make_move_iterator(cut));
      merged.insert(merged.end(), std::make_move_iterator(last.Removed.begin()),
                    std::make_move_iterator(last.Removed.end()));
      merged.insert(merged.end(), std::make_move_iterator(cut + last.Inserted),
                    std::make_move_iterator(edit.Removed.end()));
      step.Bytes -= BytesOf(last.Removed);
      last = Edit{edit.First, edit.Inserted, std::move(merged)};
      step.Bytes += BytesOf(last.Removed);
      return;
    }
  }
  step.Bytes += sizeof(Edit) + BytesOf(edit.Removed);
  step.Edits.push_back(std::move(edit));
}

TTextBuffer::Step TTextBuffer::Apply(Step step) {
  Step inverse{{}, anchor_, caret_, sizeof(Step)};
  // Edits are reversed from the newest back, since the line numbers of each hold only for the text
  // left by those before it. The inverses are stored in that order, so applying the result runs
  // them backwards again.
  for (auto it = step.Edits.rbegin(); it != step.Edits.rend(); ++it) {
    Edit back = Replace(it->First, it->Inserted, std::move(it->Removed));
    inverse.Bytes += sizeof(Edit) + BytesOf(back.Removed);
    inverse.Edits.push_back(std::move(back));
  }
  anchor_ = step.Anchor;
  caret_ = step.Caret;
  // Changes after an undo inside an open action start a step of their own.
  actionRecorded_ = false;
  return inverse;
}

void TTextBuffer::NoteRunChange() {
  // The first change of the run copies the whole text; a run that changes nothing makes no copy.
  if (inRun_ && !runStart_) runStart_ = Snapshot{lines_, anchor_, caret_};
}

void TTextBuffer::TrimRunLog() {
  // Steps from before the run lie below runBase_ and are kept, as is the newest step, however
  // large it is.
  while (runLogBytes_ > kRunLogBytes && undo_.size() > runBase_ + 1) {
    runLogBytes_ -= undo_[runBase_].Bytes;
    undo_.erase(undo_.begin() + static_cast<std::ptrdiff_t>(runBase_));
    runTruncated_ = true;
  }
}

TTextBuffer::Edit TTextBuffer::RunDifference() const {
  // Needs runStart_, so callers must know that the run has changed something. The result, applied
  // to the present text, brings back the starting one.
  const std::vector<std::string>& start = runStart_->Lines;
  auto [prefix, startCount, nowCount] = Difference(start, lines_);
  auto from = start.begin() + static_cast<std::ptrdiff_t>(prefix);
  return Edit{static_cast<int>(prefix), static_cast<int>(nowCount),
              std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(startCount))};
}

void TTextBuffer::BeginUndoAction() {
  // Only the outermost of nested actions starts a new step.
  if (undoDepth_++ == 0) actionRecorded_ = false;
}

bool TTextBuffer::EndUndoAction() {
  if (undoDepth_ == 0) return false;
  --undoDepth_;
  return true;
}

void TTextBuffer::Undo() {
  // A script cannot undo steps from before its run: when none of the run's own were dropped, the
  // request ends here.
  if (inRun_ && undo_.size() <= runBase_) {
    // Past the steps the run still keeps lies the text it began on.
    if (!runTruncated_) return;
    Edit e = RunDifference();
    if (e.Removed.empty() && e.Inserted == 0) return;
    Step toStart{{}, runStart_->Anchor, runStart_->Caret, sizeof(Step)};
    toStart.Edits.push_back(std::move(e));
    redo_.push_back(Apply(std::move(toStart)));
    return;
  }
  if (undo_.empty()) return;
  Step s = std::move(undo_.back());
  undo_.pop_back();
  if (inRun_) runLogBytes_ -= std::min(runLogBytes_, s.Bytes);
  redo_.push_back(Apply(std::move(s)));
}

void TTextBuffer::Redo() {
  if (redo_.empty()) return;
  Step s = std::move(redo_.back());
  redo_.pop_back();
  // Apply is used and not Change, which would empty redo_ and lose the remaining steps.
  undo_.push_back(Apply(std::move(s)));
  if (inRun_) {
    runLogBytes_ += undo_.back().Bytes;
    TrimRunLog();
  }
}

void TTextBuffer::BeginMacroRun() {
  inRun_ = true;
  runBase_ = undo_.size();
  runChanged_ = false;
  runStart_.reset();
  runTruncated_ = false;
  runLogBytes_ = 0;
}

void TTextBuffer::EndMacroRun() {
  inRun_ = false;
  // The steps of the run become one: from the text it began on to the text it left.
  if (undo_.size() > runBase_ || runTruncated_) {
    undo_.erase(undo_.begin() + static_cast<std::ptrdiff_t>(runBase_), undo_.end());
    // runStart_ is set by now: a step above runBase_, or one that was dropped, got there through
    // Replace, which took the snapshot.
    Step whole{{}, runStart_->Anchor, runStart_->Caret, sizeof(Step)};
    AddEdit(whole, RunDifference());
    undo_.push_back(std::move(whole));
  }
  runStart_.reset();
  // What the run undid of itself is not redone into the middle of a step that no longer exists.
  if (runChanged_) redo_.clear();
}

void TTextBuffer::ExecuteCommand(int command) {
  switch (command) {
    case ecUndo:
      Undo();
      return;
    case ecRedo:
      Redo();
      return;
    case ecCopy:
      // An empty selection leaves the clipboard as it was.
      if (anchor_ != caret_) clipboard_ = SelectedText();
      return;
    case ecCut:
      if (anchor_ != caret_) {
        clipboard_ = SelectedText();
        ReplaceSelection("");
      }
      return;
    case ecPaste:
      ReplaceSelection(clipboard_);
      return;
    default:
      break;
  }
  if (command >= ecGotoMarker0 && command <= ecGotoMarker9) {
    auto it = markers_.find(command - ecGotoMarker0);
    // A marker holds only a line, so the caret goes to its start; a marker that was not set does
    // nothing. SetSelection clamps the line in case the text has become shorter.
    if (it != markers_.end()) SetSelection({it->second, 0}, {it->second, 0});
  } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
    markers_[command - ecSetMarker0] = caret_.Line;
  } else {
    RunTextCommand(*this, command);  // the rest concern only a view (scrolling, zoom, folding) or do nothing
  }
}

}  // namespace brisko::macros
