// Random programs stitched from pieces of the language must compile and run to an end, with
// every message placed on a line of the source.
#include <gtest/gtest.h>

#include <random>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

// Strings random pieces of the language together behind a fixed prefix, compiles the result and,
// if it has no errors, runs it under a step limit. The output does not matter: the test asks that
// both stages come back and that their messages carry plausible line numbers. One engine and one
// recorder serve all rounds, so state left behind by a broken program would meet the next one.
const char* const kPieces[] = {
    "var",     "x",         "y",       "s",        ":=",          "+=",      "1",      "0",
    "'a'",     "#13",       "\"q\"",   ";",        ":",           ",",       "(",      ")",
    "[",       "]",         "..",      ".",        "begin",       "end",     "if",     "then",
    "else",    "while",     "do",      "for",      "to",          "downto",  "in",     "repeat",
    "until",   "case",      "of",      "try",      "except",      "finally", "raise",  "on",
    "E",       "Exception", ".Create", "function", "procedure",   "F",       "Result", "Exit",
    "break",   "continue",  "div",     "mod",      "and",         "or",      "not",    "xor",
    "shl",     "=",         "<>",      "<",        "+",           "-",       "*",      "/",
    "Integer", "String",    "array",   "record",   "type",        "T",       "const",  "Length",
    "Copy",    "SetLength", "Inc",     "PrintLn",  "TStringList", "l",       "Add",    "Count",
    "nil",     "True",      "{c}",     "//x\n",    "\n",          "1.5",     "$FF",    "Format",
    "@",       "^",         "Chr",
};

TEST(Robustness, RandomProgramsEndWithMessagesOrOutput) {
  // The fixed seed gives the same programs on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  Engine engine;
  test::RecordingIO io;
  engine.setIO(&io);
  const std::string prefix =
      "var x, y: Integer; var s: String; var l := TStringList.Create;\n"
      "function F(a: Integer): Integer; begin Result := a + 1; end;\n";
  int ran = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string source = prefix;
    int n = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      source += kPieces[random() % std::size(kPieces)];
      source += ' ';
    }
    auto program = engine.compile(source);
    for (const auto& m : program->messages().items()) {
      ASSERT_GE(m.line, 1) << source << "\n" << m.toString();
      ASSERT_LE(m.line, 60) << source << "\n" << m.toString();
    }
    if (program->hasErrors()) continue;
    RunOptions options;
    // Random pieces can form endless loops; the step limit turns those into an ordinary message.
    options.maxSteps = 20000;
    MessageList runMessages = program->run(options);
    for (const auto& m : runMessages.items()) ASSERT_GE(m.line, 1) << source << "\n" << m.toString();
    ++ran;
  }
  EXPECT_GT(ran, 0);  // some random programs are valid, so the evaluator was exercised too
}

}  // namespace
}  // namespace brisko::script
