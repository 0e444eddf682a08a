// Stopping scripts, limits, deep recursion and deeply nested source.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::runScript;

// Runs scripts that would not end by themselves, or that ask for too much, and checks the exact
// message and position at which the engine gives up. A run is bounded through RunOptions: a stop
// flag, a poll callback, and step, time and memory limits. Other tests rely on guards that need no
// option, against deep recursion and deeply nested source. Most go through runScript, which
// returns printed output followed by run messages, so one string comparison also shows that
// nothing was printed after the cut. Positions matter as much as texts, since they tell which
// statement or operand was blamed.
TEST(Limits, StopRequestFromAnotherThreadEndsAnEndlessLoop) {
  Engine engine;
  auto program = engine.compile("var i := 0;\nwhile True do\n  Inc(i);");
  ASSERT_FALSE(program->hasErrors());
  std::atomic<bool> stop{false};
  RunOptions options;
  options.stop = &stop;
  std::atomic<bool> started{false};
  // The poll callback is called from inside the run, so once it has set the flag the script is
  // known to be executing. Raising stop before that would test a stop at start-up, not one that
  // breaks into a running loop.
  options.poll = [&] { started = true; };
  MessageList result;
  std::thread runner([&] { result = program->run(options); });
  while (!started) std::this_thread::yield();
  stop = true;
  // The runner thread writes result, so it may be read only after the join. The flags, the options
  // and the program must outlive the thread too.
  runner.join();
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].text, "Script stopped.");
  EXPECT_EQ(result[0].line, 2);
}

TEST(Limits, ProgramRequestStopWorksToo) {
  Engine engine;
  auto program = engine.compile("repeat until False;");
  RunOptions options;
  // The request comes from within the run, on the same thread, so this needs no waiting for a
  // start as the test above does.
  options.poll = [&] { program->requestStop(); };
  EXPECT_EQ(program->run(options).toString(), "Runtime Error: Script stopped. [line: 1, column: 1]\r\n");
}

TEST(Limits, StopIsNotCaughtByScriptHandlers) {
  Engine engine;
  test::RecordingIO io;
  RunOptions options;
  options.maxSteps = 1000;
  // If the handler could catch the limit, 'caught' would stand in front of the message, because
  // runScript puts the output first. Column 5 is the while inside the try, not the try itself.
  EXPECT_EQ(runScript(engine, "try while True do ; except PrintLn('caught'); end;", &io, options),
            "Runtime Error: Step limit exceeded [line: 1, column: 5]\r\n");
}

TEST(Limits, TimeLimit) {
  Engine engine;
  test::RecordingIO io;
  RunOptions options;
  options.timeLimit = std::chrono::milliseconds(30);
  // Integer is 64 bits wide here, so counting to High(Integer) cannot finish within 30 ms and the
  // time limit has to end the loop.
  EXPECT_EQ(runScript(engine, "for var i := 0 to High(Integer) do ;", &io, options),
            "Runtime Error: Time limit exceeded [line: 1, column: 1]\r\n");
}

// Scripts recurse as deep as the call depth limit on any thread, however small its own stack,
// and one call more ends with the depth message, never a crash.
TEST(Limits, DeepRecursionEndsWithTheDepthMessage) {
  const std::string deep =
      "function R(n: Integer): Integer;\nbegin\n  if n = 0 then Result := 0 else Result := R(n - 1) + "
      "1;\nend;\n";
  struct Run {
    std::string source, out;
  };
  Run runs[] = {{deep + "PrintLn(R(9999));", {}},
                {deep + "PrintLn(R(10000));", {}},
                {"procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nR(0);", {}}};
  for (bool smallThread : {false, true}) {
    SCOPED_TRACE(smallThread ? "thread with a 512 KB stack" : "test's thread");
    for (Run& run : runs) {
      if (!smallThread) {
        run.out = runScript(run.source);
        continue;
      }
      pthread_attr_t attr;
      pthread_attr_init(&attr);
      pthread_attr_setstacksize(&attr, 512 * 1024);
      pthread_t thread;
      auto body = +[](void* arg) -> void* {
        auto* r = static_cast<Run*>(arg);
        r->out = runScript(r->source);
        return nullptr;
      };
      ASSERT_EQ(pthread_create(&thread, &attr, body, &run), 0);
      pthread_join(thread, nullptr);
      pthread_attr_destroy(&attr);
    }
    EXPECT_EQ(runs[0].out, "9999\n");
    EXPECT_EQ(runs[1].out,
              "Runtime Error: Stack overflow: more than 10000 nested calls [line: 3, column: 44]\r\n");
    EXPECT_EQ(runs[2].out,
              "Runtime Error: Stack overflow: more than 10000 nested calls [line: 3, column: 3]\r\n");
  }
}

