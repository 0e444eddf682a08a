// Speed of the script engine: a loop of ten million integer additions, a string built from a
// million concatenations, recursive calls and string-list work. Each should stay well under
// a second per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "script/Engine.h"

namespace {

using namespace brisko::script;

// Keeps scripts from waiting for a user: messages are dropped and an input box answers with its
// default. Each print replaces `last`, so a benchmark script should print its result in one final
// call.
class SinkIO : public ScriptIO {
 public:
  void showMessage(const std::string&) override {}
  std::string inputBox(const std::string&, const std::string&, const std::string& d) override { return d; }
  void print(const std::string& text) override { last = text; }
  std::string last;
};

// Compiles once, outside the timing, then times whole runs of the same program. Every run is
// checked for messages and for the exact output, newline included, so a wrong result ends the
// benchmark with an exception instead of giving a time.
void runProgram(benchmark::State& state, const char* source, const char* expected) {
  Engine engine;
  SinkIO io;
  engine.setIO(&io);
  auto program = engine.compile(source);
  if (program->hasErrors()) throw std::runtime_error(program->messages().toString());
  for (auto _ : state) {
    MessageList m = program->run();
    if (!m.empty()) throw std::runtime_error(m.toString());
    if (io.last != expected) throw std::runtime_error("unexpected output: " + io.last);
  }
}

void BM_IntegerAdditions(benchmark::State& state) {
  // The sum is 10,000,000 * 10,000,001 / 2, which does not fit in 32 bits.
  runProgram(state, "var s := 0; for var i := 1 to 10000000 do s := s + i; PrintLn(s);", "50000005000000\n");
}
BENCHMARK(BM_IntegerAdditions)->Unit(benchmark::kMillisecond);

void BM_WhileLoopAdditions(benchmark::State& state) {
  // Same sum as above, but the script itself compares and increments the counter on every turn.
  runProgram(state, "var s := 0; var i := 0; while i < 10000000 do begin i += 1; s += i; end; PrintLn(s);",
             "50000005000000\n");
}
BENCHMARK(BM_WhileLoopAdditions)->Unit(benchmark::kMillisecond);

void BM_StringConcatenations(benchmark::State& state) {
  runProgram(state, "var s := ''; for var i := 1 to 1000000 do s := s + 'x'; PrintLn(Length(s));",
             "1000000\n");
}
BENCHMARK(BM_StringConcatenations)->Unit(benchmark::kMillisecond);

void BM_StringConcatenationsOfTwoPieces(benchmark::State& state) {
  // `i mod 10` is a single digit, so each turn adds two characters and the length ends at
  // 2,000,000.
  runProgram(
      state,
      "var s := ''; for var i := 1 to 1000000 do s := s + 'x' + IntToStr(i mod 10); PrintLn(Length(s));",
      "2000000\n");
}
BENCHMARK(BM_StringConcatenationsOfTwoPieces)->Unit(benchmark::kMillisecond);

void BM_RecursiveCalls(benchmark::State& state) {
  // Fib(25) takes 242,785 calls, counting the outermost, so the cost of a call dominates.
  runProgram(state,
             "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + "
             "Fib(n - 2); end;"
             "PrintLn(Fib(25));",
             "75025\n");
}
BENCHMARK(BM_RecursiveCalls)->Unit(benchmark::kMillisecond);

void BM_StringList(benchmark::State& state) {
  // 7919 and 100003 share no factor, so the 100,000 numbers are all different and arrive out of
  // order: the twelfth is 95028, the thirteenth 2944.
  runProgram(
      state,
      "var l := TStringList.Create; for var i := 1 to 100000 do l.Add(IntToStr(i * 7919 mod 100003)); l.Sort;"
      "PrintLn(l.Count);",
      "100000\n");
}
BENCHMARK(BM_StringList)->Unit(benchmark::kMillisecond);

void BM_CompileMacroSizedScript(benchmark::State& state) {
  // 200 procedures of the same shape under different names, built before the timing starts. The
  // program is compiled in each iteration but not run.
  std::string source;
  for (int i = 0; i < 200; ++i)
    source +=
        "procedure P" + std::to_string(i) +
        "(var s: String; n: Integer); var i: Integer; begin for i := 1 to n do if i mod 2 = 0 then s := s + "
        "IntToStr(i) else s := s + '-'; end;\n";
  source += "var s := ''; P0(s, 3); PrintLn(s);";
  Engine engine;
  for (auto _ : state) {
    auto program = engine.compile(source);
    if (program->hasErrors()) throw std::runtime_error(program->messages().toString());
  }
}
BENCHMARK(BM_CompileMacroSizedScript)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Time from a stop request to the end of the run, for an endless loop.
void BM_StopLatency(benchmark::State& state) {
  Engine engine;
  auto program = engine.compile("var i := 0; while True do Inc(i);");
  for (auto _ : state) {
    // A new flag for each iteration, as the previous one was left set.
    std::atomic<bool> stop{false};
    RunOptions options;
    options.stop = &stop;
    std::chrono::steady_clock::time_point requested;
    std::thread stopper([&] {
      // Gives the run time to get into its loop; the wait is not part of the reported time.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Taken before the flag is set, so the reader of the flag cannot be ahead of it. The main
      // thread reads `requested` only after join, which makes the access free of a data race.
      requested = std::chrono::steady_clock::now();
      stop = true;
    });
    MessageList m = program->run(options);
    // Read before join, so that ending the helper thread is not counted.
    auto ended = std::chrono::steady_clock::now();
    stopper.join();
    // A stopped run reports itself through its first message; anything else means the loop ended
    // for another reason and the time would be meaningless.
    if (m.empty() || m[0].text != "Script stopped.") throw std::runtime_error("not stopped");
    state.SetIterationTime(std::chrono::duration<double>(ended - requested).count());
  }
}
BENCHMARK(BM_StopLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
