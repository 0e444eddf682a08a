// The standard functions, the Classes unit and the dialog functions.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::runScript;

using test::Case;

// Calls the built-in functions and the list classes from small scripts and compares what they
// print. Three tables cover strings, numbers with dates, and the classes; their rows go through
// the shared ScriptTable. Most scripts print several results, one per line, so the expected text
// is read in step with the calls. The dialog functions need a host that answers, so they have a
// test of their own with a RecordingIO whose contents are examined afterwards.
class StandardFunctionsTest : public test::ScriptTable {};

// The check creates a new engine for each row, so rows can be reordered or removed freely. The
// name field becomes part of the test's name, so it has to be unique within its table and made of
// letters, digits and underscores.
TEST_P(StandardFunctionsTest, Prints) { check(); }

// String positions count from 1, and ranges outside the text are tolerated: Copy past the end
// gives an empty string and Delete at 9 changes nothing. Length counts UTF-16 units, so a
// character such as Chr($1F600) counts as 2, yet ReverseString keeps its two halves in order. The
// width given to IntToHex is a minimum: 255 is padded to 00FF, while -1 shows its full 16 digits.
// CompareText ignores case and puts 'a' before 'B'; CompareStr goes by character code, 97 against
// 66, and gives the opposite sign.
INSTANTIATE_TEST_SUITE_P(
    Strings, StandardFunctionsTest,
    ::testing::Values(
        Case{"length_copy",
             "PrintLn(Length('abc')); PrintLn(Copy('abcdef', 2, 3)); PrintLn(Copy('abc', 2)); "
             "PrintLn(Copy('abc', 5, 1) = '');",
             "3\nbcd\nbc\nTrue\n"},
        Case{"setlength_string",
             "var s := 'abc'; SetLength(s, 1); PrintLn(s); SetLength(s, 3); PrintLn(Length(s));", "a\n3\n"},
        Case{"pos_posex",
             "PrintLn(Pos('b', 'abcb')); PrintLn(PosEx('b', 'abcb', 3)); PrintLn(Pos('z', 'abc')); "
             "PrintLn(Pos('', 'abc'));",
             "2\n4\n0\n0\n"},
        Case{"delete_insert",
             "var s := 'abcdef'; Delete(s, 2, 3); PrintLn(s); Insert('XY', s, 2); PrintLn(s); Delete(s, 9, "
             "1); PrintLn(s);",
             "aef\naXYef\naXYef\n"},
        Case{"case_and_trim",
             "PrintLn(UpperCase('abcé')); PrintLn(LowerCase('ÀB')); PrintLn('[' + Trim('  a b ') + ']'); "
             "PrintLn('[' + TrimLeft('  a ') + ']'); PrintLn('[' + TrimRight(' a  ') + ']');",
             "ABCÉ\nàb\n[a b]\n[a ]\n[ a]\n"},
        Case{"int_conversions",
             "PrintLn(IntToStr(-42)); PrintLn(StrToInt(' 17 ') + 1); PrintLn(StrToIntDef('x', 9)); "
             "PrintLn(StrToInt('$1F'));",
             "-42\n18\n9\n31\n"},
        Case{"float_conversions",
             "PrintLn(FloatToStr(2.5)); PrintLn(StrToFloat('1.25') * 2); PrintLn(FloatToStr(1/3)); "
             "PrintLn(1e20); PrintLn(1e-7);",
             "2.5\n2.5\n0.333333333333333\n1E20\n1E-7\n"},
        Case{"int_to_hex", "PrintLn(IntToHex(255, 4)); PrintLn(IntToHex(-1, 2));",
             "00FF\nFFFFFFFFFFFFFFFF\n"},
        Case{"format", "PrintLn(Format('%d-%s-%.2f-%5d|%-3s|%x|%%', [42, 'ab', 3.14159, 7, 'z', 255]));",
             "42-ab-3.14-    7|z  |FF|%\n"},
        Case{"format_index_and_number",
             "PrintLn(Format('%1:s %0:s', ['a', 'b'])); PrintLn(Format('%n', [1234567.891]));",
             "b a\n1,234,567.89\n"},
        Case{"string_replace",
             "PrintLn(StringReplace('aXbxc', 'x', '-', [])); PrintLn(StringReplace('aXbxc', 'x', '-', "
             "[rfReplaceAll])); "
             "PrintLn(StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase]));",
             "aXb-c\naXb-c\na-b-c\n"},
        Case{"begins_ends",
             "PrintLn(StrBeginsWith('hello', 'he')); PrintLn(StrEndsWith('hello', 'lo')); "
             "PrintLn(StrEndsWith('lo', 'hello'));",
             "True\nTrue\nFalse\n"},
        Case{"split_join",
             "var parts := StrSplit('a,b,,c', ','); PrintLn(Length(parts)); PrintLn(StrJoin(parts, '|'));",
             "4\na|b||c\n"},
        Case{"dupe_reverse",
             "PrintLn(DupeString('ab', 3)); PrintLn(ReverseString('abc')); PrintLn(ReverseString('a😀') = "
             "'😀a');",
             "ababab\ncba\nTrue\n"},
        Case{"chr_ord",
             "PrintLn(Chr(65) + Chr($3042)); PrintLn(Ord('a')); PrintLn(Ord(True)); "
             "PrintLn(Length(Chr($1F600)));",
             "Aあ\n97\n1\n2\n"},
        Case{"compare_text",
             "PrintLn(SameText('AbC', 'aBc')); PrintLn(CompareText('a', 'B')); PrintLn(CompareStr('a', "
             "'B')); PrintLn(QuotedStr('it''s'));",
             "True\n-1\n1\n'it''s'\n"},
        Case{"string_of_char",
             "PrintLn(StringOfChar('#', 3) + ' x'); PrintLn(StringOfChar('a', 0) = ''); "
             "PrintLn(Length(StringOfChar('😀', 2)));",
             "### x\nTrue\n4\n"},
        Case{"string_of_char_needs_one_character", "PrintLn(StringOfChar('ab', 2));",
             "Runtime Error: One character expected [line: 1, column: 22]\r\n"},
        Case{"left_right_mid",
             "PrintLn(LeftStr('abcdef', 2)); PrintLn(RightStr('abcdef', 2)); PrintLn(MidStr('abcdef', 2, 3));"
             "PrintLn(LeftStr('ab', 5) + RightStr('ab', 5) + '|' + LeftStr('ab', -1) + RightStr('ab', -1) + "
             "MidStr('ab', 3, 1) + '|');",
             "ab\nef\nbcd\nabab||\n"},
        Case{"contains_starts_ends",
             "PrintLn(ContainsStr('Hello', 'ell')); PrintLn(ContainsStr('Hello', 'ELL')); "
             "PrintLn(ContainsText('Hello', 'ELL'));"
             "PrintLn(StartsText('HE', 'hello')); PrintLn(EndsText('LO', 'hello')); "
             "PrintLn(EndsText('hello!', 'hello'));",
             "True\nFalse\nTrue\nTrue\nTrue\nFalse\n"},
        Case{"index_str_text",
             "PrintLn(IndexStr('b', ['a', 'b'])); PrintLn(IndexStr('B', ['a', 'b'])); PrintLn(IndexText('B', "
             "['a', 'b']));"
             "var names := StrSplit('x,y,z', ','); PrintLn(IndexStr('z', names));",
             "1\n-1\n1\n2\n"}),
    test::caseName);

