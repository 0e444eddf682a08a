#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "macros/EditorCommands.h"
#include "macros/TextBuffer.h"

using namespace brisko::macros;

namespace {

// A text with the selection written into it: "[" the anchor, "|" the caret (one alone: no selection).
std::string Show(const TTextBuffer& b) {
  std::string out;
  for (int l = 0; l < b.LineCount(); ++l) {
    std::string line = b.Line(l);
    // Markers go in from the right so earlier columns stay valid (the lines here are ASCII).
    std::vector<std::pair<int, char>> marks;
    if (b.Caret().Line == l) marks.push_back({b.Caret().Column, '|'});
    if (b.Anchor() != b.Caret() && b.Anchor().Line == l) marks.push_back({b.Anchor().Column, '['});
    std::sort(marks.begin(), marks.end(), [](auto& x, auto& y) { return x.first > y.first; });
    for (auto [col, mark] : marks) line.insert(static_cast<std::size_t>(col), 1, mark);
    out += (l ? "\n" : "") + line;
  }
  return out;
}

// The reverse of Show: builds a buffer from a marked text.
TTextBuffer Make(std::string text) {
  TTextPos anchor{-1, -1}, caret;
  std::string plain;
  int line = 0, col = 0;
  for (char c : text) {
    if (c == '|') {
      caret = {line, col};
    } else if (c == '[') {
      anchor = {line, col};
    } else {
      plain += c;
      if (c == '\n') {
        ++line;
        col = 0;
      } else {
        ++col;
      }
    }
  }
  TTextBuffer b(plain);
  b.SetSelection(anchor.Line < 0 ? caret : anchor, caret);
  return b;
}

}  // namespace

TEST(TextBuffer, Commands) {
  struct Case {
    int command;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {ecLeft, "ab|c", "a|bc"},
      {ecLeft, "ab\n|c", "ab|\nc"},
      {ecLeft, "a[bc|d", "a|bcd"},
      {ecRight, "a[bc|d", "abc|d"},
      {ecRight, "ab|\nc", "ab\n|c"},
      {ecUp, "abc\nabcd|", "abc|\nabcd"},
      {ecDown, "a|bc\nd", "abc\nd|"},
      {ecWordRight, "|foo bar", "foo |bar"},
      {ecWordRight, "fo|o, bar", "foo|, bar"},
      {ecWordLeft, "foo bar|", "foo |bar"},
      {ecWordLeft, "foo |bar", "|foo bar"},
      {ecLineStart, "ab|c", "|abc"},
      {ecLineEnd, "a|bc\nd", "abc|\nd"},
      {ecEditorTop, "a\nb|c", "|a\nbc"},
      {ecEditorBottom, "a|\nbc", "a\nbc|"},
      {ecPageDown, "ab|c\nd\nef", "abc\nd\nef|"},
      {ecGotoXY, "a[b|c", "a[b|c"},
      {ecSelRight, "a|bc", "a[b|c"},
      {ecSelLineEnd, "a[b|c\nd", "a[bc|\nd"},
      {ecSelEditorTop, "a\nb|c", "|a\nb[c"},
      {ecSelColumnDown, "a|b\ncd", "a[b\nc|d"},
      {ecSelWord, "one tw|o three", "one [two| three"},
      {ecSelectAll, "a|b\nc", "[ab\nc|"},
      {ecDeleteLastChar, "ab|c", "a|c"},
      {ecDeleteLastChar, "ab\n|c", "ab|c"},
      {ecDeleteLastChar, "a[bc|d", "a|d"},
      {ecDeleteChar, "ab|\nc", "ab|c"},
      {ecDeleteWord, "|foo bar", "|bar"},
      {ecDeleteLastWord, "foo bar|", "foo |"},
      {ecDeleteBOL, "ab|c", "|c"},
      {ecDeleteEOL, "ab|c\nd", "ab|\nd"},
      {ecDeleteLine, "a\nb|c\nd", "a\n|d"},
      {ecClearAll, "a\nb|c", "|"},
      {ecLineBreak, "ab|c", "ab\n|c"},
      {ecInsertLine, "ab|c", "ab|\nc"},
      {ecChar, "ab|c", "ab|c"},
      {ecString, "a[b|c", "a[b|c"},
      {ecTab, "ab|c", "ab\t|c"},
      {ecTab, "a[b\nc|d", "[\tab\n\tcd|"},
      {ecBlockIndent, "a|b", "[\tab|"},
      {ecBlockUnindent, "\ta\n    b|\n  c", "\ta\n[b|\n  c"},
      {ecShiftTab, "[\ta\n  b\nc|", "[a\nb\nc|"},
      {ecUpperCase, "a[bc|d", "a[BC|d"},
      {ecLowerCase, "A|BC[D", "A|bc[D"},
      {ecToggleCase, "[aBc|", "[AbC|"},
      {ecTitleCase, "[hello wORLD|", "[Hello World|"},
      {ecUpperCase, "ab|c", "ab|c"},
      {ecCopyLineDown, "a|b\nc", "a|b\nab\nc"},
      {ecCopyLineUp, "a\nb|c", "a\nb|c\nbc"},
      {ecMoveLineUp, "a\nb|c\nd", "b|c\na\nd"},
      {ecMoveLineDown, "a|b\nc\nd", "c\na|b\nd"},
      {ecMoveLineUp, "a|b\nc", "a|b\nc"},
      {ecMatchBracket, "|(a(b)\nc)", "(a(b)\nc|)"},
      {ecMatchBracket, "(x)|", "|(x)"},
      {ecSelMatchBracket, "a|{b}c", "a[{b}|c"},
      {ecCaretsAtLineEnds, "a|bc\nd", "abc|\nd"},
      {ecCancelSelections, "a[b|c", "a[b|c"},
      {ecZoomIn, "a[b|c", "a[b|c"},
      {ecFoldAll, "a[b|c", "a[b|c"},
      {ecUserFirst, "a[b|c", "a[b|c"},
      {12345, "a[b|c", "a[b|c"},
  };
  for (const Case& c : cases) {
    TTextBuffer b = Make(c.before);
    b.ExecuteCommand(c.command);
    EXPECT_EQ(Show(b), c.after) << "command " << c.command << " on " << c.before;
  }
}

