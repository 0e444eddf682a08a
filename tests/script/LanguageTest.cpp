// Small programs and what they print: every statement, declaration and operator of the language.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::runScript;

using test::Case;

// An empty subclass gives these programs a suite name of their own in the test report, while the
// checking is inherited from the shared table fixture.
class LanguageTest : public test::ScriptTable {};

// Serves both instantiations below. GoogleTest puts the instantiation prefix in front of the test
// name, so a case name has to be unique only within its own list.
TEST_P(LanguageTest, Prints) { check(); }

// Two cases guard against stale storage. P(a[0]) resizes the array before writing v, and the 7
// must still land in a[0], so a var parameter cannot be a raw pointer to the old element. Likewise
// Grow enlarges m while the index is being evaluated, and the 5 must reach the resized array.
// Control flow is traced by value: the odd numbers print until 9 exceeds 7, giving 1357, and
// repeat takes 3 to 1 and then -1. A finally block runs on Exit too, a bare raise keeps the
// original message, and output printed before an unhandled error is kept.
INSTANTIATE_TEST_SUITE_P(
    Statements, LanguageTest,
    ::testing::Values(
        Case{"top_level_statements", "PrintLn('a'); PrintLn(1 + 2)", "a\n3\n"},
        Case{"begin_end_dot",
             "program P;\nvar x: Integer;\nbegin\n  x := 4;\n  PrintLn(x);\nend.\nignored text", "4\n"},
        Case{"comments", "// line\n{ brace } (* paren\n*) PrintLn('ok'); { PrintLn('no') }", "ok\n"},
        Case{"string_literals",
             "PrintLn('it''s'); PrintLn(\"dq\"); PrintLn('a'#65#$42'b'); PrintLn(Length(#13#10));",
             "it's\ndq\naABb\n2\n"},
        Case{"var_and_const",
             "const N = 3; Greeting = 'hi'; var a, b: Integer; a := N; b := a * 2; PrintLn(Greeting); "
             "PrintLn(b);",
             "hi\n6\n"},
        Case{"inline_var", "var x := 1.5; var s: String := 'q'; PrintLn(x); PrintLn(s);", "1.5\nq\n"},
        Case{"if_else",
             "var x := 5; if x > 3 then PrintLn('big') else PrintLn('small'); if x < 3 then PrintLn('no');",
             "big\n"},
        Case{"case_ordinal",
             "for var i := 1 to 5 do case i of 1: PrintLn('one'); 2, 3: PrintLn('few'); else "
             "PrintLn('many'); end;",
             "one\nfew\nfew\nmany\nmany\n"},
        Case{"case_range_and_string",
             "var c := 'm'; case c of 'a'..'f': PrintLn('early'); 'g'..'z': PrintLn('late'); end;"
             "case 'beta' of 'alpha': PrintLn(1); 'beta': PrintLn(2); end;",
             "late\n2\n"},
        Case{"for_to_downto",
             "var s := ''; for var i := 1 to 3 do s += IntToStr(i); for var j := 3 downto 1 do s += "
             "IntToStr(j); PrintLn(s);",
             "123321\n"},
        Case{"for_empty_range", "for var i := 5 to 1 do PrintLn(i); PrintLn('done');", "done\n"},
        Case{"for_in_array_and_string",
             "var a: array of Integer := [1, 2]; var t := 0;"
             "var arr: array of String; SetLength(arr, 2); arr[0] := 'x'; arr[1] := 'y';"
             "for var s in arr do Print(s); for var c in 'ab' do Print(c); PrintLn('');",
             "xyab\n"},
        Case{"while_repeat", "var i := 0; while i < 3 do Inc(i); repeat Dec(i, 2) until i < 0; PrintLn(i);",
             "-1\n"},
        Case{"break_continue",
             "var s := ''; for var i := 1 to 10 do begin if i mod 2 = 0 then continue; if i > 7 then break; "
             "s += IntToStr(i); end; PrintLn(s);",
             "1357\n"},
        Case{"procedures_and_functions",
             "function Twice(x: Integer): Integer; begin Result := x * 2; end;\n"
             "procedure Say(const s: String); begin PrintLn(s); end;\n"
             "Say(IntToStr(Twice(21)));",
             "42\n"},
        Case{"var_parameters",
             "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
             "var x := 1; var y := 2; Swap(x, y); PrintLn(x * 10 + y);",
             "21\n"},
        Case{"var_parameter_element",
             "procedure Bump(var v: Integer); begin v += 10; end; var a: array[1..2] of Integer; Bump(a[2]); "
             "PrintLn(a[2]);",
             "10\n"},
        Case{
            "var_parameter_element_survives_resize",
            "var a: array of Integer; procedure P(var v: Integer); begin SetLength(a, 100000); v := 7; end;\n"
            "SetLength(a, 1); P(a[0]); PrintLn(a[0]); PrintLn(Length(a));",
            "7\n100000\n"},
        Case{"index_evaluated_before_its_array",
             "var m: array of array of Integer; SetLength(m, 1); SetLength(m[0], 2);\n"
             "function Grow: Integer; begin SetLength(m, 1000); Result := 1; end;\n"
             "m[0][Grow] := 5; PrintLn(m[0][1]);",
             "5\n"},
        Case{"exit_and_function_name",
             "function F(x: Integer): String; begin if x < 0 then Exit('neg'); F := 'pos'; end; "
             "PrintLn(F(-1) + F(1));",
             "negpos\n"},
        Case{"exit_procedure", "procedure P; begin PrintLn('a'); Exit; PrintLn('b'); end; P;", "a\n"},
        Case{"recursion",
             "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n-1) + "
             "Fib(n-2); end; PrintLn(Fib(20));",
             "6765\n"},
        Case{"routines_in_any_order",
             "PrintLn(Later(2)); function Later(x: Integer): Integer; begin Result := x + 1; end;", "3\n"},
        Case{"forward",
             "procedure B; forward; procedure A; begin B; end; procedure B; begin PrintLn('b'); end; A;",
             "b\n"},
        Case{"default_parameter",
             "function Add(a: Integer; b: Integer = 10): Integer; begin Result := a + b; end; "
             "PrintLn(Add(1)); PrintLn(Add(1, 2));",
             "11\n3\n"},
        Case{"try_except",
             "try PrintLn('a'); raise Exception.Create('boom'); PrintLn('b'); except on E: Exception do "
             "PrintLn(E.Message); end;",
             "a\nboom\n"},
        Case{"try_except_plain", "try PrintLn(1 div 0); except PrintLn('caught'); end;", "caught\n"},
        Case{"try_finally",
             "try try raise Exception.Create('x'); finally PrintLn('finally'); end; except PrintLn('outer'); "
             "end;",
             "finally\nouter\n"},
        Case{"finally_after_exit", "procedure P; begin try Exit; finally PrintLn('f'); end; end; P;", "f\n"},
        Case{"handler_by_class",
             "try StrToInt('x'); except on E: EDivByZero do PrintLn('div'); on E: EConvertError do "
             "PrintLn(E.ClassName); end;",
             "EConvertError\n"},
        Case{"reraise",
             "try try raise Exception.Create('inner'); except PrintLn('log'); raise; end; except on E: "
             "Exception do PrintLn(E.Message); end;",
             "log\ninner\n"},
        Case{"unhandled_raise", "PrintLn('a');\n  raise Exception.Create('Stop here');",
             "a\nRuntime Error: Stop here [line: 2, column: 3]\r\n"}),
    test::caseName);

