// One 50 MB page of each rich notation (the sample pages of bench/data repeated) converted to
// HTML: the time of a conversion and the memory it adds at its peak, as a multiple of the page.
// The peak is the process's high-water mark, reset before each conversion; freed memory goes back
// to the system between conversions, so each one pays for its memory as a first one does.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BenchArgs.h"
#include "conversion/WikiPlugin.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "util/MemoryPolicy.h"

namespace {

using namespace brisko;

constexpr std::size_t kPageBytes = std::size_t{50} << 20;

std::string PageOf(const char* sample) {
  std::ifstream file(std::string(BRISKO_BENCH_DATA_DIR "/") + sample, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string unit = text.str() + "\n";
  std::string page;
  page.reserve(kPageBytes + unit.size());
  while (page.size() < kPageBytes) page += unit;
  return page;
}

// Resident kilobytes: the high-water mark ("VmHWM") or the current size ("VmRSS").
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

const TWikiPlugins& ShippedPlugins() {
  static const TWikiPlugins plugins = LoadPlugins(BRISKO_BENCH_DATA_DIR "/../../resources/plugin");
  return plugins;
}

const TPageList kPages{{"FrontPage", "wikipage://FrontPage"}, {"Ideas", "wikipage://Ideas"}};

template <class TConverter>
void Convert(benchmark::State& state, const std::string& page) {
  double peakMb = 0;
  double htmlMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TConverter converter;
    converter.SetGiveIdToHeader(true);
    converter.SetPageList(&kPages);
    converter.SetPlugins(&ShippedPlugins());
    malloc_trim(0);
    ResetPeak();
    const long before = StatusKb("VmRSS");
    state.ResumeTiming();
    std::string html = converter.WikiToHtml(page);
    benchmark::DoNotOptimize(html);
    state.PauseTiming();
    peakMb = std::max(peakMb, (StatusKb("VmHWM") - before) / 1024.0);
    htmlMb = static_cast<double>(html.size()) / (1024 * 1024);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakMb;
  state.counters["html_MB"] = htmlMb;
  state.counters["peak_per_page_byte"] = peakMb * 1024 * 1024 / static_cast<double>(page.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the programs do
  benchmark::RegisterBenchmark("LargePage/Markdown/50M",
                               [page = PageOf("markdown_document.md")](benchmark::State& state) {
                                 Convert<TMarkdownConverter>(state, page);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("LargePage/PukiWiki/50M",
                               [page = PageOf("pukiwiki_page.txt")](benchmark::State& state) {
                                 Convert<TPukiwikiConverter>(state, page);
                               })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  InitializeWithRepetitions(argc, argv, 3);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