TEST(TextBuffer, ClipboardBookmarksAndUndo) {
  TTextBuffer b = Make("a[bc|d\ne");
  b.ExecuteCommand(ecCut);
  EXPECT_EQ(Show(b), "a|d\ne");
  b.ExecuteCommand(ecEditorBottom);
  b.ExecuteCommand(ecPaste);
  EXPECT_EQ(Show(b), "ad\nebc|");
  b.ExecuteCommand(ecSetMarker0 + 3);
  b.ExecuteCommand(ecEditorTop);
  b.ExecuteCommand(ecGotoMarker0 + 3);
  EXPECT_EQ(Show(b), "ad\n|ebc");
  b.ExecuteCommand(ecGotoMarker0 + 4);  // never set: no move
  EXPECT_EQ(Show(b), "ad\n|ebc");
  b.ExecuteCommand(ecUndo);
  EXPECT_EQ(b.Text(), "ad\r\ne");
  b.ExecuteCommand(ecUndo);
  EXPECT_EQ(Show(b), "a[bc|d\ne");
  EXPECT_FALSE(b.CanUndo());
  b.ExecuteCommand(ecRedo);
  EXPECT_EQ(b.Text(), "ad\r\ne");
  b.ExecuteCommand(ecCopyLineDown);  // a command is one step, however many edits it makes
  b.ExecuteCommand(ecUndo);
  EXPECT_EQ(b.Text(), "ad\r\ne");
}

TEST(TextBuffer, LinesFollowTheEditorComponent) {
  TTextBuffer b("a\nb\r\n");
  EXPECT_EQ(b.LineCount(), 3);
  EXPECT_EQ(b.Text(), "a\r\nb\r\n");
  TTextBuffer empty;
  EXPECT_EQ(empty.LineCount(), 1);
  EXPECT_EQ(empty.Line(0), "");
}

TEST(ApiConstants, EveryNameOnceWithItsNumber) {
  const auto& constants = ApiConstants();
  EXPECT_EQ(constants.size(), 133u);
  std::set<std::string_view> names;
  for (const auto& c : constants) EXPECT_TRUE(names.insert(c.Name).second) << c.Name;
  auto value = [&](std::string_view name) {
    for (const auto& c : constants) {
      if (c.Name == name) return c.Value;
    }
    return -1;
  };
  EXPECT_EQ(value("NotationText"), 3);
  EXPECT_EQ(value("ecGotoMarker9"), 310);
  EXPECT_EQ(value("ecSetMarker0"), 351);
  EXPECT_EQ(value("ecCaretsAtLineEnds"), 803);
  EXPECT_EQ(value("ecUserFirst"), 1001);
}