INSTANTIATE_TEST_SUITE_P(
    Numbers, StandardFunctionsTest,
    ::testing::Values(
        Case{"inc_dec", "var i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); PrintLn(i);", "12\n"},
        Case{"abs_min_max",
             "PrintLn(Abs(-3)); PrintLn(Abs(-2.5)); PrintLn(Min(3, 8)); PrintLn(Max(3, 8.5)); "
             "PrintLn(Sqr(4));",
             "3\n2.5\n3\n8.5\n16\n"},
        Case{"round_trunc_sqrt",
             "PrintLn(Round(2.5)); PrintLn(Round(3.5)); PrintLn(Trunc(-2.7)); PrintLn(Sqrt(16)); "
             "PrintLn(Odd(3));",
             "2\n4\n-2\n4\nTrue\n"},
        Case{"random",
             "var ok := True; for var i := 1 to 1000 do begin var r := Random(5); if (r < 0) or (r > 4) then "
             "ok := False; end;"
             "var f := Random; Randomize; PrintLn(ok and (f >= 0) and (f < 1));",
             "True\n"},
        Case{"dates",
             "var d: TDateTime := 45000.5; PrintLn(FormatDateTime('yyyy-mm-dd hh:nn:ss', d)); "
             "PrintLn(DateToStr(d)); "
             "PrintLn(TimeToStr(d + 1/86400)); PrintLn(FormatDateTime('d/m/yy ddd mmm \"at\" h:n am/pm', "
             "45000.75));",
             "2023-03-15 12:00:00\n2023/03/15\n12:00:01\n15/3/23 Wed Mar at 6:0 PM\n"},
        Case{"now_and_date", "var n := Now; PrintLn((n > 45000) and (Date <= n) and (n - Date < 1));",
             "True\n"}),
    test::caseName);

