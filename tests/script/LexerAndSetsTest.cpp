// Source text the scanner must survive, string quoting, sets and the freeing of objects.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::Case;
using test::runScript;

// Mixes programs that print with programs that must be rejected; both are compared as the text a
// run produces.
class LexerTest : public test::ScriptTable {};
TEST_P(LexerTest, Prints) { check(); }

// A doubled quote counts as one character, so "a""b" has length 3, and the other kind of quote
// needs no doubling. Unexpected characters separated only by blanks form one run: "!?! ?" is
// reported once, as four characters without the space, at the position of the first. Valid tokens
// in between split a run, which gives two messages. A single character is reported in the singular
// and without a count. Where a message is expected, nothing is printed, so the valid PrintLn(1)
// beside it must not run.
INSTANTIATE_TEST_SUITE_P(
    Scanner, LexerTest,
    ::testing::Values(Case{"doubled_double_quote",
                           "PrintLn(\"say \"\"hi\"\"\"); PrintLn(Length(\"a\"\"b\"));", "say \"hi\"\n3\n"},
                      Case{"doubled_apostrophe", "PrintLn('it''s'); PrintLn(Length('a''b'));", "it's\n3\n"},
                      Case{"other_quote_is_plain", "PrintLn(\"it's\"); PrintLn('a \"q\"');",
                           "it's\na \"q\"\n"},
                      Case{"empty_and_quote_only", "PrintLn(\"\" + \"\"\"\"); PrintLn('''');", "\"\n'\n"},
                      Case{"one_unexpected_character", "PrintLn(1) ! ;",
                           "Error: Unexpected character \"!\" [line: 1, column: 12]\r\n"},
                      Case{"a_run_is_reported_once", "PrintLn(1);\n  !?! ?;",
                           "Error: Unexpected characters \"!?!?\" (4) [line: 2, column: 3]\r\n"},
                      Case{"runs_apart_are_reported_apart", "! PrintLn(1);\n?",
                           "Error: Unexpected character \"!\" [line: 1, column: 1]\r\nError: Unexpected "
                           "character \"?\" [line: 2, column: 1]\r\n"},
                      Case{"control_bytes", "PrintLn(1);\x01\x02\x7f",
                           "Error: Unexpected characters \"\x01\x02\x7f\" (3) [line: 1, column: 12]\r\n"}),
    test::caseName);

// A message quotes the first 20 characters of a run, then an ellipsis, and still gives the full
// count.
TEST(Lexer, LongRunsOfUnexpectedCharactersGiveOneMessage) {
  // Each used to cost a level of native stack and a message of its own.
  struct Long {
    // Owning strings, because the sources and one of the messages are built at run time.
    std::string source;
    std::string message;
  };
  // The second source has 11 valid characters before its run, hence column 12. The third repeats
  // the check with an unprintable byte, which is quoted as it is.
  const Long cases[] = {
      {std::string(30000, '!'),
       "Error: Unexpected characters \"!!!!!!!!!!!!!!!!!!!!...\" (30000) [line: 1, column: 1]\r\n"},
      {"PrintLn(1);" + std::string(200000, '?'),
       "Error: Unexpected characters \"????????????????????...\" (200000) [line: 1, column: 12]\r\n"},
      {std::string(30000, '\x01'), "Error: Unexpected characters \"" + std::string(20, '\x01') +
                                       "...\" (30000) [line: 1, column: 1]\r\n"},
  };
  // Comparing the entire output also proves that no second message follows. EXPECT_EQ lets the
  // remaining sources run after a failure.
  for (const auto& c : cases) EXPECT_EQ(runScript(c.source), c.message);
}

// Covers set values at run time and the type rules that reject a program before it starts.
class SetTest : public test::ScriptTable {};
TEST_P(SetTest, Prints) { check(); }

