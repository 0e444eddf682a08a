// Markdown-style conversion: a realistic 50 KB page, and the inputs built to make a naive
// parser quadratic or recursive (1 MB runs of one character, unterminated constructs).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "conversion/markdown/MarkdownConverter.h"

namespace {

using brisko::TMarkdownConverter;
using brisko::TPageList;

constexpr std::size_t kMegabyte = 1 << 20;

std::string ReadDocument() {
  std::ifstream in(BRISKO_BENCH_DATA_DIR "/markdown_document.md", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

void Convert(benchmark::State& state, const std::string& page) {
  TMarkdownConverter converter;
  const TPageList pages{{"Backup", "wikipage://Backup"}, {"Theme", "wikipage://Theme"}};
  converter.SetPageList(&pages);
  converter.SetGiveIdToHeader(true);
  for (auto _ : state) benchmark::DoNotOptimize(converter.WikiToHtml(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_Document50K(benchmark::State& state) { Convert(state, ReadDocument()); }
BENCHMARK(BM_Document50K)->Unit(benchmark::kMillisecond);

void BM_Pathological(benchmark::State& state, std::string page) { Convert(state, page); }
BENCHMARK_CAPTURE(BM_Pathological, StarRun, "a " + Repeat("*", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, StarRunBeforeWord, Repeat("*", kMegabyte) + "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, StarRunsAroundWord, Repeat("*", kMegabyte) + "a" + Repeat("*", kMegabyte))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnderscoreRun, "a " + Repeat("_", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnderscoreRunBeforeWord, Repeat("_", kMegabyte) + "a")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedOpeners, Repeat("*a ", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, BracketRun, Repeat("[", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, NestedBrackets, Repeat("[", kMegabyte / 2) + "a" + Repeat("]", kMegabyte / 2) + "(u)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, LessThanRun, Repeat("<", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, LessThanRunClosed, Repeat("<", kMegabyte) + ">")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, BackquoteRun, "a " + Repeat("`", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, BackquoteLine, Repeat("`", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, GreaterThanRun, Repeat(">", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnterminatedFence, "```\n" + Repeat("a\n", kMegabyte / 2))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnterminatedHtmlBlock, "<div>\n" + Repeat("a\n", kMegabyte / 2))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnterminatedComments, Repeat("<!-- ", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnterminatedBrackets, Repeat("[a ", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, NestedLists, Repeat("- ", kMegabyte / 2) + "a")->Unit(benchmark::kMillisecond);

// Openers whose searches would each run to the end of the text; each at 100 KB and 1 MB (the
// 1 MB ones above stand for those without a pair here), so the growth between the two shows
// whether the work stays linear.
std::string NestedStrong(std::size_t bytes) {
  return Repeat("*a **a ", bytes / 2) + "b" + Repeat(" a** a*", bytes / 2);
}
constexpr std::size_t k100K = 100 * 1024;
BENCHMARK_CAPTURE(BM_Pathological, UnclosedDestinations100K, Repeat("[a](b", k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedDestinations1M, Repeat("[a](b", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedAngleDestinations100K, Repeat("[a](<b", k100K))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedAngleDestinations1M, Repeat("[a](<b", kMegabyte))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedTitles100K, Repeat("[ (](", k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedTitles1M, Repeat("[ (](", kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, StarRunBeforeWord100K, Repeat("*", k100K) + "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, UnclosedOpeners100K, Repeat("*a ", k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, BracketRun100K, Repeat("[", k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, NestedBrackets100K, Repeat("[", k100K / 2) + "a" + Repeat("]", k100K / 2) + "(u)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, NestedStrong100K, NestedStrong(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, NestedStrong1M, NestedStrong(kMegabyte))->Unit(benchmark::kMillisecond);

}  // namespace
