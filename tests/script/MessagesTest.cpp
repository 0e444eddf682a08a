// Compile-time and run-time messages with their lines and columns.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::runScript;

using test::Case;

// Checks the wording, line and column of messages, with one table for errors found while compiling
// and one for errors raised while running. The rows run through the shared ScriptTable, which
// compares the complete text that runScript returns. An additional message, a missing one or a
// changed order therefore fails a row just as a wrong position does. The last test looks at the
// message list directly, to see errors, warnings and hints kept apart.
class MessagesTest : public test::ScriptTable {};

// A row's expected text is either the compile messages, when the program has errors and is not
// run, or the printed output followed by any run messages. Script output ends its lines with a
// line feed alone, while messages end with a carriage return and a line feed.
TEST_P(MessagesTest, Reports) { check(); }

INSTANTIATE_TEST_SUITE_P(
    Compile, MessagesTest,
    ::testing::Values(
        Case{"unknown_name", "var x := 1;\nPrintLn(y);",
             "Error: Unknown name \"y\" [line: 2, column: 9]\r\n"},
        Case{"missing_semicolon", "var x := 1\nPrintLn(x);",
             "Error: \";\" expected but \"PrintLn\" found [line: 2, column: 1]\r\n"},
        Case{"too_many_arguments", "procedure P(a: Integer); begin end;\nP(1, 2);",
             "Error: Too many arguments for \"P\" [line: 2, column: 6]\r\n"},
        Case{"not_enough_arguments", "PrintLn(Copy('a'));",
             "Error: Not enough arguments for \"Copy\" [line: 1, column: 9]\r\n"},
        Case{"wrong_argument_type", "PrintLn(IntToStr('a'));",
             "Error: Argument 1 of \"IntToStr\": \"Integer\" expected but \"String\" found [line: 1, column: "
             "18]\r\n"},
        Case{"incompatible_assignment", "var i: Integer;\ni := 'x';",
             "Error: Incompatible types: \"Integer\" expected but \"String\" found [line: 2, column: 6]\r\n"},
        Case{"bad_operator", "PrintLn('a' + 1);",
             "Error: Operator \"+\" cannot be applied to \"String\" and \"Integer\" [line: 1, column: "
             "13]\r\n"},
        Case{"condition_not_boolean", "if 1 then PrintLn(1);",
             "Error: Boolean expected but \"Integer\" found [line: 1, column: 4]\r\n"},
        Case{"var_argument_needs_variable", "procedure P(var a: Integer); begin end;\nP(1 + 2);",
             "Error: Cannot assign to this expression [line: 2, column: 5]\r\n"},
        Case{"var_argument_property", "var l := TStringList.Create;\nDelete(l.Text, 1, 1);",
             "Error: Argument 1 of \"Delete\" must be a variable [line: 2, column: 10]\r\n"},
        Case{"const_parameter", "procedure P(const s: String);\nbegin\n  s := 'x';\nend;",
             "Error: \"s\" cannot be changed here [line: 3, column: 3]\r\n"},
        Case{"array_constant_size", "const A: array[0..2] of Integer = (1, 2);",
             "Error: 3 elements expected but 2 found [line: 1, column: 35]\r\n"},
        Case{"equals_for_assignment", "var x: Integer;\nx = 1;",
             "Error: \":=\" expected but \"=\" found [line: 2, column: 3]\r\n"},
        Case{"missing_then", "if True PrintLn(1);",
             "Error: \"then\" expected but \"PrintLn\" found [line: 1, column: 9]\r\n"},
        Case{"one_message_inside_a_block", "begin\n  PrintLn(1)\n  PrintLn(2);\nend.",
             "Error: \";\" expected but \"PrintLn\" found [line: 3, column: 3]\r\n"},
        Case{"missing_end", "begin\n  PrintLn(1);\n",
             "Error: \"end\" expected but end of file found [line: 3, column: 1]\r\n"},
        Case{"static_array_too_large", "type T = array[1..10000] of array[1..10000] of Integer;",
             "Error: Array too large [line: 1, column: 10]\r\n"},
        Case{"element_of_call_result",
             "function F: array of Integer; begin SetLength(Result, 2); end;\nF()[0] := 1;",
             "Error: Cannot assign to a part of a value that is not a variable [line: 2, column: 1]\r\n"},
        Case{"unknown_parameter_type",
             "procedure P(a: Foo; b: Integer);\nbegin\n  PrintLn(a + b);\nend;\nfor var i: Bar := 1 to 2 do "
             "P(i, 1);",
             "Error: Unknown type \"Foo\" [line: 1, column: 16]\r\nError: Unknown type \"Bar\" [line: 5, "
             "column: 12]\r\n"},
        Case{"break_outside_loop", "break;", "Error: \"Break\" outside a loop [line: 1, column: 1]\r\n"},
        Case{"loop_variable_read_only", "for var i := 1 to 2 do i := 5;",
             "Error: \"i\" cannot be changed here [line: 1, column: 24]\r\n"},
        Case{"unterminated_string", "PrintLn('abc);", "Error: Unterminated string [line: 1, column: 9]\r\n"},
        Case{"several_errors", "PrintLn(a);\nPrintLn(b);",
             "Error: Unknown name \"a\" [line: 1, column: 9]\r\nError: Unknown name \"b\" [line: 2, column: "
             "9]\r\n"},
        Case{"hint_and_warning_do_not_stop",
             "function F: Integer; var unused: Integer; begin end;\nPrintLn(1);", "1\n"}),
    test::caseName);