// Sets print in ordinal order whatever the order of insertion: Blue, Red and Red again give [Red,
// Blue], and excluding an absent element changes nothing. The operators <= and >= test for subset
// and superset, while < is refused. An empty literal fits a set of any element type used here. In
// the integer case [1, 3..5] gains 63 and loses 4, leaving [1, 3, 5, 63]. Element 63 is accepted
// and 64 fails at run time, whereas mixing element types is already an error before the program
// runs, so nothing is printed first.
INSTANTIATE_TEST_SUITE_P(
    Sets, SetTest,
    ::testing::Values(
        Case{"include_exclude",
             "type TColor = (Red, Green, Blue); var s: set of TColor; Include(s, Blue); Include(s, Red); "
             "Include(s, Red);"
             "PrintLn(s); Exclude(s, Red); Exclude(s, Green); PrintLn(s); PrintLn(Blue in s); PrintLn(Red in "
             "s);",
             "[Red, Blue]\n[Blue]\nTrue\nFalse\n"},
        Case{"union_difference_intersection",
             "type TColor = (Red, Green, Blue); var a, b: set of TColor; a := [Red, Green]; b := [Green, "
             "Blue];"
             "PrintLn(a + b); PrintLn(a - b); PrintLn(a * b); PrintLn(a + [Blue]); PrintLn([Red] + a * []);",
             "[Red, Green, Blue]\n[Red]\n[Green]\n[Red, Green, Blue]\n[Red]\n"},
        Case{"comparisons",
             "type TColor = (Red, Green, Blue); var a, b: set of TColor; a := [Red]; b := [Red, Blue];"
             "PrintLn(a = b); PrintLn(a <> b); PrintLn(a <= b); PrintLn(b <= a); PrintLn(b >= a); PrintLn(a "
             ">= b);"
             "PrintLn(a + [Blue] = b); PrintLn(a = [Red]); PrintLn([] <= a); PrintLn(a - a = []);",
             "False\nTrue\nTrue\nFalse\nTrue\nFalse\nTrue\nTrue\nTrue\nTrue\n"},
        Case{"integer_sets",
             "type TSmall = set of Integer; var s: TSmall := [1, 3..5]; Include(s, 63); s := s - [4];"
             "PrintLn(s); PrintLn(s >= [1, 5]);",
             "[1, 3, 5, 63]\nTrue\n"},
        Case{"compound_building",
             "type TColor = (Red, Green, Blue); var s: set of TColor;"
             "for var c := Red to Blue do if c <> Green then s := s + [c]; PrintLn(s);",
             "[Red, Blue]\n"},
        Case{"element_out_of_range", "var s: set of Integer;\nInclude(s, 64);",
             "Runtime Error: Set element out of range: 64 [line: 2, column: 12]\r\n"},
        Case{
            "wrong_element_type", "type TColor = (Red, Green); var s: set of TColor;\nInclude(s, 1);",
            "Error: Incompatible types: \"TColor\" expected but \"Integer\" found [line: 2, column: 12]\r\n"},
        Case{"mixed_set_types",
             "type TA = (A1, A2); TB = (B1, B2); var a: set of TA; var b: set of TB;\nPrintLn(a + b);",
             "Error: Operator \"+\" cannot be applied to \"set of TA\" and \"set of TB\" [line: 2, column: "
             "11]\r\n"},
        Case{"no_order_on_sets", "type TA = (A1, A2); var a: set of TA;\nPrintLn(a < a);",
             "Error: Operator \"<\" cannot be applied to \"set of TA\" and \"set of TA\" [line: 2, column: "
             "11]\r\n"},
        Case{"set_and_number", "type TA = (A1, A2); var a: set of TA;\nPrintLn(a + 1);",
             "Error: Operator \"+\" cannot be applied to \"set of TA\" and \"Integer\" [line: 2, column: "
             "11]\r\n"},
        Case{"include_needs_set_variable", "var i := 0;\nInclude(i, 1);",
             "Error: Argument 1 of \"Include\": Set variable expected but \"Integer\" found [line: 2, "
             "column: 9]\r\n"}),
    test::caseName);

// Exercises script objects after Free, when variables still refer to them.
class FreedObjectTest : public test::ScriptTable {};
TEST_P(FreedObjectTest, Prints) { check(); }

// Being freed belongs to the object, not to the variable: freeing through o also makes l[0]
// unusable, since both name the same TStringList. Method calls, property reads, property writes
// and a second Free then raise an error that names the class and that a script can catch. Free on
// a variable that is still nil does nothing, so cleanup code may call it without a test. The
// column is that of the member name, such as 4 for Add in "sl.Add" and 19 after the cast.
INSTANTIATE_TEST_SUITE_P(
    Objects, FreedObjectTest,
    ::testing::Values(
        Case{"method_after_free", "var sl := TStringList.Create;\nsl.Free;\nsl.Add('x');",
             "Runtime Error: Object of class TStringList already freed [line: 3, column: 4]\r\n"},
        Case{"property_after_free", "var sl := TStringList.Create;\nsl.Free;\nPrintLn(sl.Count);",
             "Runtime Error: Object of class TStringList already freed [line: 3, column: 12]\r\n"},
        Case{"property_write_after_free", "var sl := TStringList.Create;\nsl.Free;\nsl.Text := 'a';",
             "Runtime Error: Object of class TStringList already freed [line: 3, column: 4]\r\n"},
        Case{"free_twice", "var l := TList.Create;\nl.Free;\nl.Free;",
             "Runtime Error: Object of class TList already freed [line: 3, column: 3]\r\n"},
        Case{"through_another_reference",
             "var l := TList.Create; var o: TObject;\nl.Add(TStringList.Create); o := l[0];\n"
             "TStringList(o).Free;\nTStringList(l[0]).Add('x');",
             "Runtime Error: Object of class TStringList already freed [line: 4, column: 19]\r\n"},
        Case{"caught_like_any_error",
             "var sl := TStringList.Create; sl.Free;\ntry sl.Add('x'); except on E: Exception do "
             "PrintLn(E.Message); end;",
             "Object of class TStringList already freed\n"},
        Case{"nil_free_still_allowed",
             "var sl: TStringList; sl.Free; sl := TStringList.Create; sl.Add('a'); sl.Free; PrintLn('ok');",
             "ok\n"}),
    test::caseName);

}  // namespace
}  // namespace brisko::script