// A run started from inside another (as a dialog's event loop may) recurses as deep as the first.
TEST(Limits, ARunInsideARunRecursesAsDeep) {
  const std::string deep =
      "function R(n: Integer): Integer;\nbegin\n  if n = 0 then Result := 0 else Result := R(n - 1) + "
      "1;\nend;\n";
  std::string inner;
  auto unit = std::make_shared<Unit>("Nest");
  unit->addFunction("RunInner", {}, "", [&](Call&) {
    inner = runScript(deep + "PrintLn(R(9999));");
    return Value();
  });
  Engine engine;
  engine.addUnit(unit);
  EXPECT_EQ(
      runScript(engine,
                "function D(n: Integer): Integer;\nbegin\n  if n = 0 then begin RunInner; Result := 0; end "
                "else Result := D(n - 1) + 1;\nend;\nPrintLn(D(9000));"),
      "9000\n");
  EXPECT_EQ(inner, "9999\n");
}

TEST(Limits, DeeplyNestedSourceIsRefusedWithAMessage) {
  struct Case {
    // The sources are assembled at run time, so the case has to own its text.
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {"PrintLn(" + std::string(5000, '(') + "1" + std::string(5000, ')') + ");", "Nesting too deep"},
      {"PrintLn(" + std::string(100000, '-') + "1);", "Nesting too deep"},
      {std::string(5000, ' ').replace(0, 0, "") +
           [] {
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "begin ";
             return s;
           }(),
       "Nesting too deep"},
      {[] {
         // This source has no brackets at all, just one sum of 50001 terms, and it is refused with
         // a message of its own.
         std::string s = "var x := 1";
         for (int i = 0; i < 50000; ++i) s += " + 1";
         return s + ";";
       }(),
       "Expression too complex"},
  };
  for (const auto& c : cases) {
    std::string out = runScript(c.source);
    EXPECT_NE(out.find(c.message), std::string::npos) << out.substr(0, 200);
  }
}

TEST(Limits, LongChainOfListsIsFreedWithoutRecursion) {
  // Each new list holds the previous one, so the last is the head of a chain of 300000 links and
  // its Count is 1. Setting l to nil releases the whole chain at once; freeing it one call inside
  // another would need stack for every link.
  EXPECT_EQ(runScript("var l := TList.Create;\nfor var i := 1 to 300000 do begin var n := TList.Create; "
                      "n.Add(l); l := n; end;\n"
                      "PrintLn(l.Count); l := nil; PrintLn('freed');"),
            "1\nfreed\n");
}

TEST(Limits, LongButShallowProgramsRun) {
  std::string s = "var x := 0;\n";
  // Five thousand statements in a row add length but no depth, and 50 brackets stay under the
  // nesting limit. The loop brings x to 5000 and the bracketed 1 makes 5001.
  for (int i = 0; i < 5000; ++i) s += "x := x + 1;\n";
  s += "PrintLn(x + " + std::string(50, '(') + "1" + std::string(50, ')') + ");";
  EXPECT_EQ(runScript(s), "5001\n");
}

