// Shipped macros at page size: each macro of resources/macro on a 20,000-line page, the whole
// page selected, as `brisko-cli macro` runs it (headless editor, the window's limits). And how
// far past its time limit a runaway macro on a 20 MB line ends (the goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "macros/Macro.h"
#include "macros/MacroRunner.h"
#include "macros/TextBuffer.h"

namespace {

using namespace brisko;

const std::string kMacroDir = std::string(BRISKO_BENCH_DATA_DIR) + "/../../resources/macro/";

// Headings, tasks, comma-separated rows, empty and plain lines, as a long page mixes them.
std::string Page() {
  std::string page;
  for (int i = 0; i < 20000; ++i) {
    switch (i % 10) {
      case 0:
        page += "## Heading " + std::to_string(i);
        break;
      case 1:
        page += "- [ ] task " + std::to_string(i) + "  ";
        break;
      case 2:
        page += "a,b,\"c, d\"," + std::to_string(i);
        break;
      case 3:
        break;
      default:
        page += "plain line " + std::to_string(i) + " with some words " + std::to_string(i * 7919 % 100003);
    }
    page += "\n";
  }
  return page;
}

void BM_ShippedMacroOnALongPage(benchmark::State& state, const std::string& id, TNotation notation) {
  macros::TMacro macro;
  macro.LoadFromFile(kMacroDir + id + ".md");
  const std::string page = Page();
  for (auto _ : state) {
    macros::TTextBuffer buffer(page);
    buffer.SetSelection({0, 0}, {buffer.LineCount() - 1, 0});
    macros::TMacroRunner runner(buffer, nullptr);
    script::RunOptions options;
    options.timeLimit = std::chrono::seconds(60);
    macros::TMacroRunResult r = runner.Run(macro.Code, notation, options);
    if (r.Failed) throw std::runtime_error(id + ": " + r.Messages);
  }
}

// Time from the limit to the end of the run, for a macro whose every step is a costly host call.
void BM_TimeLimitOvershootOnALongLine(benchmark::State& state) {
  const std::string line(20 << 20, 'y');
  for (auto _ : state) {
    macros::TTextBuffer buffer(line);
    macros::TMacroRunner runner(buffer, nullptr);
    script::RunOptions options;
    options.timeLimit = std::chrono::milliseconds(500);
    auto start = std::chrono::steady_clock::now();
    macros::TMacroRunResult r =
        runner.Run("while True do Editor.SetLine(1, Editor.GetLine(1));", TNotation::Text, options);
    auto past = std::chrono::steady_clock::now() - start - options.timeLimit;
    if (r.Messages.find("Time limit exceeded") == std::string::npos) throw std::runtime_error(r.Messages);
    state.SetIterationTime(std::chrono::duration<double>(past).count());
  }
}
BENCHMARK(BM_TimeLimitOvershootOnALongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

const int kRegistered = [] {
  std::vector<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator(kMacroDir)) {
    if (entry.path().extension() == ".md") ids.push_back(entry.path().stem().string());
  }
  std::sort(ids.begin(), ids.end());
  for (const std::string& id : ids) {
    for (auto [name, notation] :
         {std::pair{"markdown", TNotation::Markdown}, {"pukiwiki", TNotation::Pukiwiki}}) {
      benchmark::RegisterBenchmark(("BM_ShippedMacroOnALongPage/" + id + "/" + name).c_str(),
                                   BM_ShippedMacroOnALongPage, id, notation)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  }
  return 0;
}();

}  // namespace
