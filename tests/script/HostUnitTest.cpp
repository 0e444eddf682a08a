// A host declares a unit with a class, a record, an enumeration, constants and a bound global;
// scripts use them without the engine knowing the host.
#include <gtest/gtest.h>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::runScript;

// Native state behind the script's Editor global. The callbacks change it directly, and undo
// counts the blocks that are still open.
class Counter : public HostObject {
 public:
  std::vector<std::string> lines{"alpha", "beta"};
  int undo = 0;
};

// The callbacks reach the object through the call's self instead of capturing it; only the Editor
// global ties the unit to this particular counter.
std::shared_ptr<Unit> makeHostUnit(Counter& counter) {
  auto unit = std::make_shared<Unit>("Api");
  unit->addRecord("TPoint", {{"X", "Integer"}, {"Y", "Integer"}});
  // Ordinals follow the list from zero, so mdWrite is 1 and the case that adds both constants
  // prints 1 + 1 + 1 = 3.
  unit->addEnum("TMode", {"mdRead", "mdWrite"});
  unit->addConstant("NotationMarkdown", 1);
  unit->addConstant("ecLeft", 1);
  unit->addClass("TCounterApi")
      .method("GetLine", {{"Line", "Integer"}}, "String",
              [](Call& c) {
                auto& self = c.self<Counter>();
                auto i = c.intArg(0);
                // Lines are numbered from 1 here: 2 reads lines[1], "beta", while 0 or 3 gives an
                // empty string instead of an error. The test must come before the cast, which
                // would turn a negative number into a huge index.
                if (i < 1 || i > static_cast<std::int64_t>(self.lines.size())) return Value::string("");
                return Value::string(self.lines[static_cast<std::size_t>(i - 1)]);
              })
      .method("EndUndoBlock", {}, "",
              [](Call& c) {
                auto& self = c.self<Counter>();
                // Checked before the decrement so that undo cannot drop below zero. The script
                // sees the ScriptError as an exception it can catch, or as a runtime error at the
                // call.
                if (self.undo == 0) throw ScriptError("Not begin undo block.");
                --self.undo;
                return Value();
              })
      .method("BeginUndoBlock", {}, "",
              [](Call& c) {
                ++c.self<Counter>().undo;
                return Value();
              })
      .property(
          "LineCount", "Integer",
          [](Call& c) { return Value::integer(static_cast<std::int64_t>(c.self<Counter>().lines.size())); })
      .property("Caret", "TPoint",
                [](Call&) {
                  // Values follow the field order of TPoint, so X is 3 and Y is 2, which the
                  // record case prints as 32.
                  return Value::record({Value::integer(3), Value::integer(2)});
                })
      .indexedProperty(
          "Lines", {{"Index", "Integer"}}, "String",
          [](Call& c) {
            // Indexes start at 0 here, unlike GetLine, and at() throws when the index is outside
            // the vector.
            return Value::string(c.self<Counter>().lines.at(static_cast<std::size_t>(c.intArg(0))));
          },
          [](Call& c) {
            // A setter receives the index first and the assigned value after it.
            c.self<Counter>().lines.at(static_cast<std::size_t>(c.intArg(0))) = c.stringArg(1);
            return Value();
          },
          true);
  // The unit holds only a pointer, so the counter must outlive every engine run that uses it.
  unit->addGlobal("Editor", "TCounterApi", Value::borrowed(&counter));
  return unit;
}

using test::Case;

class HostUnitTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostUnitTest, RunsAgainstTheHost) {
  // Each case gets its own counter, since some cases change lines or undo. It is declared before
  // the engine and is therefore destroyed after it.
  Counter counter;
  Engine engine;
  engine.addUnit(makeHostUnit(counter));
  EXPECT_EQ(runScript(engine, GetParam().source), GetParam().expected);
}

// Output from PrintLn ends in LF, while error messages end in CR LF. Member errors point at the
// name after the dot: in "  Editor.EndUndoBlock" two spaces and seven characters precede it, hence
// column 10. The default_property case shows that Editor[0] and Editor.Lines[0] reach the same
// element.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostUnitTest,
    ::testing::Values(
        Case{"method", "PrintLn(Editor.GetLine(2));", "beta\n"},
        Case{"property", "PrintLn(Editor.LineCount);", "2\n"},
        Case{"default_property", "Editor[0] := 'x'; PrintLn(Editor[0] + Editor.Lines[1]);", "xbeta\n"},
        Case{"record", "var p: TPoint := Editor.Caret; PrintLn(p.X * 10 + p.Y);", "32\n"},
        Case{"enum_and_constants",
             "var m := mdWrite; PrintLn(Ord(m) + NotationMarkdown + ecLeft); PrintLn(m);", "3\nmdWrite\n"},
        Case{"uses_clause", "uses Api, Classes; PrintLn(Editor.GetLine(1));", "alpha\n"},
        Case{"host_error_is_runtime_error",
             "Editor.BeginUndoBlock;\nEditor.EndUndoBlock;\n  Editor.EndUndoBlock;",
             "Runtime Error: Not begin undo block. [line: 3, column: 10]\r\n"},
        Case{"host_error_caught",
             "try Editor.EndUndoBlock; except on E: Exception do PrintLn(E.Message); end;",
             "Not begin undo block.\n"},
        Case{"unknown_member", "Editor.Foo;",
             "Error: Unknown member \"Foo\" of \"TCounterApi\" [line: 1, column: 8]\r\n"},
        Case{"read_only_property", "Editor.LineCount := 3;",
             "Error: Property \"LineCount\" is read-only [line: 1, column: 8]\r\n"},
        Case{
            "wrong_argument_type", "Editor.GetLine('a');",
            "Error: Incompatible types: \"Integer\" expected but \"String\" found [line: 1, column: 16]\r\n"},
        Case{"unknown_unit", "uses Nope;", "Error: Unknown unit \"Nope\" [line: 1, column: 6]\r\n"}),
    test::caseName);

TEST(HostUnit, GlobalBoundThroughGetterAndSetter) {
  // Both lambdas capture this by reference, so it has to outlive the engine.
  std::int64_t stored = 5;
  auto unit = std::make_shared<Unit>("Host");
  unit->addGlobal(
      "Level", "Integer", [&](Call&) { return Value::integer(stored); },
      [&](Call& c) {
        stored = c.intArg(0);
        return Value();
      });
  Engine engine;
  engine.addUnit(unit);
  // The first assignment gives 5 * 2 + 1 = 11, and += reads 11 through the getter and writes 15
  // through the setter.
  EXPECT_EQ(runScript(engine, "Level := Level * 2 + 1; Level += 4; PrintLn(Level);"), "15\n");
  EXPECT_EQ(stored, 15);
}

}  // namespace
}  // namespace brisko::script