// Runaway scripts of every kind end with a message at their line. The first runs under the default
// memory limit, the others under a smaller one to keep the test quick.
TEST(Limits, RunawayScriptsEndWithAMessageAtTheirLine) {
  struct Case {
    const char* name;
    const char* source;
    const char* message;
    std::size_t limit = std::size_t{64} << 20;
    bool anyPosition = false;
  };
  const Case cases[] = {
      {"doubling_string", "var s := 'x';\nwhile True do\n  s := s + s;",
       "Memory limit exceeded (256 MB) [line: 3, column: 3]", kDefaultMemoryLimit},
      {"doubling_into_another", "var s := 'x';\nwhile True do begin\n  var t := s + s;\n  s := t;\nend;",
       "Memory limit exceeded (64 MB) [line: 3, column: 14]"},
      {"nested_huge_arrays",
       "var a: array of array of Integer;\nSetLength(a, 1000);\nfor var i := 0 to 999 do\n  SetLength(a[i], "
       "1000000);",
       "Memory limit exceeded (64 MB) [line: 4, column: 19]"},
      {"array_of_records",
       "type TR = record A, B, C, D, E, F, G, H: String; end;\nvar a: array of TR;\nSetLength(a, 10000000);",
       "Memory limit exceeded (64 MB) [line: 3, column: 14]"},
      {"static_arrays_in_recursion",
       "procedure R;\nvar big: array[1..1000000] of Integer;\nbegin\n  big[1] := 1;\n  R;\nend;\nR;",
       "Memory limit exceeded (64 MB) [line: 5, column: 3]"},
      {"string_list_growing",
       "var l := TStringList.Create;\nwhile True do\n  l.Add(DupeString('x', 1000) + IntToStr(l.Count));",
       // The loop and the list's own calls all check: any of them may be the first to see it.
       "Memory limit exceeded (64 MB) [line: ", std::size_t{64} << 20, true},
      {"dupe_string", "var s := DupeString('abcd', 1000);\nPrintLn(Length(DupeString(s, 40000)));",
       "Memory limit exceeded (64 MB) [line: 2, column: 16]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    RunOptions options;
    options.timeLimit = std::chrono::seconds(60);  // a safety net only: memory must end these first
    options.memoryLimit = c.limit;
    std::string out = runScript(engine, c.source, nullptr, options);
    if (c.anyPosition) {
      EXPECT_EQ(out.rfind(std::string("Runtime Error: ") + c.message, 0), 0u) << out;
    } else {
      EXPECT_EQ(out, std::string("Runtime Error: ") + c.message + "\r\n");
    }
  }
}

// The limit is the run's own: a script that stays below it runs to its end, run after run.
TEST(Limits, MemoryIsTheRunsOwn) {
  Engine engine;
  auto program = engine.compile(
      "var s := DupeString('x', 20000000); var a: array of Integer; SetLength(a, 2000000);\n"
      "PrintLn(Length(s) + Length(a));");
  test::RecordingIO io;
  engine.setIO(&io);
  // Three runs of one program, each under the default limit. Usage carried over from one run to
  // the next would add up here.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(program->run().empty());
  RunOptions small;
  small.memoryLimit = std::size_t{64} << 20;
  // Column 75 is the length given to SetLength: the string alone still fits into 64 MB, and the
  // array on top of it does not.
  EXPECT_EQ(program->run(small).toString(),
            "Runtime Error: Memory limit exceeded (64 MB) [line: 1, column: 75]\r\n");
  RunOptions none;
  // Zero switches the limit off; it does not mean a limit of zero bytes.
  none.memoryLimit = 0;
  EXPECT_TRUE(program->run(none).empty());
}

// Stop reaches into long operations: the stop flag is raised by the script's own output just
// before the costly statement, which must notice it rather than run to its end.
TEST(Limits, StopIsHeededInsideCostlyOperations) {
  struct Case {
    const char* name;
    const char* source;
    const char* message;
  };
  // The factor 7919 shares no divisor with 200000, so the expression yields 200000 different
  // numbers in scrambled order, for example 7919 for i = 1 and 5894 for i = 26. That gives the
  // sorts real work. The second sort is started by setting Sorted and compares with case.
  const Case cases[] = {
      {"set_length",
       "var a: array of Integer;\nPrint('go');\nSetLength(a, 3000000);\nPrintLn('not reached');",
       "Script stopped. [line: 3, column: 1]"},
      {"sort",
       "var l := TStringList.Create;\nfor var i := 1 to 200000 do l.Add(IntToStr((i * 7919) mod "
       "200000));\nPrint('go');\n"
       "l.Sort;\nPrintLn('not reached');",
       "Script stopped. [line: 4, column: 3]"},
      {"sort_case_sensitive",
       "var l := TStringList.Create; l.CaseSensitive := True;\n"
       "for var i := 1 to 200000 do l.Add(IntToStr((i * 7919) mod 200000));\nPrint('go');\n"
       "l.Sorted := True;\nPrintLn('not reached');",
       "Script stopped. [line: 4, column: 3]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> stop{false};
    struct StopOnOutput : test::RecordingIO {
      std::atomic<bool>* flag;
      void print(const std::string& text) override {
        // The text is recorded before the flag goes up, so 'go' is part of the expected result.
        RecordingIO::print(text);
        *flag = true;
      }
    } io;
    io.flag = &stop;
    Engine engine;
    RunOptions options;
    options.stop = &stop;
    EXPECT_EQ(runScript(engine, c.source, &io, options),
              std::string("go") + "Runtime Error: " + c.message + "\r\n");
  }
}

// The time limit reaches into costly operations and host calls. The script's output waits until
// the limit has passed, so the statement after it must end the run whatever the machine's speed.
TEST(Limits, TimeLimitIsHeededInsideCostlyOperations) {
  struct Case {
    const char* name;
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"set_length",
       "var a: array of Integer;\nPrint('go');\nSetLength(a, 4000000);\nPrintLn('not reached');",
       "Time limit exceeded [line: 3, column: 1]"},
      {"long_string_joined",
       "var s := DupeString('x', 100000);\nPrint('go');\ns := s + s;\nPrintLn('not reached');",
       "Time limit exceeded [line: 3, column: 1]"},
      {"long_string_searched",
       "var s := DupeString('x', 100000);\nPrint('go');\nvar i := Pos('y', s);\nPrintLn('not reached');",
       "Time limit exceeded [line: 3, column: 10]"},
      {"host_call", "var l := TStringList.Create;\nPrint('go');\nl.Add('a');\nPrintLn('not reached');",
       "Time limit exceeded [line: 3, column: 3]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The run's time is spent by the time it prints, whatever the machine's speed: the limit
    // is far above what compiling and the first statements take, and printing waits it out.
    struct WaitOnOutput : test::RecordingIO {
      std::chrono::steady_clock::time_point spentBy;
      void print(const std::string& text) override {
        RecordingIO::print(text);
        std::this_thread::sleep_until(spentBy);
      }
    } io;
    Engine engine;
    RunOptions options;
    options.timeLimit = std::chrono::milliseconds(500);
    io.spentBy = std::chrono::steady_clock::now() + options.timeLimit + std::chrono::milliseconds(200);
    EXPECT_EQ(runScript(engine, c.source, &io, options),
              std::string("go") + "Runtime Error: " + c.message + "\r\n");
  }
}

}  // namespace
}  // namespace brisko::script
