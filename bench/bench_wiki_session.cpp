// Opening a wiki of 100,000 pages against one of two, and the page commands on the large one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "BenchWiki.h"
#include "wiki/WikiSession.h"

namespace {

namespace fs = std::filesystem;
using namespace brisko;

// A wiki of `count` pages, made once per run in the temporary folder.
fs::path GeneratedWiki(int count) {
  const fs::path path = fs::temp_directory_path() / ("brisko-bench-" + std::to_string(count) + ".wiki");
  brisko::bench::MakeBenchWiki(path, count);
  return path;
}

const fs::path& Wiki(int count) {
  static std::map<int, fs::path> wikis;
  auto found = wikis.find(count);
  if (found == wikis.end()) found = wikis.emplace(count, GeneratedWiki(count)).first;
  return found->second;
}

void BM_OpenWiki(benchmark::State& state) {
  const fs::path& path = Wiki(static_cast<int>(state.range(0)));
  TWikiSession session;
  for (auto _ : state) {
    session.Open(path);
    benchmark::DoNotOptimize(session.CurrentPage()->Content());
    state.PauseTiming();
    session.Leave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWiki)->Arg(2)->Arg(100000)->Unit(benchmark::kMillisecond);

// Create, rename and delete a page in the middle of the large wiki.
void BM_PageCommands(benchmark::State& state) {
  TWikiSession session;
  session.Open(Wiki(100000));
  const int middle = 50000;
  int round = 0;
  for (auto _ : state) {
    session.SetCurrentIndex(middle);
    const std::string title = "bench page " + std::to_string(round++);
    const int index = session.CreatePage(title, TNotation::Markdown, "text");
    session.RenamePage(index, title + " renamed");
    session.DeletePage(index);
  }
}
BENCHMARK(BM_PageCommands)->Unit(benchmark::kMillisecond);

}  // namespace
