#include <gtest/gtest.h>

#include <ctime>

#include "cli/CliTestSupport.h"

namespace {

using clitest::CliTest;
using clitest::Result;

std::string ShippedMacro(const std::string& id) {
  return std::string(BRISKO_RESOURCES_DIR) + "/macro/" + id + ".md";
}

class MacroCli : public CliTest {
 protected:
  Result RunMacro(const std::string& id, const std::string& notation, const std::string& select,
                  const std::string& input) {
    std::vector<std::string> args = {"macro", ShippedMacro(id), "--notation", notation};
    if (!select.empty()) args.insert(args.end(), {"--select", select});
    return Run(args, input);
  }
  Result RunCode(const std::string& code, const std::string& input,
                 const std::string& notation = "markdown") {
    clitest::WriteFile(dir_ / "m.md", "# M\n## Name\nM\n## Code\n```\n" + code + "\n```\n");
    return Run({"macro", (dir_ / "m.md").string(), "--notation", notation}, input);
  }
};

TEST_F(MacroCli, ShippedMacros) {
  struct Case {
    const char* id;
    const char* notation;
    const char* select;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"Bold", "markdown", "1:7-1:12", "hello world\n", "hello **world**\n"},
      {"Bold", "pukiwiki", "1:1-1:6", "hello world\n", "''hello'' world\n"},
      {"Bold", "markdown", "1:3", "ab", "ab****"},
      {"Bold", "markdown", "-2147483648:1-1:3", "ab\n", "**ab**\n"},
      {"BulletList", "markdown", "1:2-3:1", "one\ntwo\nthree\n", "- one\n- two\nthree\n"},
      {"BulletList", "pukiwiki", "1:1-3:2", "one\n\nthree", "-one\n\n-three"},
      {"NumberedList", "text", "1:1-4:6", "a\nb\n\nc", "1. a\n2. b\n\n3. c"},
      {"NumberedList", "pukiwiki", "2:1-3:1", "x\ny\nz", "x\n+y\nz"},
      {"QuoteLines", "markdown", "1:1-2:2", "said\nthis\n", "> said\n> this\n"},
      {"QuoteLines", "pukiwiki", "2:1", "a\nb", "a\n>b"},
      {"TableSkeleton", "markdown", "2:1", "Intro\n\nEnd",
       "Intro\n| 見出し1 | 見出し2 | 見出し3 |\n| --- | --- | --- |\n|  |  |  |\n|  |  |  |\nEnd"},
      {"TableSkeleton", "pukiwiki", "1:3", "Intro\nEnd",
       "Intro\n|見出し1|見出し2|見出し3|h\n| | | |\n| | | |\nEnd"},
      {"ToggleTask", "markdown", "1:1-5:1", "- [ ] open\n- [x] done\n* item\nplain\n\n",
       "- [x] open\n- [ ] done\n* [ ] item\n- [ ] plain\n\n"},
      {"ToggleTask", "markdown", "2:4", "x\n  1. [X] nested\n", "x\n  1. [ ] nested\n"},
      {"SortLines", "text", "", "pear\nApple\nbanana", "Apple\nbanana\npear"},
      {"SortLines", "text", "", "b\na\n", "a\nb\n"},
      {"SortLines", "markdown", "2:1-4:1", "# Fruit\nc\na\nb\n", "# Fruit\na\nc\nb\n"},
      {"TrimTrailingSpaces", "text", "", "a  \nb\t\n c \n", "a\nb\n c\n"},
      {"PromoteHeading", "markdown", "1:1-4:1", "## Two\n# One\n####### no\n#tag\n",
       "# Two\n# One\n####### no\n#tag\n"},
      {"PromoteHeading", "pukiwiki", "1:1-2:3", "***three\n*one", "**three\n*one"},
      {"DemoteHeading", "markdown", "1:1-3:2", "# One\n###### Six\ntext", "## One\n###### Six\ntext"},
      {"DemoteHeading", "pukiwiki", "1:1-2:2", "**two\n***three", "***two\n***three"},
      {"NumberHeadings", "markdown", "", "# A\n## B\n```\n# not\n```\n## 9.9. C\n# D\n### E\n",
       "# 1. A\n## 1.1. B\n```\n# not\n```\n## 1.2. C\n# 2. D\n### 2.0.1. E\n"},
      {"NumberHeadings", "pukiwiki", "", "*A [#x]\n**B\n", "* 1. A [#x]\n** 1.1. B\n"},
      {"CsvToTable", "markdown", "1:1-3:4", "name,age\n\"Doe, J\",42\nA,\"say \"\"hi\"\"\",x\n",
       "| name | age |  |\n| --- | --- | --- |\n| Doe, J | 42 |  |\n| A | say \"hi\" | x |\n"},
      {"CsvToTable", "pukiwiki", "1:1-2:4", "a,b\r\nc,d\r\n", "|a|b|h\r\n|c|d|\r\n"},
  };
  for (const Case& c : cases) {
    Result r = RunMacro(c.id, c.notation, c.select, c.input);
    EXPECT_EQ(r.code, 0) << c.id << " " << c.notation << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.id;
    EXPECT_EQ(r.out, c.output) << c.id << " " << c.notation;
  }
}

