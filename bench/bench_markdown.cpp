// Markdown-style conversion: a realistic 50 KB page, and inputs built to make a naive parser
// quadratic or recursive, each at 100 KB and 1 MB with a table of the growth between them.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BenchArgs.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "util/MemoryPolicy.h"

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

// One heading per line, each with its own number: every id is new, so the table of ids grows
// with the page.
std::string DistinctHeadings(std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 32);
  for (int day = 1; out.size() < bytes; ++day) out += "## Day " + std::to_string(day) + "\n";
  return out;
}

const TPageList kPages{{"Backup", "wikipage://Backup"}, {"Theme", "wikipage://Theme"}};

void Prepare(TMarkdownConverter& converter) {
  converter.SetPageList(&kPages);
  converter.SetGiveIdToHeader(true);
}

void Convert(benchmark::State& state, const std::string& page) {
  TMarkdownConverter converter;
  Prepare(converter);
  for (auto _ : state) benchmark::DoNotOptimize(converter.WikiToHtml(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// Inputs built to make a naive parser quadratic or recursive: runs of one character,
// unterminated constructs and openers whose searches would each run to the end of the text.
// Each is measured at 100 KB and at 1 MB; the growth between the two shows whether the work
// stays linear (about x10).
struct TPathological {
  const char* name;
  std::string (*page)(std::size_t bytes);
};

const TPathological kPathological[] = {
    {"StarRun", [](std::size_t n) { return "a " + Repeat("*", n); }},
    {"StarRunBeforeWord", [](std::size_t n) { return Repeat("*", n) + "a"; }},
    {"StarRunsAroundWord", [](std::size_t n) { return Repeat("*", n / 2) + "a" + Repeat("*", n / 2); }},
    {"UnderscoreRun", [](std::size_t n) { return "a " + Repeat("_", n); }},
    {"UnderscoreRunBeforeWord", [](std::size_t n) { return Repeat("_", n) + "a"; }},
    {"UnclosedOpeners", [](std::size_t n) { return Repeat("*a ", n); }},
    {"BracketRun", [](std::size_t n) { return Repeat("[", n); }},
    {"NestedBrackets", [](std::size_t n) { return Repeat("[", n / 2) + "a" + Repeat("]", n / 2) + "(u)"; }},
    {"LessThanRun", [](std::size_t n) { return Repeat("<", n); }},
    {"LessThanRunClosed", [](std::size_t n) { return Repeat("<", n) + ">"; }},
    {"BackquoteRun", [](std::size_t n) { return "a " + Repeat("`", n); }},
    {"BackquoteLine", [](std::size_t n) { return Repeat("`", n); }},
    {"GreaterThanRun", [](std::size_t n) { return Repeat(">", n); }},
    {"UnterminatedFence", [](std::size_t n) { return "```\n" + Repeat("a\n", n); }},
    {"UnterminatedHtmlBlock", [](std::size_t n) { return "<div>\n" + Repeat("a\n", n); }},
    {"UnterminatedComments", [](std::size_t n) { return Repeat("<!-- ", n); }},
    {"UnterminatedBrackets", [](std::size_t n) { return Repeat("[a ", n); }},
    {"NestedLists", [](std::size_t n) { return Repeat("- ", n) + "a"; }},
    {"UnclosedDestinations", [](std::size_t n) { return Repeat("[a](b", n); }},
    {"UnclosedAngleDestinations", [](std::size_t n) { return Repeat("[a](<b", n); }},
    {"UnclosedTitles", [](std::size_t n) { return Repeat("[ (](", n); }},
    {"NestedStrong", [](std::size_t n) { return Repeat("*a **a ", n / 2) + "b" + Repeat(" a** a*", n / 2); }},
    // Block containers: deep prefixes on every line, long lazy continuations, tab-indented
    // nesting, definition runs and long tables.
    {"DeepQuoteLines", [](std::size_t n) { return Repeat(std::string(30, '>') + " a\n", n); }},
    {"DeepListLines", [](std::size_t n) { return Repeat(Repeat("- ", 60) + "a\n", n); }},
    {"IndentedListLines", [](std::size_t n) { return Repeat("- a\n  - b\n    - c\n", n); }},
    {"LazyQuote", [](std::size_t n) { return "> a\n" + Repeat("b\n", n); }},
    {"TabNesting", [](std::size_t n) { return Repeat(">\t-\t1.\ta\n", n); }},
    {"DefinitionRun", [](std::size_t n) { return Repeat("[a]: /u \"t\"\n", n); }},
    {"TableRows", [](std::size_t n) { return "|a|b|\n|-|-|\n" + Repeat("|c|d|\n", n); }},
    // Lines broken by lone CRs only: finding each line's end must not search to the end again.
    {"LoneCarriageReturns", [](std::size_t n) { return Repeat("a\r", n); }},
    // One heading per line, all alike (a journal's "Today"): the ids of its repeats must not grow.
    {"RepeatedHeading", [](std::size_t n) { return Repeat("## Today\n", n); }},
    {"RepeatedHeadingWithText", [](std::size_t n) { return Repeat("## Today\nnotes of the day\n\n", n); }},
    {"DistinctHeadings", DistinctHeadings},
};

constexpr std::size_t k100K = 100 * 1024;

// The console report, then each input's median time at both sizes and the growth between them.
class TGrowthReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!IsTableRun(run)) continue;
      const std::string name = run.run_name.function_name;
      const std::size_t slash = name.rfind('/');
      if (!name.starts_with("Pathological/") || slash == std::string::npos) continue;
      const double ms = run.GetAdjustedCPUTime();  // in the run's unit, milliseconds here
      (name.substr(slash + 1) == "100K" ? small_ : large_)[name.substr(13, slash - 13)] = ms;
    }
  }

  bool MeasuredLarge(const char* name) const { return large_.count(name) != 0; }

  void PrintTable() const {
    if (large_.empty()) return;
    std::printf("\n%-26s %10s %10s %8s\n", "input", "100 KB ms", "1 MB ms", "growth");
    for (const TPathological& input : kPathological) {
      auto small = small_.find(input.name), large = large_.find(input.name);
      if (small == small_.end() || large == large_.end()) continue;
      const double growth = large->second / small->second;
      std::printf("%-26s %10.2f %10.2f %7.1fx%s\n", input.name, small->second, large->second, growth,
                  growth > 12 || large->second > 1000 ? "  <-- over x12 or 1 s" : "");
    }
  }

 private:
  std::map<std::string, double> small_, large_;
};

