// The checked program as the evaluator runs it: variables in slots, operations chosen by type.
#include <gtest/gtest.h>

#include "script/Engine.h"

namespace brisko::script {
namespace {

// Compiles small scripts and compares the text form of the lowered program, character for
// character, with a stored listing; nothing is run. The listing shows where variables live and
// which typed operation was chosen, so a change in slot order, conversions or operator choice
// shows up as a difference. A script with errors yields its messages instead, so a mistake in a
// test source explains itself in the failure output.
std::string lowered(const std::string& source) {
  Engine engine;
  auto program = engine.compile(source);
  if (program->hasErrors()) return program->messages().toString();
  return program->lowered();
}

TEST(Lowering, Golden) {
  struct Case {
    const char* name;
    const char* source;
    const char* expected;
  };
  // In a listing, g numbers are globals and l numbers are slots in a routine's frame. Count has
  // its parameters in slots 0 and 1, its result in 2, k in 3 and the loop variable in 4. Writing
  // to the var parameter total appears as ref1, since it goes through to the caller's variable.
  // Enumeration values appear as their ordinals, so [G, B] becomes Set 1 2. Division works on
  // floats, hence the Convert around the integer n.
  const Case cases[] = {
      {"globals_operations_and_appends",
       "var s := 'a';\nvar n := 2;\nvar f := n / 4 + 1;\ns := s + 'b' + IntToStr(n);\ns += 'c';\nn += 3;\nf "
       "*= n;\n"
       "if not (n > 1) and (s <> '') then n := -n;",
       "global 0: String\n"
       "global 1: Integer\n"
       "global 2: Float\n"
       "main\n"
       "  Var g0 := 'a'\n"
       "  Var g1 := 2\n"
       "  Var g2 := (FltAdd (FltDiv (Convert Float g1) 4) 1)\n"
       "  AppendString g0 <- 'b' (CallBuiltin IntToStr g1)\n"
       "  AppendString g0 <- 'c'\n"
       "  CompoundAssign IntAdd g1 <- 3\n"
       "  CompoundAssign FltMul g2 <- (Convert Float g1)\n"
       "  If (BoolAnd (BoolNot (Greater g1 1)) (NotEq g0 ''))\n"
       "    Assign g1 <- (IntNeg g1)\n"},
      {"routine_frames",
       "function Count(const items: array of String; var total: Integer): Integer;\nvar k: Integer;\nbegin\n"
       "  for var it in items do begin k := k + 1; total += Length(it); end;\n  Result := k;\nend;\n"
       "var t := 0;\nPrintLn(Count(['x', 'yz'], t));",
       "global 0: Integer\n"
       "routine Count frame 7 result 2\n"
       "  Var l3\n"
       "  Block\n"
       "    ForIn hidden l5 l4 l0\n"
       "      Block\n"
       "        Assign l3 <- (IntAdd l3 1)\n"
       "        CompoundAssign IntAdd ref1 <- (CallBuiltin Length l4)\n"
       "    Assign l2 <- l3\n"
       "main\n"
       "  Var g0 := 0\n"
       "  Call (CallBuiltin PrintLn (CallRoutine Count (Array 'x' 'yz') g0))\n"},
      {"sets_and_exceptions",
       "type TC = (R, G, B);\nvar a: set of TC := [R];\nInclude(a, B);\nif (a * [G, B] <> []) and (G in a + "
       "[G]) then a := a - [R];\n"
       "try raise Exception.Create('x'); except on E: Exception do PrintLn(E.Message); end;",
       "global 0: set of TC\n"
       "global 1: Exception\n"
       "main\n"
       "  Var g0 := (Set 0)\n"
       "  Call (CallBuiltin Include g0 2)\n"
       "  If (BoolAnd (NotEq (IntAnd g0 (Set 1 2)) (Set)) (In 1 (IntOr g0 (Set 1))))\n"
       "    Assign g0 <- (SetDiff g0 (Set 0))\n"
       "  Try\n"
       "    Raise (CallConstructor Create 'x')\n"
       "    on Exception g1\n"
       "      Call (CallBuiltin PrintLn (PropGet Message g1))\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lowered(c.source), c.expected);
  }
}

}  // namespace
}  // namespace brisko::script