// The column points at the part that failed: the operator for a division, the index expression for
// an index error, the member name for a call on nil. Index messages quote the range that applies,
// 0..1 for a dynamic array of two elements and 1..3 for a static one. Strings count from 1, so
// s[3] lies just past the end of 'ab'. The last row divides by a literal zero and still compiles;
// its message gives the line inside P, not the line of the call.
INSTANTIATE_TEST_SUITE_P(
    Runtime, MessagesTest,
    ::testing::Values(
        Case{"division_by_zero", "var a := 0;\nPrintLn(1 div a);",
             "Runtime Error: Division by zero [line: 2, column: 11]\r\n"},
        Case{"float_division_by_zero", "var a := 0.0;\nPrintLn(1 / a);",
             "Runtime Error: Division by zero [line: 2, column: 11]\r\n"},
        Case{"array_index", "var a: array of Integer;\nSetLength(a, 2);\nPrintLn(a[2]);",
             "Runtime Error: Index out of range: 2 (0..1) [line: 3, column: 11]\r\n"},
        Case{"static_array_index", "var a: array[1..3] of Integer;\nvar i := 0;\na[i] := 1;",
             "Runtime Error: Index out of range: 0 (1..3) [line: 3, column: 3]\r\n"},
        Case{"string_index", "var s := 'ab';\nPrintLn(s[3]);",
             "Runtime Error: Index out of range: 3 (string length 2) [line: 2, column: 11]\r\n"},
        Case{"convert_error", "PrintLn(StrToInt('12a'));",
             "Runtime Error: '12a' is not a valid integer value [line: 1, column: 9]\r\n"},
        Case{"nil_object", "var l: TStringList;\nl.Add('x');",
             "Runtime Error: Object not instantiated [line: 2, column: 3]\r\n"},
        Case{"output_before_error_kept", "PrintLn('before');\nraise Exception.Create('after');",
             "before\nRuntime Error: after [line: 2, column: 1]\r\n"},
        Case{"error_in_routine_at_its_line", "procedure P;\nbegin\n  PrintLn(1 div 0);\nend;\nP;",
             "Runtime Error: Division by zero [line: 3, column: 13]\r\n"}),
    test::caseName);

TEST(Messages, CompileMessagesSeparateErrorsWarningsAndHints) {
  Engine engine;
  // One source produces one message of each severity: F never sets its result, which is a warning,
  // unused is a hint, and the unknown x is an error.
  auto program = engine.compile("function F: Integer;\nvar unused: Integer;\nbegin\nend;\nPrintLn(x);");
  const MessageList& m = program->messages();
  // The count covers errors alone, so it is 1 although the list holds three messages.
  EXPECT_EQ(m.errorCount(), 1);
  ASSERT_EQ(m.size(), 3u);
  // The severities are gathered first and then searched, so the test does not depend on the order
  // in which the compiler reports them.
  std::vector<Severity> kinds;
  for (const auto& msg : m.items()) kinds.push_back(msg.severity);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), Severity::Warning), kinds.end());
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), Severity::Hint), kinds.end());
  // The position is that of the variable's name, not of the var keyword before it. Searching the
  // joined text again leaves the order of messages open.
  EXPECT_NE(m.toString().find("Hint: Variable \"unused\" declared but never used [line: 2, column: 5]\r\n"),
            std::string::npos);
  EXPECT_NE(m.toString().find("Warning: Result of function \"F\" is never set [line: 1, column: 10]\r\n"),
            std::string::npos);
  // The error is what makes this true; a warning and a hint by themselves would let the program
  // run.
  EXPECT_TRUE(program->hasErrors());
  EXPECT_EQ(program->run().errorCount(), 1);  // refuses to run, returning the compile messages
}

}  // namespace
}  // namespace brisko::script
