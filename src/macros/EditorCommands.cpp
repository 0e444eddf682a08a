#include "macros/EditorCommands.h"

#include <algorithm>
#include <string>

#include "util/Unicode.h"

namespace brisko::macros {

namespace {

// The code points of one line with the UTF-16 column where each begins; cols.back() is the length.
struct LineChars {
  std::vector<char32_t> cps;
  std::vector<int> cols;

  explicit LineChars(std::string_view line) {
    int col = 0;
    for (std::size_t i = 0; i < line.size();) {
      std::size_t n;
      char32_t cp = unicode::decode(line, i, &n);
      cps.push_back(cp);
      cols.push_back(col);
      col += cp > 0xFFFF ? 2 : 1;
      i += n;
    }
    cols.push_back(col);
  }
  int size() const { return static_cast<int>(cps.size()); }
  // Index of the first character that begins at or after `col`.
  int IndexAt(int col) const {
    return static_cast<int>(std::lower_bound(cols.begin(), cols.end(), col) - cols.begin());
  }
};

enum class CharClass { Space, Word, Other };

CharClass ClassOf(char32_t cp) {
  if (unicode::isWhitespace(cp)) return CharClass::Space;
  if (cp == '_' || unicode::isAlphanumeric(cp)) return CharClass::Word;
  return CharClass::Other;
}

int LastLine(const IMacroEditor& e) { return e.LineCount() - 1; }

TTextPos CharLeft(const IMacroEditor& e, TTextPos p) {
  if (p.Column > 0) {
    LineChars chars(e.Line(p.Line));
    return {p.Line, chars.cols[static_cast<std::size_t>(chars.IndexAt(p.Column) - 1)]};
  }
  return p.Line > 0 ? TTextPos{p.Line - 1, LineLength(e, p.Line - 1)} : p;
}

TTextPos CharRight(const IMacroEditor& e, TTextPos p) {
  LineChars chars(e.Line(p.Line));
  int i = chars.IndexAt(p.Column);
  if (i < chars.size()) return {p.Line, chars.cols[static_cast<std::size_t>(i + 1)]};
  return p.Line < LastLine(e) ? TTextPos{p.Line + 1, 0} : p;
}

TTextPos WordRight(const IMacroEditor& e, TTextPos p) {
  LineChars chars(e.Line(p.Line));
  int i = chars.IndexAt(p.Column);
  if (i >= chars.size()) return p.Line < LastLine(e) ? TTextPos{p.Line + 1, 0} : p;
  CharClass cls = ClassOf(chars.cps[static_cast<std::size_t>(i)]);
  if (cls != CharClass::Space) {
    while (i < chars.size() && ClassOf(chars.cps[static_cast<std::size_t>(i)]) == cls) ++i;
  }
  while (i < chars.size() && ClassOf(chars.cps[static_cast<std::size_t>(i)]) == CharClass::Space) ++i;
  return {p.Line, chars.cols[static_cast<std::size_t>(i)]};
}

TTextPos WordLeft(const IMacroEditor& e, TTextPos p) {
  if (p.Column == 0) return p.Line > 0 ? TTextPos{p.Line - 1, LineLength(e, p.Line - 1)} : p;
  LineChars chars(e.Line(p.Line));
  int i = chars.IndexAt(p.Column);
  auto cls = [&](int k) { return ClassOf(chars.cps[static_cast<std::size_t>(k)]); };
  while (i > 0 && cls(i - 1) == CharClass::Space) --i;
  if (i > 0) {
    CharClass c = cls(i - 1);
    while (i > 0 && cls(i - 1) == c) --i;
  }
  return {p.Line, chars.cols[static_cast<std::size_t>(i)]};
}

// Where a movement command takes the caret; the whole text is one page of a headless editor.
TTextPos MoveTarget(const IMacroEditor& e, int move, TTextPos p) {
  switch (move) {
    case ecLeft:
      return CharLeft(e, p);
    case ecRight:
      return CharRight(e, p);
    case ecUp:
      return p.Line > 0 ? ClampPos(e, {p.Line - 1, p.Column}) : p;
    case ecDown:
      return p.Line < LastLine(e) ? ClampPos(e, {p.Line + 1, p.Column}) : p;
    case ecWordLeft:
      return WordLeft(e, p);
    case ecWordRight:
      return WordRight(e, p);
    case ecLineStart:
    case ecPageLeft:
      return {p.Line, 0};
    case ecLineEnd:
    case ecPageRight:
      return {p.Line, LineLength(e, p.Line)};
    case ecPageUp:
    case ecPageTop:
      return ClampPos(e, {0, p.Column});
    case ecPageDown:
    case ecPageBottom:
      return ClampPos(e, {LastLine(e), p.Column});
    case ecEditorTop:
      return {0, 0};
    case ecEditorBottom:
      return EndOfText(e);
    default:
      return p;
  }
}

void Move(IMacroEditor& e, int move, bool extend) {
  TTextPos caret = e.Caret(), anchor = e.Anchor();
  if (!extend && anchor != caret && (move == ecLeft || move == ecRight)) {
    // As in the editor component, Left and Right first collapse a selection to its near end.
    TTextPos end = move == ecLeft ? std::min(anchor, caret) : std::max(anchor, caret);
    e.SetSelection(end, end);
    return;
  }
  TTextPos target = MoveTarget(e, move, caret);
  e.SetSelection(extend ? anchor : target, target);
}

void ReplaceRange(IMacroEditor& e, TTextPos from, TTextPos to, std::string_view text) {
  e.SetSelection(from, to);
  e.ReplaceSelection(text);
}

bool HasSelection(const IMacroEditor& e) { return e.Anchor() != e.Caret(); }

void DeleteTo(IMacroEditor& e, TTextPos target) {
  if (HasSelection(e)) {
    e.ReplaceSelection("");
  } else if (target != e.Caret()) {
    ReplaceRange(e, target, e.Caret(), "");
  }
}

// The lines a block command works on: those the selection touches, not counting a last line
// that the selection only reaches at column 0.
std::pair<int, int> SelectedLines(const IMacroEditor& e) {
  TTextPos b = std::min(e.Anchor(), e.Caret()), end = std::max(e.Anchor(), e.Caret());
  int last = end.Line > b.Line && end.Column == 0 ? end.Line - 1 : end.Line;
  return {b.Line, last};
}

std::vector<std::string> LinesOf(const IMacroEditor& e, int first, int last) {
  std::vector<std::string> lines;
  for (int l = first; l <= last; ++l) lines.push_back(e.Line(l));
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Replaces lines first..last by `lines` and selects them whole.
void ReplaceLines(IMacroEditor& e, int first, int last, const std::vector<std::string>& lines) {
  ReplaceRange(e, {first, 0}, {last, LineLength(e, last)}, Join(lines));
  int newLast = first + static_cast<int>(lines.size()) - 1;
  e.SetSelection({first, 0}, {newLast, LineLength(e, newLast)});
}

void Indent(IMacroEditor& e, bool in) {
  auto [first, last] = SelectedLines(e);
  std::vector<std::string> lines = LinesOf(e, first, last);
  for (std::string& line : lines) {
    if (in) {
      line.insert(0, "\t");
    } else if (!line.empty() && line[0] == '\t') {
      line.erase(0, 1);
    } else {
      std::size_t spaces = 0;
      while (spaces < 4 && spaces < line.size() && line[spaces] == ' ') ++spaces;
      line.erase(0, spaces);
    }
  }
  ReplaceLines(e, first, last, lines);
}

std::string ToggleCase(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n;
    unicode::decode(text, i, &n);
    std::string_view one = text.substr(i, n);
    std::string upper = unicode::toUpper(one);
    out += upper != one ? upper : unicode::toLower(one);
    i += n;
  }
  return out;
}

void ChangeCase(IMacroEditor& e, int command) {
  if (!HasSelection(e)) return;
  bool forward = e.Anchor() < e.Caret();
  TTextPos start = std::min(e.Anchor(), e.Caret());
  std::string text = e.SelectedText();
  switch (command) {
    case ecUpperCase:
      text = unicode::toUpper(text);
      break;
    case ecLowerCase:
      text = unicode::toLower(text);
      break;
    case ecTitleCase:
      text = unicode::toTitle(text);
      break;
    default:
      text = ToggleCase(text);
      break;
  }
  e.ReplaceSelection(text);
  TTextPos end = e.Caret();
  e.SetSelection(forward ? start : end, forward ? end : start);
}

void CopyOrMoveLines(IMacroEditor& e, int command) {
  auto [first, last] = SelectedLines(e);
  TTextPos anchor = e.Anchor(), caret = e.Caret();
  std::string block = Join(LinesOf(e, first, last));
  auto shifted = [](TTextPos p, int by) { return TTextPos{p.Line + by, p.Column}; };
  switch (command) {
    case ecCopyLineUp:
      ReplaceRange(e, {first, 0}, {first, 0}, block + "\r\n");
      e.SetSelection(anchor, caret);
      break;
    case ecCopyLineDown: {
      TTextPos end{last, LineLength(e, last)};
      ReplaceRange(e, end, end, "\r\n" + block);
      e.SetSelection(anchor, caret);
      break;
    }
    case ecMoveLineUp:
      if (first == 0) return;
      ReplaceRange(e, {first - 1, 0}, {last, LineLength(e, last)}, block + "\r\n" + e.Line(first - 1));
      e.SetSelection(shifted(anchor, -1), shifted(caret, -1));
      break;
    default:  // ecMoveLineDown
      if (last == LastLine(e)) return;
      ReplaceRange(e, {first, 0}, {last + 1, LineLength(e, last + 1)}, e.Line(last + 1) + "\r\n" + block);
      e.SetSelection(shifted(anchor, 1), shifted(caret, 1));
      break;
  }
}

// The bracket at the caret (or just before it) and the position of its partner, if both exist.
bool FindMatchingBracket(const IMacroEditor& e, TTextPos& bracket, TTextPos& match) {
  static constexpr std::u32string_view kOpen = U"([{<", kClose = U")]}>";
  TTextPos caret = e.Caret();
  LineChars here(e.Line(caret.Line));
  int i = here.IndexAt(caret.Column);
  auto isBracket = [&](int k) {
    return k >= 0 && k < here.size() &&
           (kOpen.find(here.cps[static_cast<std::size_t>(k)]) != std::u32string_view::npos ||
            kClose.find(here.cps[static_cast<std::size_t>(k)]) != std::u32string_view::npos);
  };
  if (!isBracket(i)) --i;
  if (!isBracket(i)) return false;
  char32_t b = here.cps[static_cast<std::size_t>(i)];
  bracket = {caret.Line, here.cols[static_cast<std::size_t>(i)]};
  std::size_t open = kOpen.find(b);
  bool forward = open != std::u32string_view::npos;
  char32_t partner = forward ? kClose[open] : kOpen[kClose.find(b)];
  int depth = 0;
  for (int line = caret.Line; line >= 0 && line < e.LineCount(); line += forward ? 1 : -1) {
    LineChars chars(line == caret.Line ? here : LineChars(e.Line(line)));
    int k = line == caret.Line ? i : (forward ? 0 : chars.size() - 1);
    for (; k >= 0 && k < chars.size(); k += forward ? 1 : -1) {
      char32_t c = chars.cps[static_cast<std::size_t>(k)];
      if (c == b) ++depth;
      if (c == partner && --depth == 0) {
        match = {line, chars.cols[static_cast<std::size_t>(k)]};
        return true;
      }
    }
  }
  return false;
}

void SelectWord(IMacroEditor& e) {
  TTextPos caret = e.Caret();
  LineChars chars(e.Line(caret.Line));
  int i = chars.IndexAt(caret.Column);
  auto word = [&](int k) {
    return k >= 0 && k < chars.size() && ClassOf(chars.cps[static_cast<std::size_t>(k)]) == CharClass::Word;
  };
  if (!word(i) && !word(i - 1)) return;
  int b = word(i) ? i : i - 1, end = b;
  while (word(b - 1)) --b;
  while (word(end)) ++end;
  e.SetSelection({caret.Line, chars.cols[static_cast<std::size_t>(b)]},
                 {caret.Line, chars.cols[static_cast<std::size_t>(end)]});
}

bool Run(IMacroEditor& e, int command) {
  if (command == ecGotoXY || command == ecSelGotoXY) return true;  // no position given: nothing to do
  if ((command >= ecLeft && command <= ecGotoXY) || (command >= ecSelLeft && command <= ecSelGotoXY)) {
    bool extend = command > ecSelection;
    Move(e, extend ? command - ecSelection : command, extend);
    return true;
  }
  switch (command) {
    case ecSelColumnLeft:
    case ecSelColumnRight:
    case ecSelColumnUp:
    case ecSelColumnDown:
      Move(e, command - ecSelectColumn, true);
      return true;
    case ecSelColumnPageUp:
      Move(e, ecPageUp, true);
      return true;
    case ecSelColumnPageDown:
      Move(e, ecPageDown, true);
      return true;
    case ecSelWord:
      SelectWord(e);
      return true;
    case ecSelectAll:
      e.SetSelection({0, 0}, EndOfText(e));
      return true;
    case ecMatchBracket:
    case ecSelMatchBracket: {
      TTextPos bracket, match;
      if (!FindMatchingBracket(e, bracket, match)) return true;
      if (command == ecMatchBracket) {
        e.SetSelection(match, match);
      } else {
        bool forward = bracket < match;
        e.SetSelection(forward ? bracket : CharRight(e, bracket), forward ? CharRight(e, match) : match);
      }
      return true;
    }
    case ecDeleteLastChar:
      DeleteTo(e, CharLeft(e, e.Caret()));
      return true;
    case ecDeleteChar:
      DeleteTo(e, CharRight(e, e.Caret()));
      return true;
    case ecDeleteWord:
      DeleteTo(e, WordRight(e, e.Caret()));
      return true;
    case ecDeleteLastWord:
      DeleteTo(e, WordLeft(e, e.Caret()));
      return true;
    case ecDeleteBOL:
      DeleteTo(e, {e.Caret().Line, 0});
      return true;
    case ecDeleteEOL:
      DeleteTo(e, {e.Caret().Line, LineLength(e, e.Caret().Line)});
      return true;
    case ecDeleteLine:
      DeleteWholeLine(e, e.Caret().Line);
      return true;
    case ecClearAll:
      ReplaceRange(e, {0, 0}, EndOfText(e), "");
      return true;
    case ecLineBreak:
      e.ReplaceSelection("\r\n");
      return true;
    case ecInsertLine: {
      TTextPos at = std::min(e.Anchor(), e.Caret());
      e.ReplaceSelection("\r\n");
      e.SetSelection(at, at);
      return true;
    }
    case ecChar:
    case ecString:
    case ecImeStr:
      return true;  // they need a character, and get none
    case ecBlockIndent:
      Indent(e, true);
      return true;
    case ecBlockUnindent:
    case ecShiftTab:
      Indent(e, false);
      return true;
    case ecTab: {
      auto [first, last] = SelectedLines(e);
      if (first != last) {
        Indent(e, true);
      } else {
        e.ReplaceSelection("\t");
      }
      return true;
    }
    case ecUpperCase:
    case ecLowerCase:
    case ecToggleCase:
    case ecTitleCase:
      ChangeCase(e, command);
      return true;
    case ecCopyLineUp:
    case ecCopyLineDown:
    case ecMoveLineUp:
    case ecMoveLineDown:
      CopyOrMoveLines(e, command);
      return true;
    case ecCancelSelections:
    case ecDeleteSelections:
    case ecSelMatchingText:
      return true;  // one selection only: nothing to cancel, delete or add
    case ecCaretsAtLineEnds: {
      TTextPos end{e.Caret().Line, LineLength(e, e.Caret().Line)};
      e.SetSelection(end, end);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

int LineLength(const IMacroEditor& editor, int line) {
  return static_cast<int>(unicode::utf16Length(editor.Line(line)));
}

TTextPos ClampPos(const IMacroEditor& editor, TTextPos pos) {
  int line = std::clamp(pos.Line, 0, editor.LineCount() - 1);
  std::string text = editor.Line(line);
  // The last character start at or before the column (a column inside a surrogate pair moves
  // back to the pair's start), or the line's end; walked without a table, as lines may be long.
  int wanted = std::max(pos.Column, 0), column = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n;
    char32_t cp = unicode::decode(text, i, &n);
    int width = cp > 0xFFFF ? 2 : 1;
    if (column + width > wanted) break;
    column += width;
    i += n;
  }
  return {line, column};
}

TTextPos EndOfText(const IMacroEditor& editor) {
  int last = editor.LineCount() - 1;
  return {last, LineLength(editor, last)};
}

void DeleteWholeLine(IMacroEditor& editor, int line) {
  int count = editor.LineCount();
  if (line < 0 || line >= count) return;
  if (line + 1 < count) {
    ReplaceRange(editor, {line, 0}, {line + 1, 0}, "");
  } else if (line > 0) {
    ReplaceRange(editor, {line - 1, LineLength(editor, line - 1)}, {line, LineLength(editor, line)}, "");
  } else {
    ReplaceRange(editor, {0, 0}, {0, LineLength(editor, 0)}, "");
  }
  TTextPos at = ClampPos(editor, {line, 0});
  editor.SetSelection(at, at);
}

bool RunTextCommand(IMacroEditor& editor, int command) {
  // One command is one undoable step, however many changes it makes.
  editor.BeginUndoAction();
  bool handled = Run(editor, command);
  editor.EndUndoAction();
  return handled;
}

const std::vector<TApiConstant>& ApiConstants() {
  static const std::vector<TApiConstant> constants = [] {
    std::vector<TApiConstant> c;
    for (const TNotationInfo& notation : kNotations)
      c.push_back({notation.ScriptName, notation.ScriptConstant});
    c.insert(c.end(), {
                          {"ecLeft", ecLeft},
                          {"ecRight", ecRight},
                          {"ecUp", ecUp},
                          {"ecDown", ecDown},
                          {"ecWordLeft", ecWordLeft},
                          {"ecWordRight", ecWordRight},
                          {"ecLineStart", ecLineStart},
                          {"ecLineEnd", ecLineEnd},
                          {"ecPageUp", ecPageUp},
                          {"ecPageDown", ecPageDown},
                          {"ecPageLeft", ecPageLeft},
                          {"ecPageRight", ecPageRight},
                          {"ecPageTop", ecPageTop},
                          {"ecPageBottom", ecPageBottom},
                          {"ecEditorTop", ecEditorTop},
                          {"ecEditorBottom", ecEditorBottom},
                          {"ecGotoXY", ecGotoXY},
                          {"ecSelection", ecSelection},
                          {"ecSelLeft", ecSelLeft},
                          {"ecSelRight", ecSelRight},
                          {"ecSelUp", ecSelUp},
                          {"ecSelDown", ecSelDown},
                          {"ecSelWordLeft", ecSelWordLeft},
                          {"ecSelWordRight", ecSelWordRight},
                          {"ecSelLineStart", ecSelLineStart},
                          {"ecSelLineEnd", ecSelLineEnd},
                          {"ecSelPageUp", ecSelPageUp},
                          {"ecSelPageDown", ecSelPageDown},
                          {"ecSelPageLeft", ecSelPageLeft},
                          {"ecSelPageRight", ecSelPageRight},
                          {"ecSelPageTop", ecSelPageTop},
                          {"ecSelPageBottom", ecSelPageBottom},
                          {"ecSelEditorTop", ecSelEditorTop},
                          {"ecSelEditorBottom", ecSelEditorBottom},
                          {"ecSelGotoXY", ecSelGotoXY},
                          {"ecSelectColumn", ecSelectColumn},
                          {"ecSelColumnLeft", ecSelColumnLeft},
                          {"ecSelColumnRight", ecSelColumnRight},
                          {"ecSelColumnUp", ecSelColumnUp},
                          {"ecSelColumnDown", ecSelColumnDown},
                          {"ecSelColumnPageUp", ecSelColumnPageUp},
                          {"ecSelColumnPageDown", ecSelColumnPageDown},
                          {"ecSelWord", ecSelWord},
                          {"ecSelectAll", ecSelectAll},
                          {"ecCopy", ecCopy},
                          {"ecScrollUp", ecScrollUp},
                          {"ecScrollDown", ecScrollDown},
                          {"ecScrollLeft", ecScrollLeft},
                          {"ecScrollRight", ecScrollRight},
                          {"ecInsertMode", ecInsertMode},
                          {"ecOverwriteMode", ecOverwriteMode},
                          {"ecToggleMode", ecToggleMode},
                          {"ecMatchBracket", ecMatchBracket},
                          {"ecSelMatchBracket", ecSelMatchBracket},
                          {"ecCommentBlock", ecCommentBlock},
                          {"ecNextChange", ecNextChange},
                          {"ecPreviousChange", ecPreviousChange},
                      });
    static const char* const kGoto[] = {"ecGotoMarker0", "ecGotoMarker1", "ecGotoMarker2", "ecGotoMarker3",
                                        "ecGotoMarker4", "ecGotoMarker5", "ecGotoMarker6", "ecGotoMarker7",
                                        "ecGotoMarker8", "ecGotoMarker9"};
    static const char* const kSet[] = {"ecSetMarker0", "ecSetMarker1", "ecSetMarker2", "ecSetMarker3",
                                       "ecSetMarker4", "ecSetMarker5", "ecSetMarker6", "ecSetMarker7",
                                       "ecSetMarker8", "ecSetMarker9"};
    for (int i = 0; i < 10; ++i) c.push_back({kGoto[i], ecGotoMarker0 + i});
    for (int i = 0; i < 10; ++i) c.push_back({kSet[i], ecSetMarker0 + i});
    c.insert(c.end(), {
                          {"ecZoomIn", ecZoomIn},
                          {"ecZoomOut", ecZoomOut},
                          {"ecZoomReset", ecZoomReset},
                          {"ecGotFocus", ecGotFocus},
                          {"ecLostFocus", ecLostFocus},
                          {"ecContextHelp", ecContextHelp},
                          {"ecDeleteLastChar", ecDeleteLastChar},
                          {"ecDeleteChar", ecDeleteChar},
                          {"ecDeleteWord", ecDeleteWord},
                          {"ecDeleteLastWord", ecDeleteLastWord},
                          {"ecDeleteBOL", ecDeleteBOL},
                          {"ecDeleteEOL", ecDeleteEOL},
                          {"ecDeleteLine", ecDeleteLine},
                          {"ecClearAll", ecClearAll},
                          {"ecLineBreak", ecLineBreak},
                          {"ecInsertLine", ecInsertLine},
                          {"ecChar", ecChar},
                          {"ecImeStr", ecImeStr},
                          {"ecUndo", ecUndo},
                          {"ecRedo", ecRedo},
                          {"ecCut", ecCut},
                          {"ecPaste", ecPaste},
                          {"ecBlockIndent", ecBlockIndent},
                          {"ecBlockUnindent", ecBlockUnindent},
                          {"ecTab", ecTab},
                          {"ecShiftTab", ecShiftTab},
                          {"ecUpperCase", ecUpperCase},
                          {"ecLowerCase", ecLowerCase},
                          {"ecToggleCase", ecToggleCase},
                          {"ecTitleCase", ecTitleCase},
                          {"ecString", ecString},
                          {"ecAutoCompletion", ecAutoCompletion},
                          {"ecCopyLineUp", ecCopyLineUp},
                          {"ecCopyLineDown", ecCopyLineDown},
                          {"ecMoveLineUp", ecMoveLineUp},
                          {"ecMoveLineDown", ecMoveLineDown},
                          {"ecFoldAll", ecFoldAll},
                          {"ecUnfoldAll", ecUnfoldAll},
                          {"ecFoldNearest", ecFoldNearest},
                          {"ecUnfoldNearest", ecUnfoldNearest},
                          {"ecFoldLevel1", ecFoldLevel1},
                          {"ecFoldLevel2", ecFoldLevel2},
                          {"ecFoldLevel3", ecFoldLevel3},
                          {"ecUnfoldLevel1", ecUnfoldLevel1},
                          {"ecUnfoldLevel2", ecUnfoldLevel2},
                          {"ecUnfoldLevel3", ecUnfoldLevel3},
                          {"ecFoldRegions", ecFoldRegions},
                          {"ecUnfoldRegions", ecUnfoldRegions},
                          {"ecCancelSelections", ecCancelSelections},
                          {"ecDeleteSelections", ecDeleteSelections},
                          {"ecSelMatchingText", ecSelMatchingText},
                          {"ecCaretsAtLineEnds", ecCaretsAtLineEnds},
                          {"ecUserFirst", ecUserFirst},
                      });
    return c;
  }();
  return constants;
}

}  // namespace brisko::macros
