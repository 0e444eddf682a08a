/*
 * Runs short scripts against a TTextBuffer through TMacroRunner and checks the result flags, the
 * messages, the text and the undo history. A script that does not compile leaves the buffer alone,
 * while one that fails or is stopped midway keeps the edits it had made. Undo blocks a script
 * leaves open are closed by the end of the run, so one ecUndo afterwards takes back what remains
 * of the run.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "macros/EditorCommands.h"
#include "macros/MacroRunner.h"
#include "macros/TextBuffer.h"

using namespace brisko;
using namespace brisko::macros;

TEST(MacroRunner, NotationNumbersOfScripts) {
  EXPECT_EQ(ScriptNotation(TNotation::Markdown), 1);
  EXPECT_EQ(ScriptNotation(TNotation::Pukiwiki), 2);
  EXPECT_EQ(ScriptNotation(TNotation::Text), 3);
  try {
    // The value 7 is no notation; a call that returned normally would reach FAIL().
    ScriptNotation(static_cast<TNotation>(7));
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Invalid notation. [7]");
  }
}

TEST(MacroRunner, CompileErrorsListEveryMessageAndChangeNothing) {
  TTextBuffer buffer("text");
  TMacroRunner runner(buffer, nullptr);
  // An unused variable gives a hint or warning beside the error.
  TMacroRunResult r = runner.Run(
      "var unused: Integer;\r\nbegin\r\n  Editor.Insert('x');\r\n  y := 1;\r\nend.\r\n", TNotation::Markdown);
  EXPECT_FALSE(r.Compiled);
  EXPECT_TRUE(r.Failed);
  // Positions count from 1: "y" stands behind two spaces on the fourth line, hence column 3.
  // Searching for the message leaves room for others beside it.
  EXPECT_NE(r.Messages.find("Error: Unknown name \"y\" [line: 4, column: 3]\r\n"), std::string::npos)
      << r.Messages;
  EXPECT_NE(r.Messages.find("Hint: Variable \"unused\" declared but never used [line: 1, column: 5]\r\n"),
            std::string::npos)
      << r.Messages;
  // The insert stands before the faulty line, so the unchanged text shows that nothing runs until
  // the whole script has compiled.
  EXPECT_EQ(buffer.Text(), "text");
  EXPECT_FALSE(buffer.CanUndo());
}

TEST(MacroRunner, ARunUndoesInOneStepAndClosesWhatTheScriptLeftOpen) {
  TTextBuffer buffer("a\r\nb");
  TMacroRunner runner(buffer, nullptr);
  // Two blocks are opened and only one is closed; the other is left for the runner.
  TMacroRunResult r = runner.Run(
      "Editor.BeginUndoBlock; Editor.BeginUndoBlock; Editor.SetLine(1, 'x'); Editor.EndUndoBlock; "
      "Editor.SetLine(2, 'y'); Editor.InsertLine(3, 'z');",
      TNotation::Text);
  EXPECT_TRUE(r.Compiled);
  EXPECT_FALSE(r.Failed) << r.Messages;
  EXPECT_EQ(buffer.Text(), "x\r\ny\r\nz\r\n");
  EXPECT_EQ(buffer.OpenUndoActions(), 0);
  EXPECT_EQ(runner.EditorApi().OpenUndoBlocks(), 0);
  // A single undo has to cover all three edits, both inside and after the script's inner block.
  buffer.ExecuteCommand(ecUndo);
  EXPECT_EQ(buffer.Text(), "a\r\nb");
}

TEST(MacroRunner, RunTimeErrorKeepsEarlierChanges) {
  TTextBuffer buffer("t");
  TMacroRunner runner(buffer, nullptr);
  TMacroRunResult r = runner.Run(
      "Editor.BeginUndoBlock;\r\nEditor.Insert('1');\r\nRegEx.GroupValue(5);\r\n"
      "Editor.Insert('2');\r\n",
      TNotation::Markdown);
  EXPECT_TRUE(r.Compiled);
  EXPECT_TRUE(r.Failed);
  // No match was made, so group 5 does not exist. Column 7 points at GroupValue, behind the six
  // characters of "RegEx.".
  EXPECT_EQ(r.Messages, "Runtime Error: Group index out of range. [5] [line: 3, column: 7]\r\n");
  // The first insert stays and the second never runs.
  EXPECT_EQ(buffer.Text(), "1t");
  EXPECT_EQ(buffer.OpenUndoActions(), 0);
}

TEST(MacroRunner, NotationAndStoredMatchAcrossRuns) {
  TTextBuffer buffer;
  TMacroRunner runner(buffer, nullptr);
  // The match is stored in the runner, not in the run: the second script reads group 2, "value",
  // without matching anything itself.
  runner.Run("RegEx.Match('key=value', '(\\w+)=(\\w+)', False, False);", TNotation::Pukiwiki);
  runner.Run("if Editor.Notation = NotationText then Editor.Insert(RegEx.GroupValue(2));", TNotation::Text);
  EXPECT_EQ(buffer.Text(), "value");
}

TEST(MacroRunner, AnEndlessMacroCanBeStoppedAndUndoneInOneStep) {
  TTextBuffer buffer("start");
  TMacroRunner runner(buffer, nullptr);
  std::atomic<bool> stop{false};
  script::RunOptions options;
  // The options hold only the address of the flag, so it must outlive the run.
  options.stop = &stop;
  options.poll = [&] {
    // Sets the flag from within the run once the script has added enough lines. How many more
    // follow is left open, which is why the line count below is checked with "greater than".
    if (buffer.LineCount() > 3) stop = true;
  };
  TMacroRunResult r =
      runner.Run("while True do\r\n  Editor.InsertLine(1, 'x');\r\n", TNotation::Markdown, options);
  EXPECT_TRUE(r.Failed);
  EXPECT_NE(r.Messages.find("Script stopped."), std::string::npos) << r.Messages;
  EXPECT_GT(buffer.LineCount(), 3);
  EXPECT_EQ(buffer.OpenUndoActions(), 0);
  buffer.ExecuteCommand(ecUndo);
  EXPECT_EQ(buffer.Text(), "start");
}

TEST(MacroRunner, UndoInsideARunUndoesOnlyItsLastStep) {
  struct Case {
    const char* name;
    const char* code;
    const char* afterRun;
    const char* afterOneUndo;
  };
  // Every text starts as "a\r\nb" after the user typed "!" at its start.
  const Case cases[] = {
      {"last_single_change", "Editor.SetLine(1, 'x'); Editor.SetLine(2, 'y'); Editor.ExecuteCommand(ecUndo);",
       "x\r\nb", "!a\r\nb"},
      {"last_block",
       "Editor.SetLine(2, 'y'); Editor.BeginUndoBlock; Editor.SetLine(1, 'x'); Editor.InsertLine(1, 'z'); "
       "Editor.EndUndoBlock; Editor.ExecuteCommand(ecUndo);",
       "!a\r\ny", "!a\r\nb"},
      {"two_steps",
       "Editor.SetLine(1, 'x'); Editor.SetLine(2, 'y'); Editor.SetLine(1, 'w'); "
       "Editor.ExecuteCommand(ecUndo); Editor.ExecuteCommand(ecUndo);",
       "x\r\nb", "!a\r\nb"},
      {"never_behind_the_run",
       "Editor.ExecuteCommand(ecUndo); Editor.SetLine(2, 'y'); Editor.ExecuteCommand(ecUndo); "
       "Editor.ExecuteCommand(ecUndo);",
       "!a\r\nb", "a\r\nb"},  // nothing of the run is left to undo
      {"redo_inside_the_run",
       "Editor.SetLine(1, 'x'); Editor.ExecuteCommand(ecUndo); Editor.ExecuteCommand(ecRedo);", "x\r\nb",
       "!a\r\nb"},
      {"nested_blocks_are_one_step",
       "Editor.SetLine(1, 'x'); Editor.BeginUndoBlock; Editor.SetLine(2, 'y'); Editor.BeginUndoBlock; "
       "Editor.Insert('q'); "
       "Editor.EndUndoBlock; Editor.EndUndoBlock; Editor.ExecuteCommand(ecUndo);",
       "x\r\nb", "!a\r\nb"},
      {"open_block_left_to_the_runner",
       "Editor.SetLine(1, 'x'); Editor.BeginUndoBlock; Editor.SetLine(2, 'y'); "
       "Editor.ExecuteCommand(ecUndo); Editor.SetLine(2, 'z');",
       "x\r\nz", "!a\r\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTextBuffer buffer("a\r\nb");
    // Typed before the run, this is an undo step of its own that a script must not reach.
    buffer.ReplaceSelection("!");
    TMacroRunner runner(buffer, nullptr);
    TMacroRunResult r = runner.Run(c.code, TNotation::Text);
    ASSERT_FALSE(r.Failed) << r.Messages;
    EXPECT_EQ(buffer.Text(), c.afterRun);
    EXPECT_EQ(buffer.OpenUndoActions(), 0);
    // One undo in the editor takes back what is left of the whole run; the next one the user's
    // own typing.
    buffer.ExecuteCommand(ecUndo);
    EXPECT_EQ(buffer.Text(), c.afterOneUndo);
    // In the "never_behind_the_run" row the first undo already removed the "!", so this one finds
    // nothing and the text stays.
    buffer.ExecuteCommand(ecUndo);
    EXPECT_EQ(buffer.Text(), "a\r\nb");
  }
}
