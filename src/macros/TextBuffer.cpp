/*
 * Holds a text as a vector of UTF-8 lines without their breaks and joins them with CR LF whenever
 * text is handed out. SetText and ReplaceSelection first call RecordChange, which saves a full
 * snapshot of lines and selection; Undo and Redo move such snapshots between two stacks.
 * BeginMacroRun notes the height of the undo stack, and EndMacroRun cuts the run's steps down to
 * one above it. There is always at least one line, which the selection code relies on.
 */
#include "macros/TextBuffer.h"

#include <algorithm>

#include "macros/EditorCommands.h"
#include "util/Unicode.h"

namespace brisko::macros {

namespace {

// The lines of a text; unlike a file's lines, a final line break leaves an empty last line.
std::vector<std::string> SplitAll(std::string_view text) {
  // Starting with one empty line gives an empty text one line instead of none. "a\r\nb\n" becomes
  // "a", "b" and "".
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CR LF pair, which would otherwise count as a second break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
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
  RecordChange();
  lines_ = SplitAll(text);
  anchor_ = caret_ = {};
}

std::string TTextBuffer::Line(int line) const {
  return line >= 0 && line < LineCount() ? lines_[static_cast<std::size_t>(line)] : std::string();
}

// Both ends go through ClampPos because ByteOffset and the selection methods index lines_ without
// a check of their own.
void TTextBuffer::SetSelection(TTextPos anchor, TTextPos caret) {
  anchor_ = ClampPos(*this, anchor);
  caret_ = ClampPos(*this, caret);
}

// Columns count UTF-16 units but lines are stored as UTF-8, so the two differ after a non-ASCII
// character: in "éa", column 1 is byte 2. The position must lie within the text.
std::size_t TTextBuffer::ByteOffset(TTextPos pos) const {
  return unicode::byteOffsetOfUtf16(lines_[static_cast<std::size_t>(pos.Line)],
                                    static_cast<std::size_t>(pos.Column));
}

std::string TTextBuffer::SelectedText() const {
  // The caret may stand before the anchor, so the ends are put in text order first.
  TTextPos b = std::min(anchor_, caret_), e = std::max(anchor_, caret_);
  if (b.Line == e.Line) {
    const std::string& line = lines_[static_cast<std::size_t>(b.Line)];
    return line.substr(ByteOffset(b), ByteOffset(e) - ByteOffset(b));
  }
  std::string out = lines_[static_cast<std::size_t>(b.Line)].substr(ByteOffset(b));
  for (int l = b.Line + 1; l < e.Line; ++l) out += "\r\n" + lines_[static_cast<std::size_t>(l)];
  return out + "\r\n" + lines_[static_cast<std::size_t>(e.Line)].substr(0, ByteOffset(e));
}

// Splices the new lines between what stands before and after the selection. With "abcd" and "efgh"
// selected from (0,2) to (1,1), the text "X\nY" leaves "abX" and "Yfgh", with the caret at (1,1).
void TTextBuffer::ReplaceSelection(std::string_view text) {
  RecordChange();
  TTextPos b = std::min(anchor_, caret_), e = std::max(anchor_, caret_);
  std::string prefix = lines_[static_cast<std::size_t>(b.Line)].substr(0, ByteOffset(b));
  std::string suffix = lines_[static_cast<std::size_t>(e.Line)].substr(ByteOffset(e));
  std::vector<std::string> parts = SplitAll(text);
  int lastPart = static_cast<int>(parts.size()) - 1;
  // Computed before prefix and suffix are joined to the parts, so the column excludes the suffix.
  // A one-part text still shares its line with the prefix: "X" after "ab" ends at column 3.
  TTextPos end{b.Line + lastPart,
               static_cast<int>(unicode::utf16Length(lastPart == 0 ? prefix + parts[0] : parts.back()))};
  parts.front().insert(0, prefix);
  parts.back() += suffix;
  lines_.erase(lines_.begin() + b.Line, lines_.begin() + e.Line + 1);
  lines_.insert(lines_.begin() + b.Line, parts.begin(), parts.end());
  anchor_ = caret_ = end;
}

void TTextBuffer::RecordChange() {
  if (inRun_) runChanged_ = true;
  if (undoDepth_ > 0 && actionRecorded_) return;
  undo_.push_back(Current());
  redo_.clear();
  if (undoDepth_ > 0) actionRecorded_ = true;
}

// Only the outermost call starts a new step; nested actions join it.
void TTextBuffer::BeginUndoAction() {
  if (undoDepth_++ == 0) actionRecorded_ = false;
}

bool TTextBuffer::EndUndoAction() {
  if (undoDepth_ == 0) return false;
  --undoDepth_;
  return true;
}

void TTextBuffer::Restore(Snapshot snapshot) {
  lines_ = std::move(snapshot.lines);
  anchor_ = snapshot.anchor;
  caret_ = snapshot.caret;
  // Changes after an undo inside an open action start a step of their own.
  actionRecorded_ = false;
}

// During a run, undo stops at the height noted at its start: with 5 earlier steps and 2 of the
// run, a third undo does nothing.
void TTextBuffer::Undo() {
  if (undo_.empty() || (inRun_ && undo_.size() <= runBase_)) return;
  redo_.push_back(Current());
  Snapshot s = std::move(undo_.back());
  undo_.pop_back();
  Restore(std::move(s));
}

void TTextBuffer::Redo() {
  if (redo_.empty()) return;
  undo_.push_back(Current());
  Snapshot s = std::move(redo_.back());
  redo_.pop_back();
  Restore(std::move(s));
}

void TTextBuffer::BeginMacroRun() {
  inRun_ = true;
  runBase_ = undo_.size();
  runChanged_ = false;
}

// With 3 steps before the run and 7 after it, the stack is cut to 4, and undoing the fourth
// returns to the text before the run.
void TTextBuffer::EndMacroRun() {
  inRun_ = false;
  // The steps of the run become one: its first snapshot is the text before the run.
  if (undo_.size() > runBase_ + 1) undo_.resize(runBase_ + 1);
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
      if (anchor_ != caret_) clipboard_ = SelectedText();
      return;
    case ecCut:
      if (anchor_ != caret_) {
        // Taken before the replacement, which collapses the selection.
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
    // A bookmark that was not set leaves the selection as it is.
    auto it = markers_.find(command - ecGotoMarker0);
    if (it != markers_.end()) SetSelection({it->second, 0}, {it->second, 0});
  } else if (command >= ecSetMarker0 && command <= ecSetMarker9) {
    markers_[command - ecSetMarker0] = caret_.Line;
  } else {
    RunTextCommand(*this, command);  // the rest concern only a view (scrolling, zoom, folding) or do nothing
  }
}

}  // namespace brisko::macros