// Copy rules differ by type: static arrays and records are copied on assignment, dynamic arrays
// are shared, so b[0] := 5 shows through a, and changing string b leaves a alone. The result of
// mod takes the sign of the dividend, so -7 mod 3 is -1. The or operator must stop at a true left
// side, or 1 div 0 would raise an error. The lowest Int64 has to work as a literal although its
// digits alone exceed the highest one. Strings count UTF-16 units: 1 + 2 + 1 makes 'a😀é' four long
// and puts 'é' at 4.
INSTANTIATE_TEST_SUITE_P(
    Expressions, LanguageTest,
    ::testing::Values(
        Case{"arithmetic",
             "PrintLn(7 div 2); PrintLn(-7 mod 3); PrintLn(7 / 2); PrintLn(2 + 3 * 4); PrintLn((2 + 3) * 4);",
             "3\n-1\n3.5\n14\n20\n"},
        Case{"shifts_and_bits",
             "PrintLn(1 shl 10); PrintLn(1024 shr 3); PrintLn(6 and 3); PrintLn(6 or 3); PrintLn(6 xor 3); "
             "PrintLn(not 0);",
             "1024\n128\n2\n7\n5\n-1\n"},
        Case{"booleans",
             "var t := True; PrintLn(t and not False); PrintLn(t xor t); PrintLn((1 < 2) or (1 div 0 = 1));",
             "True\nFalse\nTrue\n"},
        Case{
            "int64",
            "var x: Integer := 9223372036854775807; PrintLn(x); PrintLn(-9223372036854775808); PrintLn($FF);",
            "9223372036854775807\n-9223372036854775808\n255\n"},
        Case{"float_mixed",
             "var f: Float := 1; f := f / 4 + 2; PrintLn(f); PrintLn(1e3); PrintLn(0.1 + 0.2);",
             "2.25\n1000\n0.3\n"},
        Case{"compound_assign",
             "var i := 10; i += 5; i -= 3; i *= 2; var f := 1.0; f /= 4; var s := 'a'; s += 'b'; PrintLn(i); "
             "PrintLn(f); PrintLn(s);",
             "24\n0.25\nab\n"},
        Case{"string_compare", "PrintLn('abc' < 'abd'); PrintLn('B' > 'a'); PrintLn('x' = 'x');",
             "True\nFalse\nTrue\n"},
        Case{"set_membership",
             "var c := 'q'; PrintLn(c in ['a'..'z']); PrintLn('Q' in ['a'..'z', '0'..'9']); PrintLn(5 in [1, "
             "3..6]); PrintLn(2 in [1, 3]);",
             "True\nFalse\nTrue\nFalse\n"},
        Case{"char_index", "var s := 'hello'; s[1] := 'H'; PrintLn(s + s[5]); PrintLn(Ord(s[2]));",
             "Helloo\n101\n"},
        Case{"strings_copy_on_write", "var a := 'x'; var b := a; b += 'y'; b[1] := 'z'; PrintLn(a + b);",
             "xzy\n"},
        Case{"utf16_units",
             "var s := 'a😀é'; PrintLn(Length(s)); PrintLn(Pos('é', s)); PrintLn(Copy(s, 2, 2) = '😀');",
             "4\n4\nTrue\n"},
        Case{"static_arrays",
             "var a: array[1..3] of Integer; for var i := Low(a) to High(a) do a[i] := i * i; PrintLn(a[3]); "
             "PrintLn(Length(a));"
             "var m: array[0..1, 0..1] of String; m[1, 0] := 'q'; PrintLn(m[1][0]);",
             "9\n3\nq\n"},
        Case{"array_constants",
             "const Names: array[1..3] of String = ('a', 'b', 'c'); const Primes: array of Integer = [2, 3, "
             "5];\n"
             "PrintLn(Names[2] + IntToStr(Primes[2])); var m: array[0..1] of Float := (1, 2.5); PrintLn(m[0] "
             "+ m[1]);",
             "b5\n3.5\n"},
        Case{"static_arrays_copy",
             "var a, b: array[0..1] of Integer; a[0] := 1; b := a; b[0] := 2; PrintLn(a[0]);", "1\n"},
        Case{"dynamic_arrays",
             "var a: array of Integer; PrintLn(Length(a)); SetLength(a, 3); a[2] := 7; PrintLn(High(a)); "
             "PrintLn(a[2]);"
             "var b := a; b[0] := 5; PrintLn(a[0]); PrintLn(a);",
             "0\n2\n7\n5\n[5, 0, 7]\n"},
        Case{"records",
             "type TPair = record Name: String; Count: Integer; end;\n"
             "var p, q: TPair; p.Name := 'a'; p.Count := 2; q := p; q.Count := 3; PrintLn(p.Count); "
             "PrintLn(q);",
             "2\n(Name: a; Count: 3)\n"},
        Case{"record_array_fields",
             "type TItem = record V: Integer; end; var items: array of TItem; SetLength(items, 2); "
             "items[1].V := 4; PrintLn(items[1].V);",
             "4\n"},
        Case{"enumerations",
             "type TColor = (Red, Green, Blue); var c := Green; PrintLn(c); PrintLn(Ord(Blue)); PrintLn(c < "
             "Blue); "
             "for var k := Low(TColor) to High(TColor) do Print(k); PrintLn(''); PrintLn(c in [Red, Green]); "
             "PrintLn(Succ(c));",
             "Green\n2\nTrue\nRedGreenBlue\nTrue\nBlue\n"},
        Case{"case_insensitive_names", "VAR X := 1; printLN(x); BEGIN x := 2; PRINTLN(X); END.", "1\n2\n"},
        Case{"objects_nil",
             "var l: TStringList; PrintLn(Assigned(l)); l := TStringList.Create; PrintLn(l <> nil); l.Free;",
             "False\nTrue\n"}),
    test::caseName);

}  // namespace
}  // namespace brisko::script
