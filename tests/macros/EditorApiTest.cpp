/*
 * Exercises the editor and regular expression interfaces offered to macros, without an editor
 * window. Each editor test puts a text into a TTextBuffer, works on it through TEditorApi and
 * reads back text, caret and selection; the undo tests also look at the buffer's own count of open
 * actions. Lines and columns count from 1, and columns count UTF-16 units. TRegExApi keeps the
 * result of its last Match, so the order of calls within its first test matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "macros/EditorApi.h"
#include "macros/EditorCommands.h"
#include "macros/RegExApi.h"
#include "macros/TextBuffer.h"

using namespace brisko;
using namespace brisko::macros;

namespace {

struct Fixture {
  explicit Fixture(const std::string& text) : buffer(text), api(buffer) {}
  // Members are built in the order they are declared, and api is constructed from buffer, so
  // buffer has to come first.
  TTextBuffer buffer;
  TEditorApi api;
};

}  // namespace

TEST(EditorApi, LineEdits) {
  struct Case {
    const char* name;
    const char* text;
    std::function<void(TEditorApi&)> act;
    const char* result;
    TPoint caret;
  };
  const Case cases[] = {
      {"SetLine beyond the end adds empty lines",
       "a\r\nb\r\nc",
       [](TEditorApi& e) { e.SetLine(5, "E"); },
       "a\r\nb\r\nc\r\n\r\nE",
       {2, 5}},
      {"SetLine replaces a line; text may break lines",
       "a\r\nbb\r\nc",
       [](TEditorApi& e) { e.SetLine(2, "x\r\ny"); },
       "a\r\nx\r\ny\r\nc",
       {2, 3}},
      {"SetLine below 1 does nothing", "a", [](TEditorApi& e) { e.SetLine(0, "x"); }, "a", {1, 1}},
      {"InsertLine 1 goes before the first line",
       "a\r\nb",
       [](TEditorApi& e) { e.InsertLine(1, "new"); },
       "new\r\na\r\nb",
       {1, 2}},
      {"InsertLine after the end keeps the added empty line",
       "a",
       [](TEditorApi& e) { e.InsertLine(3, "x"); },
       "a\r\n\r\nx\r\n",
       {1, 4}},
      {"InsertLine below 1 does nothing", "a", [](TEditorApi& e) { e.InsertLine(-2, "x"); }, "a", {1, 1}},
      {"AppendTextAtLine appends at the line's end, not at the caret",
       "abc\r\nde",
       [](TEditorApi& e) {
         e.MoveCaret(2, 1);
         e.AppendTextAtLine(1, "!");
       },
       "abc!\r\nde",
       {5, 1}},
      {"AppendTextAtLine beyond the end",
       "a",
       [](TEditorApi& e) { e.AppendTextAtLine(2, "z"); },
       "a\r\nz",
       {2, 2}},
      {"AppendTextAtLine replaces no selection",
       "abc",
       [](TEditorApi& e) {
         // Selects "ab". The append must drop the selection instead of writing over it.
         e.SelectRange(1, 1, 1, 3);
         e.AppendTextAtLine(1, "!");
       },
       "abc!",
       {5, 1}},
      {"InsertTextAtLineStart",
       "abc\r\ndef",
       [](TEditorApi& e) { e.InsertTextAtLineStart(2, "- "); },
       "abc\r\n- def",
       {3, 2}},
      {"InsertTextAtLineStart beyond the end",
       "",
       [](TEditorApi& e) { e.InsertTextAtLineStart(2, "x"); },
       "\r\nx",
       {2, 2}},
      {"DeleteLine in the middle", "a\r\nb\r\nc", [](TEditorApi& e) { e.DeleteLine(2); }, "a\r\nc", {1, 2}},
      {"DeleteLine of the last line moves the caret to the new last line",
       "a\r\nb\r\nc",
       [](TEditorApi& e) { e.DeleteLine(3); },
       "a\r\nb",
       {1, 2}},
      {"DeleteLine of the only line", "abc", [](TEditorApi& e) { e.DeleteLine(1); }, "", {1, 1}},
      {"DeleteLine outside does nothing",
       "a\r\nb",
       [](TEditorApi& e) {
         e.DeleteLine(0);
         e.DeleteLine(3);
       },
       "a\r\nb",
       {1, 1}},
      {"Insert replaces the selection",
       "hello world",
       [](TEditorApi& e) {
         // The end column is exclusive: 7 to 12 covers the five letters of "world". The caret then
         // stands after "there", again at column 12.
         e.SelectRange(1, 7, 1, 12);
         e.Insert("there");
       },
       "hello there",
       {12, 1}},
      {"SelText write replaces the selection",
       "abc",
       [](TEditorApi& e) {
         // A range may run backwards. From column 3 to 2 it selects "b", just as 2 to 3 would.
         e.SelectRange(1, 3, 1, 2);
         e.SetSelText("X");
       },
       "aXc",
       {3, 1}},
      {"SelText write inserts at the caret",
       "abc",
       [](TEditorApi& e) {
         e.MoveCaret(1, 2);
         e.SetSelText("X");
       },
       "aXbc",
       {3, 1}},
      {"Text write", "old", [](TEditorApi& e) { e.SetText("new\nlines"); }, "new\r\nlines", {1, 1}},
  };
  for (const Case& c : cases) {
    // Every case gets its own buffer, so caret, selection and undo state do not carry over.
    Fixture f(c.text);
    c.act(f.api);
    EXPECT_EQ(f.api.Text(), c.result) << c.name;
    EXPECT_EQ(TPoint({f.api.CaretX(), f.api.CaretY()}), c.caret) << c.name;
  }
}

TEST(EditorApi, ALineFarBeyondTheEndIsAnErrorNotAMillionEmptyLines) {
  Fixture f("a");
  try {
    // The largest 32-bit int. The call must fail before any line is added, and the message repeats
    // the number for the script's author.
    f.api.SetLine(2147483647, "x");
    FAIL();
  } catch (const EMacroApiError& e) {
    EXPECT_STREQ(e.what(), "Line out of range. [2147483647]");
  }
  // Seen from the one existing line, this number lies kMaxAddedLines + 1 further down, one more
  // than the constant.
  EXPECT_THROW(f.api.InsertLine(TEditorApi::kMaxAddedLines + 2, "x"), EMacroApiError);
  EXPECT_EQ(f.api.Text(), "a");
}

TEST(EditorApi, GetLineOutsideTheTextIsEmpty) {
  Fixture f("one\r\ntwo\r\n");
  EXPECT_EQ(f.api.LineCount(), 3);
  EXPECT_EQ(f.api.GetLine(0), "");
  EXPECT_EQ(f.api.GetLine(1), "one");
  EXPECT_EQ(f.api.GetLine(3), "");
  EXPECT_EQ(f.api.GetLine(4), "");
}

// The text's literal is split after \x9E because the "b" that follows is a hex digit and would be
// taken into the escape.
TEST(EditorApi, CaretAndSelectionPositionsAreClampedAndCountUtf16) {
  // "𝄞" is two UTF-16 units, "é" one.
  Fixture f(
      "a\xF0\x9D\x84\x9E"
      "b\r\n\xC3\xA9");
  // "a" is column 1, the surrogate pair takes 2 and 3, and "b" is column 4. The bar written next
  // lands between the pair and "b".
  f.api.MoveCaret(1, 4);
  EXPECT_EQ(f.api.CaretX(), 4);
  f.api.SetSelText("|");
  EXPECT_EQ(f.api.GetLine(1), "a\xF0\x9D\x84\x9E|b");
  f.api.MoveCaret(99, 99);
  // 99 is cut to the last line and to the column just after its text: "é" is one unit, so column
  // 2.
  EXPECT_EQ(TPoint({f.api.CaretX(), f.api.CaretY()}), TPoint({2, 2}));
  f.api.MoveCaret(-5, -5);
  EXPECT_EQ(TPoint({f.api.CaretX(), f.api.CaretY()}), TPoint({1, 1}));
  f.api.SetCaretY(2);
  // The column is limited by the line the caret is on, so the line is set first.
  f.api.SetCaretX(50);
  EXPECT_EQ(TPoint({f.api.CaretX(), f.api.CaretY()}), TPoint({2, 2}));
  // A column inside the surrogate pair goes back to its start.
  f.api.MoveCaret(1, 3);
  EXPECT_EQ(f.api.CaretX(), 2);

  f.api.SelectRange(2, 2, 1, 2);
  EXPECT_EQ(f.api.BlockBegin(), TPoint({2, 1}));
  EXPECT_EQ(f.api.BlockEnd(), TPoint({2, 2}));
  EXPECT_EQ(TPoint({f.api.CaretX(), f.api.CaretY()}), TPoint({2, 1}));  // the caret is the range's end
  EXPECT_EQ(f.api.SelText(),
            "\xF0\x9D\x84\x9E"
            "|b\r\n\xC3\xA9");
  f.api.SetCaretX(1);  // writing the caret clears the selection
  EXPECT_EQ(f.api.SelText(), "");
  EXPECT_EQ(f.api.BlockBegin(), f.api.BlockEnd());
}

TEST(EditorApi, UndoBlocks) {
  Fixture f("a");
  // The inner handler checks the message and throws again so that EXPECT_THROW can check the type.
  // If nothing is thrown, the outer check fails.
  EXPECT_THROW(
      {
        try {
          f.api.EndUndoBlock();
        } catch (const EMacroApiError& e) {
          EXPECT_STREQ(e.what(), "Not begin undo block.");
          throw;
        }
      },
      EMacroApiError);
  f.api.BeginUndoBlock();
  f.api.BeginUndoBlock();
  f.api.Insert("1");
  f.api.Insert("2");
  // Closes only the inner block, so "3" still belongs to the outer one and the buffer has one
  // action open.
  f.api.EndUndoBlock();
  f.api.Insert("3");
  EXPECT_EQ(f.buffer.OpenUndoActions(), 1);
  // Ends whatever blocks a script left open, so that the next undo does not work inside an
  // unfinished one. Both the api's and the buffer's count have to reach 0.
  f.api.CloseUnclosedUndoBlock();
  EXPECT_EQ(f.buffer.OpenUndoActions(), 0);
  EXPECT_EQ(f.api.OpenUndoBlocks(), 0);
  EXPECT_EQ(f.api.Text(), "123a");
  f.api.ExecuteCommand(ecUndo);  // everything inside the outer block goes in one step
  EXPECT_EQ(f.api.Text(), "a");
  f.api.ExecuteCommand(ecRedo);
  EXPECT_EQ(f.api.Text(), "123a");
}

TEST(EditorApi, EditorThatRefusesToEndABlock) {
  Fixture f("a");
  f.api.BeginUndoBlock();
  f.buffer.EndUndoAction();  // closed behind the script's back
  try {
    // The api still counts one open block, so this is not the "Not begin" error: the failure comes
    // from the buffer, which has no action left to end.
    f.api.EndUndoBlock();
    FAIL();
  } catch (const EMacroApiError& e) {
    EXPECT_STREQ(e.what(), "Can not end undo block.");
  }
}

TEST(EditorApi, NotationAsSet) {
  Fixture f("");
  f.api.SetNotation(NotationText);
  EXPECT_EQ(f.api.Notation(), 3);
}

TEST(RegExApi, MatchAndGroups) {
  TRegExApi re;
  // Before any Match the stored match is a failed one.
  EXPECT_FALSE(re.Success());
  EXPECT_EQ(re.GroupCount(), 0);
  EXPECT_THROW(re.GroupValue(0), EMacroApiError);

  // The last two arguments are ignore case and multi-line. "été" and the space take four UTF-16
  // units, so the match starts at 5; counted in UTF-8 bytes it would be 7.
  EXPECT_EQ(re.Match("\xC3\xA9t\xC3\xA9 2026-12-14", "(\\d+)-(\\d+)(x)?", false, false), "2026-12");
  EXPECT_TRUE(re.Success());
  EXPECT_EQ(re.Index(), 5);  // UTF-16 position from 1
  EXPECT_EQ(re.Length(), 7);
  // The whole match counts as group 0, so three groups give 4. Group 3 took no part in the match
  // and is empty but valid, while 4 and -1 are out of range and throw.
  EXPECT_EQ(re.GroupCount(), 4);
  EXPECT_EQ(re.GroupValue(2), "12");
  EXPECT_EQ(re.GroupValue(3), "");
  EXPECT_THROW(re.GroupValue(4), EMacroApiError);
  EXPECT_THROW(re.GroupValue(-1), EMacroApiError);

  // IsMatch leaves the stored match alone; a Match without a match clears it.
  EXPECT_TRUE(re.IsMatch("abc", "B", true, false));
  EXPECT_EQ(re.Value(), "2026-12");
  EXPECT_EQ(re.Match("abc", "z", false, false), "");
  EXPECT_FALSE(re.Success());
  EXPECT_EQ(re.Value(), "");
  EXPECT_EQ(re.Index(), 0);
}

TEST(RegExApi, OptionsAndReplace) {
  TRegExApi re;
  const std::string text = "one\r\ntwo\r\n";
  // Without multi-line "^" matches only at the start of the text, so the second line is not found.
  EXPECT_FALSE(re.IsMatch(text, "^two$", false, false));
  EXPECT_TRUE(re.IsMatch(text, "^two$", false, true));  // "$" before CR LF
  EXPECT_FALSE(re.IsMatch(text, "TWO", false, true));
  EXPECT_TRUE(re.IsMatch(text, "TWO", true, true));
  // The match ends before the CR, so the line breaks are not part of what is replaced and stay as
  // they are.
  EXPECT_EQ(re.Replace(text, "^(\\w+)$", "[$1]", false, true), "[one]\r\n[two]\r\n");
  EXPECT_EQ(re.Replace("a-b", "-", "$$", false, false), "a$b");
  // A broken pattern and a replacement naming a group that does not exist both raise ERegexError,
  // whereas a wrong number passed to GroupValue raises EMacroApiError.
  EXPECT_THROW(re.IsMatch("x", "(", false, false), ERegexError);
  EXPECT_THROW(re.Replace("x", "x", "$9", false, false), ERegexError);
}
