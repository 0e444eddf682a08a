// Stopping scripts, limits, deep recursion and deeply nested source.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ScriptTestSupport.h"

namespace brisko::script {
namespace {

using test::runScript;

TEST(Limits, StopRequestFromAnotherThreadEndsAnEndlessLoop) {
  Engine engine;
  auto program = engine.compile("var i := 0;\nwhile True do\n  Inc(i);");
  ASSERT_FALSE(program->hasErrors());
  std::atomic<bool> stop{false};
  RunOptions options;
  options.stop = &stop;
  std::atomic<bool> started{false};
  options.poll = [&] { started = true; };
  MessageList result;
  std::thread runner([&] { result = program->run(options); });
  while (!started) std::this_thread::yield();
  stop = true;
  runner.join();
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].text, "Script stopped.");
  EXPECT_EQ(result[0].line, 2);
}

TEST(Limits, ProgramRequestStopWorksToo) {
  Engine engine;
  auto program = engine.compile("repeat until False;");
  RunOptions options;
  options.poll = [&] { program->requestStop(); };
  EXPECT_EQ(program->run(options).toString(), "Runtime Error: Script stopped. [line: 1, column: 1]\r\n");
}

TEST(Limits, StopIsNotCaughtByScriptHandlers) {
  Engine engine;
  test::RecordingIO io;
  RunOptions options;
  options.maxSteps = 1000;
  EXPECT_EQ(runScript(engine, "try while True do ; except PrintLn('caught'); end;", &io, options),
            "Runtime Error: Step limit exceeded [line: 1, column: 5]\r\n");
}

TEST(Limits, TimeLimit) {
  Engine engine;
  test::RecordingIO io;
  RunOptions options;
  options.timeLimit = std::chrono::milliseconds(30);
  EXPECT_EQ(runScript(engine, "for var i := 0 to High(Integer) do ;", &io, options),
            "Runtime Error: Time limit exceeded [line: 1, column: 1]\r\n");
}

TEST(Limits, DeepRecursionEndsWithStackOverflow) {
  std::string out = runScript("procedure R(n: Integer);\nbegin\n  R(n + 1);\nend;\nR(0);");
  EXPECT_EQ(out.rfind("Runtime Error: Stack overflow", 0), 0u) << out;
  EXPECT_NE(out.find("[line: 3, column: 3]"), std::string::npos) << out;
}

TEST(Limits, DeepRecursionOnASmallThreadStack) {
  // A thread with a small stack must hit the native-stack guard before the depth limit.
  std::string out;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 512 * 1024);
  pthread_t thread;
  auto body = +[](void* arg) -> void* {
    *static_cast<std::string*>(arg) =
        runScript("function R(n: Integer): Integer;\nbegin\n  Result := R(n + 1) + 1;\nend;\nPrintLn(R(0));");
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, &out), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(out.rfind("Runtime Error: Stack overflow", 0), 0u) << out;
}

TEST(Limits, DeeplyNestedSourceIsRefusedWithAMessage) {
  struct Case {
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {"PrintLn(" + std::string(5000, '(') + "1" + std::string(5000, ')') + ");", "Nesting too deep"},
      {"PrintLn(" + std::string(100000, '-') + "1);", "Nesting too deep"},
      {std::string(5000, ' ').replace(0, 0, "") + [] {
         std::string s;
         for (int i = 0; i < 3000; ++i) s += "begin ";
         return s;
       }(),
       "Nesting too deep"},
      {[] {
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
  EXPECT_EQ(runScript("var l := TList.Create;\nfor var i := 1 to 300000 do begin var n := TList.Create; n.Add(l); l := n; end;\n"
                      "PrintLn(l.Count); l := nil; PrintLn('freed');"),
            "1\nfreed\n");
}

TEST(Limits, LongButShallowProgramsRun) {
  std::string s = "var x := 0;\n";
  for (int i = 0; i < 5000; ++i) s += "x := x + 1;\n";
  s += "PrintLn(x + " + std::string(50, '(') + "1" + std::string(50, ')') + ");";
  EXPECT_EQ(runScript(s), "5001\n");
}

}  // namespace
}  // namespace brisko::script