TEST_F(MacroCli, InsertDateInsertsToday) {
  auto today = [] {
    std::time_t now = std::time(nullptr);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", std::localtime(&now));
    return std::string(buffer);
  };
  std::string before = today();
  Result r = RunMacro("InsertDate", "text", "1:3-1:4", "a[x]b");
  std::string after = today();
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out == "a[" + before + "]b" || r.out == "a[" + after + "]b") << r.out;
}

TEST_F(MacroCli, MessagesAndErrors) {
  // A compile error names line and column, leaves the text as it was and fails.
  Result r = RunCode("begin\n  Editor.Insert('x')\n  Editor.Insert('y');\nend.", "text");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "text");
  EXPECT_NE(r.err.find("line: 3"), std::string::npos) << r.err;

  // A run-time error prints the text as it came, not what the macro left of it.
  r = RunCode("Editor.Insert('a');\nEditor.EndUndoBlock;\nEditor.Insert('b');", "x");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "x");
  EXPECT_NE(r.err.find("Not begin undo block."), std::string::npos) << r.err;

  // Scripts see 1 Markdown, 2 PukiWiki, 3 Text; CR LF input gives CR LF output.
  r = RunCode("Editor.Insert(IntToStr(Editor.Notation) + #13#10);", "a\r\n", "text");
  EXPECT_EQ(r.out, "3\r\na\r\n");
  r = RunCode("if Editor.Notation = NotationPukiWiki then Editor.Text := 'p';", "", "pukiwiki");
  EXPECT_EQ(r.out, "p");

  r = Run({"macro", (dir_ / "missing.md").string()});
  EXPECT_EQ(r.code, 1);
  r = Run({"macro", ShippedMacro("Bold"), "--notation", "rst"});
  EXPECT_EQ(r.code, 2);
  r = Run({"macro", ShippedMacro("Bold"), "--select", "x"});
  EXPECT_EQ(r.code, 2);
  r = Run({"macro", ShippedMacro("Bold"), "--time-limit", "-1"});
  EXPECT_EQ(r.code, 2);
}

