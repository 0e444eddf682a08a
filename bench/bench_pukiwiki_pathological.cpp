// PukiWiki-style conversion of inputs built to make a naive parser quadratic or recursive: runs
// and nesting of every inline marker, table pipes, plugins, list and quote depth. Each input is
// measured at 100 KB and 1 MB; growth between the two well beyond x10 shows work that is not linear
// (scripts/bench.sh flags growth beyond x12).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "BenchArgs.h"
#include "conversion/WikiPlugin.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "util/MemoryPolicy.h"

namespace {

using namespace brisko;

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

// One heading per line, each with its own number: every id is new, so the table of ids grows
// with the page.
std::string DistinctHeadings(std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 32);
  for (int day = 1; out.size() < bytes; ++day) out += "* Day " + std::to_string(day) + "\n";
  return out;
}

const TWikiPlugins& ShippedPlugins() {
  static const TWikiPlugins plugins = LoadPlugins(BRISKO_BENCH_DATA_DIR "/../../resources/plugin");
  return plugins;
}

const TPageList kPages{{"FrontPage", "wikipage://FrontPage"}, {"a", "wikipage://a"}};

void Convert(benchmark::State& state, const std::string& page) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetPageList(&kPages);
  converter.SetPlugins(&ShippedPlugins());
  for (auto _ : state) benchmark::DoNotOptimize(converter.WikiToHtml(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

using TMaker = std::string (*)(std::size_t bytes);

// Half openers, then half closers: the deepest nesting the size allows.
std::string Nest(const std::string& open, const std::string& close, std::size_t n) {
  return Repeat(open, n / 2) + "x" + Repeat(close, n / 2);
}

const std::pair<const char*, TMaker> kPathological[] = {
    {"StrongRun", [](std::size_t n) { return "a " + Repeat("''", n); }},
    {"ItalicRun", [](std::size_t n) { return "a " + Repeat("'''", n); }},
    {"DeleteRun", [](std::size_t n) { return "a " + Repeat("%%", n); }},
    {"InsertRun", [](std::size_t n) { return "a " + Repeat("%%%", n); }},
    {"FootnoteRun", [](std::size_t n) { return "a " + Repeat("((", n); }},
    {"LinkRun", [](std::size_t n) { return "a " + Repeat("[[", n); }},
    {"LinkCloseRun", [](std::size_t n) { return "a " + Repeat("]]", n); }},
    {"AmpersandRun", [](std::size_t n) { return "a " + Repeat("&", n); }},
    {"TildeRun", [](std::size_t n) { return Repeat("~", n); }},
    {"StrongNesting", [](std::size_t n) { return Nest("''a '''b ", " c''' d''", n); }},
    {"DeleteNesting", [](std::size_t n) { return Nest("%%a %%%b ", " c%%% d%%", n); }},
    {"FootnoteNesting", [](std::size_t n) { return Nest("((a ", " b))", n); }},
    {"LinkNesting", [](std::size_t n) { return Nest("[[a>", "]]", n); }},
    // Address schemes with no address after them, and link targets that each begin like one.
    {"SchemeRun", [](std::size_t n) { return Repeat("http ", n); }},
    {"SchemeLinkTargets", [](std::size_t n) { return Repeat("[[a>http:x", n) + "]]"; }},
    {"InlinePluginNesting", [](std::size_t n) { return Nest("&color(red){", "};", n); }},
    {"UnclosedInlinePlugins", [](std::size_t n) { return Repeat("&color(red){a ", n); }},
    {"BlockPluginLines", [](std::size_t n) { return Repeat("#color(a){{\n", n); }},
    {"TablePipesOneRow", [](std::size_t n) { return "|" + Repeat("a|", n) + "\n"; }},
    {"TablePipesOnly", [](std::size_t n) { return Repeat("|", n); }},
    {"TableRows", [](std::size_t n) { return "|~h|~h|h\n" + Repeat("|a|>|\n|~|b|c|\n", n); }},
    {"ListDepthLines", [](std::size_t n) { return Repeat("- a\n-- b\n--- c\n+ d\n++ e\n+++ f\n", n); }},
    {"ListMarkerRun", [](std::size_t n) { return Repeat("-", n) + " a"; }},
    {"QuoteDepthLines", [](std::size_t n) { return Repeat("> a\n>> b\n>>> c\n< d\n", n); }},
    {"QuoteMarkerRun", [](std::size_t n) { return Repeat(">", n) + " a"; }},
    {"QuoteListCycle", [](std::size_t n) { return Repeat("> q\n- x\n:t|d\n", n); }},
    {"HeadingMarkerRun", [](std::size_t n) { return Repeat("*", n) + " h"; }},
    // Tables of contents: one over every heading, and one after every heading (each lists the
    // headings, so the output is what grows).
    {"ContentsOverHeadings", [](std::size_t n) { return "#contents\n" + Repeat("* h\n** i\n", n); }},
    {"ContentsPlugins", [](std::size_t n) { return Repeat("* h\n#contents\n", n); }},
    // One heading per line, all alike (a journal's "Today"): the ids of its repeats must not grow.
    {"RepeatedHeading", [](std::size_t n) { return Repeat("* Today\n", n); }},
    {"RepeatedHeadingWithText", [](std::size_t n) { return Repeat("* Today\nnotes of the day\n\n", n); }},
    {"DistinctHeadings", DistinctHeadings},
};

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();  // as the programs do
  for (const auto& [name, make] : kPathological) {
    for (auto [label, bytes] :
         {std::pair{"100K", std::size_t{100 * 1024}}, std::pair{"1M", std::size_t{1} << 20}}) {
      benchmark::RegisterBenchmark((std::string("Pathological/") + name + "/" + label).c_str(),
                                   [page = make(bytes)](benchmark::State& state) { Convert(state, page); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  InitializeWithRepetitions(argc, argv, 3);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