constexpr const char* kFreshRun = "--fresh-run";

// In a process started for it: converts one 1 MB input once and prints the milliseconds.
int FreshRun(const char* name) {
  for (const TPathological& input : kPathological) {
    if (std::strcmp(input.name, name) != 0) continue;
    const std::string page = input.page(kMegabyte);
    TMarkdownConverter converter;
    Prepare(converter);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(converter.WikiToHtml(page));
    std::printf("%.2f\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return 0;
  }
  return 2;
}

// The first conversion of each 1 MB input in a fresh process, where all its memory is new to
// the process; the growth table above shows warm conversions.
void PrintFreshTable(const char* self, const TGrowthReporter& measured) {
  bool header = false;
  for (const TPathological& input : kPathological) {
    if (!measured.MeasuredLarge(input.name)) continue;
    if (!header) std::printf("\n%-26s %14s\n", "input (1 MB)", "fresh run ms");
    header = true;
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* args[] = {const_cast<char*>(self), const_cast<char*>(kFreshRun), const_cast<char*>(input.name),
                    nullptr};
    pid_t child = 0;
    const bool started = posix_spawn(&child, self, &actions, nullptr, args, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[64] = {};
    const ssize_t got = started ? read(out[0], text, sizeof text - 1) : -1;
    close(out[0]);
    int status = 0;
    if (started) waitpid(child, &status, 0);
    const double ms = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::atof(text) : -1;
    std::printf("%-26s %14.2f%s\n", input.name, ms,
                ms < 0      ? "  <-- failed"
                : ms > 1000 ? "  <-- over 1 s"
                            : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  brisko::KeepFreedMemoryForReuse();  // as the programs do
  if (argc == 3 && std::strcmp(argv[1], kFreshRun) == 0) return FreshRun(argv[2]);
  benchmark::RegisterBenchmark("Document50K", [](benchmark::State& state) {
    Convert(state, ReadDocument());
  })->Unit(benchmark::kMillisecond);
  for (const TPathological& input : kPathological) {
    for (auto [label, bytes] : {std::pair{"100K", k100K}, std::pair{"1M", kMegabyte}}) {
      benchmark::RegisterBenchmark(
          (std::string("Pathological/") + input.name + "/" + label).c_str(),
          [page = input.page(bytes)](benchmark::State& state) { Convert(state, page); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  // Each case runs three times unless told otherwise, and the table takes the medians:
  // pages are converted again after every pause in typing, so a warm process is the usual
  // case (the first conversion of a large page also pays once for mapping its memory).
  InitializeWithRepetitions(argc, argv, 3);
  TGrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  PrintFreshTable("/proc/self/exe", reporter);
  benchmark::Shutdown();
  return 0;
}
