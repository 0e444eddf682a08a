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

// Openers whose searches would each run to the end of the text; each at 100 KB and 1 MB, so
// the growth between the two shows whether the work stays linear.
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
BENCHMARK_CAPTURE(BM_Pathological, NestedStrong100K, NestedStrong(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, NestedStrong1M, NestedStrong(kMegabyte))->Unit(benchmark::kMillisecond);

// Block containers: deep prefixes on every line, long lazy continuations, tab-indented
// nesting, definition runs and long tables; each at 100 KB and 1 MB.
std::string DeepQuoteLines(std::size_t bytes) { return Repeat(std::string(30, '>') + " a\n", bytes); }
std::string DeepListLines(std::size_t bytes) { return Repeat(Repeat("- ", 60) + "a\n", bytes); }
std::string IndentedListLines(std::size_t bytes) { return Repeat("- a\n  - b\n    - c\n", bytes); }
std::string LazyQuote(std::size_t bytes) { return "> a\n" + Repeat("b\n", bytes); }
std::string TabNesting(std::size_t bytes) { return Repeat(">\t-\t1.\ta\n", bytes); }
std::string DefinitionRun(std::size_t bytes) { return Repeat("[a]: /u \"t\"\n", bytes); }
std::string TableRows(std::size_t bytes) { return "|a|b|\n|-|-|\n" + Repeat("|c|d|\n", bytes); }
// Lines broken by lone CRs only: finding each line's end must not search to the end again.
std::string LoneCarriageReturns(std::size_t bytes) { return Repeat("a\r", bytes); }
BENCHMARK_CAPTURE(BM_Pathological, DeepQuoteLines100K, DeepQuoteLines(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, DeepQuoteLines1M, DeepQuoteLines(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, DeepListLines100K, DeepListLines(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, DeepListLines1M, DeepListLines(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, IndentedListLines100K, IndentedListLines(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, IndentedListLines1M, IndentedListLines(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, LazyQuote100K, LazyQuote(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, LazyQuote1M, LazyQuote(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, TabNesting100K, TabNesting(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, TabNesting1M, TabNesting(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, DefinitionRun100K, DefinitionRun(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, DefinitionRun1M, DefinitionRun(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, TableRows100K, TableRows(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, TableRows1M, TableRows(kMegabyte))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, LoneCarriageReturns100K, LoneCarriageReturns(k100K))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pathological, LoneCarriageReturns1M, LoneCarriageReturns(kMegabyte))->Unit(benchmark::kMillisecond);

}  // namespace
