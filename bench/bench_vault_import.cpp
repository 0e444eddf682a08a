// Importing a Markdown vault of 10,000 notes and 2,000 images into a new wiki through the session,
// as the command line and the window do; the process's peak memory is reported beside the time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>

#include "BenchVault.h"
#include "io/peers/VaultImporter.h"
#include "wiki/WikiSession.h"

namespace {

namespace fs = std::filesystem;
using namespace brisko;

// Made once per run (the repetitions share it) and removed at exit.
struct TGeneratedVault {
  fs::path Root = fs::temp_directory_path() / "brisko-bench-vault";
  fs::path Wiki = fs::temp_directory_path() / "brisko-bench-vault-import.wiki";
  TGeneratedVault() { brisko::bench::MakeBenchVault(Root, 10000, 2000); }
  ~TGeneratedVault() {
    std::error_code ignored;
    fs::remove_all(Root, ignored);
    fs::remove(Wiki, ignored);
  }
};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void BM_ImportVault(benchmark::State& state) {
  static TGeneratedVault vault;
  TPeerReport report;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(vault.Wiki);
    {
      TWikiSession session;
      session.Create(vault.Wiki);
      state.ResumeTiming();
      report = TVaultImporter(session).Import(vault.Root, TPageExists::Overwrite);
      state.PauseTiming();
      session.Leave();
    }
    state.ResumeTiming();
  }
  if (report.Pages != 10000 || report.Attachments != 2000)
    state.SkipWithError("the import lost pages or images");
  state.counters["pages"] = static_cast<double>(report.Pages);
  state.counters["attachments"] = static_cast<double>(report.Attachments);
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["wiki_MB"] = static_cast<double>(fs::file_size(vault.Wiki)) / (1 << 20);
}
BENCHMARK(BM_ImportVault)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
