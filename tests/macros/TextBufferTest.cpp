#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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

// Many edits of every shape, one by one and inside nested undo actions: undoing them all gives
// back the exact text of each step, and redoing them the exact text after it.
TEST(TextBuffer, UndoAndRedoAfterManyChangesGiveBackTheExactTexts) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  TTextBuffer b("alpha\nbeta\ngamma\ndelta");
  std::vector<std::string> texts = {b.Text()};
  for (int step = 0; step < 400; ++step) {
    bool action = pick(3) == 0;
    if (action) b.BeginUndoAction();
    for (int edit = 0, edits = action ? 1 + pick(8) : 1; edit < edits; ++edit) {
      auto pos = [&] { return TTextPos{pick(b.LineCount() + 1), pick(12)}; };
      switch (pick(5)) {
        case 0:
          b.SetText(
              b.Text().substr(0, static_cast<std::size_t>(pick(static_cast<int>(b.Text().size()) + 1))) +
              "\nnew " + std::to_string(step));
          break;
        case 1:
          b.SetSelection(pos(), pos());
          b.ReplaceSelection("");
          break;
        default:
          b.SetSelection(pos(), pos());
          b.ReplaceSelection(std::string(static_cast<std::size_t>(pick(4)), 'x') + (pick(2) ? "\r\n" : "") +
                             std::to_string(edit));
      }
    }
    if (action) b.EndUndoAction();
    texts.push_back(b.Text());
  }
  for (std::size_t i = texts.size() - 1; i > 0; --i) {
    b.Undo();
    ASSERT_EQ(b.Text(), texts[i - 1]) << "undo to step " << i - 1;
  }
  EXPECT_FALSE(b.CanUndo());
  for (std::size_t i = 1; i < texts.size(); ++i) {
    b.Redo();
    ASSERT_EQ(b.Text(), texts[i]) << "redo to step " << i;
  }
}

// A macro run keeps a bounded history of its own: a run whose steps hold far more than that
// still undoes exactly, inside the run back to its start and afterwards in one step.
TEST(TextBuffer, ARunLargerThanItsHistoryUndoesExactly) {
  const std::string longLine(1 << 20, 'l');
  const std::string start = "head\r\n" + longLine + "\r\ntail";
  for (bool undoInside : {false, true}) {
    SCOPED_TRACE(undoInside ? "undo inside the run" : "undo after the run");
    TTextBuffer b(start);
    b.BeginMacroRun();
    for (int i = 0; i < 40; ++i) {  // 40 steps of a 1 MB line each: more than the run's history
      b.SetSelection({1, 0}, {1, 0});
      b.ReplaceSelection(std::to_string(i));
    }
    b.SetSelection({0, 0}, {0, 4});
    b.ReplaceSelection("HEAD");
    const std::string done = b.Text();
    if (undoInside) {
      b.ExecuteCommand(ecUndo);  // the last step alone
      EXPECT_EQ(b.Line(0), "head");
      EXPECT_EQ(b.Line(1).substr(0, 4), "3938");
      for (int i = 0; i < 60; ++i) b.ExecuteCommand(ecUndo);
      EXPECT_EQ(b.Text(), start);
      for (int i = 0; i < 61; ++i) b.ExecuteCommand(ecRedo);
      EXPECT_EQ(b.Text(), done);
    }
    b.EndMacroRun();
    EXPECT_EQ(b.Text(), done);
    b.Undo();
    EXPECT_EQ(b.Text(), start);
    EXPECT_FALSE(b.CanUndo());
    b.Redo();
    EXPECT_EQ(b.Text(), done);
  }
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