TEST_F(MacroCli, ApiThroughScripts) {
  struct Case {
    const char* name;
    const char* code;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"GetLine outside is empty", "Editor.Insert('[' + Editor.GetLine(0) + Editor.GetLine(3) + ']');",
       "a\nb", "[]a\nb"},
      {"SetLine beyond the end", "Editor.SetLine(5, 'E');", "a\nb\nc", "a\nb\nc\n\nE"},
      {"InsertLine 1", "Editor.InsertLine(1, 'new');", "a", "new\na"},
      {"AppendTextAtLine", "Editor.MoveCaret(2, 1); Editor.AppendTextAtLine(1, '!');", "abc\nd", "abc!\nd"},
      {"two blocks opened, one closed",
       "Editor.BeginUndoBlock; Editor.BeginUndoBlock; Editor.Insert('x'); "
       "Editor.EndUndoBlock;",
       "a", "xa"},
      {"BlockBegin and BlockEnd are TPoint records",
       "var p: TPoint; begin Editor.SelectRange(2, 3, 1, 2); p := Editor.BlockBegin; "
       "Editor.Text := Format('%d,%d-%d,%d', [p.X, p.Y, Editor.BlockEnd.X, Editor.BlockEnd.Y]); end.",
       "abc\ndef", "2,1-3,2"},
      {"ExecuteCommand",
       "Editor.ExecuteCommand(ecEditorBottom); Editor.ExecuteCommand(ecSelWordLeft); "
       "Editor.ExecuteCommand(ecUpperCase); Editor.ExecuteCommand(ecString); "
       "Editor.ExecuteCommand(ecGotoXY);",
       "one two", "one TWO"},
      {"RegEx without a match",
       "if (RegEx.Match('abc', 'z', False, False) = '') and not RegEx.Success then "
       "Editor.Text := 'none';",
       "x", "none"},
      {"RegEx groups and positions",
       "RegEx.Match(Editor.Text, '(\\d+)-(\\d+)', False, False); "
       "Editor.Text := Format('%d %d %d %s', [RegEx.Index, RegEx.Length, RegEx.GroupCount, "
       "RegEx.GroupValue(2)]);",
       "ab 12-345", "4 6 3 345"},
      {"RegEx.Replace", "Editor.Text := RegEx.Replace(Editor.Text, '^(\\w+)$', '<$1>', False, True);", "a\nb",
       "<a>\n<b>"},
  };
  for (const Case& c : cases) {
    Result r = RunCode(c.code, c.input);
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.output) << c.name;
  }

  Result r = RunCode("RegEx.Match('a', 'a', False, False); RegEx.GroupValue(1);", "");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Group index out of range."), std::string::npos) << r.err;
  r = RunCode("RegEx.IsMatch('a', '(', False, False);", "");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing closing parenthesis"), std::string::npos) << r.err;
}

}  // namespace

// Each runaway macro ends with its message at its line whatever the machine's speed: the loops
// that meet the time limit allocate nothing that grows, the others fill memory or the stack at once.
TEST_F(MacroCli, RunawayMacrosEndWithAMessageAtTheirLine) {
  struct Case {
    const char* name;
    std::string code;
    std::string input;
    const char* timeLimit;
    const char* message;
  };
  const std::string longLine(2 << 20, 'l');
  const Case cases[] = {
      {"empty_loop", "var i := 0;\nwhile True do\n  Inc(i);", "!", "1", "Time limit exceeded [line: "},
      {"host_calls", "while True do\n  Editor.MoveCaret(1, 1);", "!", "1", "Time limit exceeded [line: "},
      {"long_line_rewritten", "while True do\n  Editor.SetLine(1, Editor.GetLine(1));", longLine, "1",
       "Time limit exceeded [line: "},
      {"doubling_string", "Editor.Insert('x');\nvar s := 'x';\nwhile True do\n  s := s + s;", "!", "60",
       "Memory limit exceeded (256 MB) [line: 4, column: 3]"},
      {"huge_arrays",
       "var a: array of array of Integer;\nSetLength(a, 100);\nfor var i := 0 to 99 do\n  SetLength(a[i], "
       "2000000);",
       "", "60", "Memory limit exceeded (256 MB) [line: 4, column: 19]"},
      {"endless_recursion", "procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nEditor.Insert('x');\nR(0);",
       "!", "60", "Stack overflow: more than 10000 nested calls [line: 3, column: 3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clitest::WriteFile(dir_ / "m.md", "# M\n## Name\nM\n## Code\n```\n" + c.code + "\n```\n");
    Result r = Run({"macro", (dir_ / "m.md").string(), "--time-limit", c.timeLimit}, c.input);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(std::string("Runtime Error: ") + c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out == c.input) << r.out.substr(0, 100);
  }
}

// Shipped macros at page size: every line of a 20,000-line page is numbered, as in the window.
TEST_F(MacroCli, ShippedMacroOnALongPage) {
  std::string input, expected;
  for (int i = 1; i <= 20000; ++i) {
    input += "item " + std::to_string(i) + "\n";
    expected += std::to_string(i) + ". item " + std::to_string(i) + "\n";
  }
  Result r = RunMacro("NumberedList", "markdown", "1:1-20001:1", input);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == expected) << r.out.substr(0, 200);
}
