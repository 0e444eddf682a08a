// PukiWiki-style conversion speed: a realistic 50 KB page (the goal is well under 10 ms),
// its heading scan, and hostile inputs that must stay linear.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "conversion/WikiPlugin.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"

namespace {

using namespace brisko;

// Binary mode keeps the bytes as they are in the file, with no line-end translation.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The sample section repeated to 50 KB: every heading, list, table, footnote and plugin again.
const std::string& RealisticPage() {
  // Built on the first call and kept, so later calls, such as those inside the timed loop of the
  // heading scan, cost only a reference.
  static const std::string page = [] {
    const std::string section = ReadFile(BRISKO_BENCH_DATA_DIR "/pukiwiki_page.txt");
    // Whole sections are appended, so no construct is cut off and the page may run past 51,200
    // bytes by less than one section.
    std::string out;
    while (out.size() < 50 * 1024) out += section;
    return out;
  }();
  return page;
}

// Loaded once and never destroyed before the benchmarks end, because each converter is handed only
// the address of this object.
const TWikiPlugins& ShippedPlugins() {
  static const TWikiPlugins plugins = LoadPlugins(BRISKO_BENCH_DATA_DIR "/../../resources/plugin");
  return plugins;
}

const TPageList& Pages() {
  static const TPageList pages = [] {
    TPageList list{{"FrontPage", "wikipage://FrontPage"},
                   {"Ideas", "wikipage://Ideas"},
                   {"Meetings", "wikipage://Meetings"}};
    for (int i = 0; i < 1000; ++i)
      list.emplace("Page " + std::to_string(i), "wikipage://Page%20" + std::to_string(i));
    return list;
  }();
  return pages;
}

// Sets up one converter outside the timed loop and reuses it for every iteration, so only
// WikiToHtml is measured. Plugins and page list are function statics, which outlive it.
void Convert(benchmark::State& state, const std::string& text) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetPageList(&Pages());
  converter.SetPlugins(&ShippedPlugins());
  for (auto _ : state) benchmark::DoNotOptimize(converter.WikiToHtml(text));
  // Total input bytes, from which the library reports a rate that can be compared between pages of
  // different size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Stops at the first whole copy that reaches `bytes`: six-byte "''a'''" for 1,048,576 bytes gives
// 174,763 copies, 1,048,578 bytes. `piece` must not be empty, since only its length moves the loop
// towards its end.
std::string Repeat(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

std::string RandomMarkup(std::size_t size) {
  static const char* const kPieces[] = {"''",      "'''",
                                        "%%",      "((",
                                        "))",      "[[",
                                        "]]",      ">",
                                        "<",       "|",
                                        "~",       "-",
                                        "+",       ":",
                                        "*",       "&",
                                        ";",       "#color",
                                        "(a,b)",   "{{",
                                        "}}",      "\n",
                                        "\n",      " ",
                                        "text",    "http://h/x.png",
                                        "CENTER:", ",",
                                        "==",      "&#x41;",
                                        "//",      "|h"};
  // A fixed seed gives each run with the same standard library the same page, so timings can be
  // compared. Adding or reordering pieces changes the page. The newline is listed twice among 32
  // pieces, so about one pick in 16 ends a line.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string out;
  while (out.size() < size) out += kPieces[pick(random)];
  return out;
}

void BM_PukiwikiRealisticPage(benchmark::State& state) { Convert(state, RealisticPage()); }
BENCHMARK(BM_PukiwikiRealisticPage)->Unit(benchmark::kMillisecond);

// Takes the heading list through SetHeader without asking for any HTML, and so needs no page list.
void BM_PukiwikiHeadingsOnly(benchmark::State& state) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetPlugins(&ShippedPlugins());
  for (auto _ : state) {
    converter.SetHeader(RealisticPage());
    benchmark::DoNotOptimize(converter.Header().HeaderList().size());
  }
}
BENCHMARK(BM_PukiwikiHeadingsOnly)->Unit(benchmark::kMillisecond);

void BM_PukiwikiRandomMegabyte(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the megabyte is then generated once.
  static const std::string page = RandomMarkup(1 << 20);
  Convert(state, page);
}
BENCHMARK(BM_PukiwikiRandomMegabyte)->Unit(benchmark::kMillisecond);

// One megabyte of a single construct that opens and never (or too deeply) closes.
void BM_PukiwikiHostile(benchmark::State& state, const char* piece) {
  const std::string page = Repeat(piece, 1 << 20);
  Convert(state, page);
}
BENCHMARK_CAPTURE(BM_PukiwikiHostile, Footnotes, "((")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PukiwikiHostile, FootnoteWords, "(( x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PukiwikiHostile, Brackets, "[[a>")->Unit(benchmark::kMillisecond);
// Repeated, this piece puts five quotes in a row between the letters, so markers of two and three
// quotes meet without a gap.
BENCHMARK_CAPTURE(BM_PukiwikiHostile, Emphasis, "''a'''")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PukiwikiHostile, References, "&")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PukiwikiHostile, QuoteListCycle, "> q\n- x\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PukiwikiHostile, PluginBodies, "#color(a){{\n")->Unit(benchmark::kMillisecond);

// One heading repeated on every line: 100 KB and 1 MB, so the growth between them shows (about x10).
void BM_PukiwikiRepeatedHeading(benchmark::State& state) {
  // Nine bytes a heading: 11,378 headings for the small size and 116,509 for the large one.
  const std::string page = Repeat("** Today\n", static_cast<std::size_t>(state.range(0)));
  Convert(state, page);
}
BENCHMARK(BM_PukiwikiRepeatedHeading)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// One table cell of a megabyte of chained prefixes.
void BM_PukiwikiLongCell(benchmark::State& state) {
  // The outer pipes make the line a single cell: 149,797 prefixes, then "x" as the text they apply
  // to.
  const std::string page = "|" + Repeat("CENTER:", 1 << 20) + "x|";
  Convert(state, page);
}
BENCHMARK(BM_PukiwikiLongCell)->Unit(benchmark::kMillisecond);

}  // namespace