// Sort ignores case by default, giving a,b,C, and with Sorted on, Add places B2 in order instead
// of at the end. Text accepts both kinds of line break but writes CR LF after every line, the last
// included. When CommaText is read, a space outside quotes separates entries as a comma does, so
// '"x, y",z w' gives three. Values finds its key in either case, and assigning an empty value
// removes the line, taking the count from 2 to 1. In tlist the string added through l[0] shows up
// in a, because the list holds the same object.
INSTANTIATE_TEST_SUITE_P(
    Classes, StandardFunctionsTest,
    ::testing::Values(
        Case{"string_list_basics",
             "var l := TStringList.Create; l.Add('b'); l.Add('a'); l.Insert(0, 'c'); PrintLn(l.Count); "
             "PrintLn(l[0] + l.Strings[2]);"
             "l.Delete(0); l[0] := 'B'; PrintLn(l.IndexOf('a')); PrintLn(l.IndexOf('zz')); l.Clear; "
             "PrintLn(l.Count); l.Free;",
             "3\nca\n1\n-1\n0\n"},
        Case{"string_list_text",
             "var l := TStringList.Create; l.Text := 'x'#13#10'y'#10'z'; PrintLn(l.Count); l.Delete(1); "
             "PrintLn(l.Text = 'x'#13#10'z'#13#10);",
             "3\nTrue\n"},
        Case{"string_list_sort",
             "var l := TStringList.Create; l.CommaText := 'b,C,a'; l.Sort; PrintLn(l.CommaText); "
             "l.Sorted := True; l.Add('B2'); PrintLn(l.CommaText);",
             "a,b,C\na,b,B2,C\n"},
        Case{"comma_text_quotes",
             "var l := TStringList.Create; l.Add('a b'); l.Add('c\"d'); l.Add(''); PrintLn(l.CommaText); "
             "l.CommaText := '\"x, y\",z w'; PrintLn(l.Count); PrintLn(l[0]);",
             "\"a b\",\"c\"\"d\",\"\"\n3\nx, y\n"},
        Case{"delimited_text",
             "var l := TStringList.Create; l.Delimiter := ';'; l.DelimitedText := 'a;b;c'; PrintLn(l.Count); "
             "PrintLn(l.DelimitedText);",
             "3\na;b;c\n"},
        Case{"values_names",
             "var l := TStringList.Create; l.Add('key=value'); l.Values['Other'] := 'x'; "
             "PrintLn(l.Values['KEY']); "
             "PrintLn(l.Names[1]); PrintLn(l.Count); l.Values['key'] := ''; PrintLn(l.Count);",
             "value\nOther\n2\n1\n"},
        Case{"list_index_error", "var l := TStringList.Create;\nPrintLn(l[3]);",
             "Runtime Error: List index out of bounds (3) [line: 2, column: 10]\r\n"},
        Case{"tlist",
             "var l := TList.Create; var a := TStringList.Create; l.Add(a); l.Add(nil); PrintLn(l.Count); "
             "PrintLn(l[0] = a); PrintLn(l.IndexOf(a)); TStringList(l[0]).Add('q'); PrintLn(a.Count); "
             "l.Delete(0); PrintLn(l.Count);",
             "2\nTrue\n0\n1\n1\n"}),
    test::caseName);

TEST(Dialogs, ShowMessageAndInputBoxGoThroughTheHost) {
  Engine engine;
  test::RecordingIO io;
  // There is one answer for two InputBox calls. The first call uses it up, and the second finds
  // the queue empty and gets its own default text back, which is the 'fallback' line below.
  io.answers = {"typed"};
  EXPECT_EQ(runScript(engine,
                      "ShowMessage('hi'); PrintLn(InputBox('Title', 'Name?', 'def')); PrintLn(InputBox('T', "
                      "'P', 'fallback'));",
                      &io),
            "typed\nfallback\n");
  // ShowMessage reaches the host by a separate path from PrintLn, so 'hi' is found here and not in
  // the printed output.
  EXPECT_EQ(io.shown, std::vector<std::string>{"hi"});
  // Both questions are recorded, answered or not, with caption, prompt and default joined by bars.
  // This shows that the three arguments arrive in the right order.
  EXPECT_EQ(io.asked, (std::vector<std::string>{"Title|Name?|def", "T|P|fallback"}));
}

}  // namespace
}  // namespace brisko::script
