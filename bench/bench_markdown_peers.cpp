// The Markdown-style converter beside two other Markdown libraries on the same inputs in the
// same process: cmark-gfm with its table, strikethrough, autolink and tasklist extensions, and
// md4c's HTML renderer with the GitHub dialect. Inputs: the CommonMark text (fetched by
// bench/setup.sh) repeated to about 1 MB and 10 MB, a 20 KB wiki page and a 1 MB one. The
// PukiWiki-style converter reads the same CommonMark text and its own 20 KB and 1 MB pages.
// Each case runs five times unless told otherwise; after the usual report a table gives
// the median MB/s of the three and the ratio of Brisko to each peer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "conversion/WikiPlugin.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "util/MemoryPolicy.h"

#ifdef BRISKO_BENCH_CMARK
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#endif
#ifdef BRISKO_BENCH_MD4C
#include <md4c-html.h>
#endif

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  out.reserve(unit.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// The first paragraphs of a sample document up to about `bytes`, or the document repeated to it.
std::string WikiPage(const char* file, std::size_t bytes) {
  std::string document = ReadFile(std::string(BRISKO_BENCH_DATA_DIR "/") + file);
  while (document.size() < bytes) document += document;
  std::size_t cut = document.find("\n\n", bytes);
  return cut == std::string::npos ? document : document.substr(0, cut + 1);
}

void Measure(benchmark::State& state, const std::string& page, std::size_t (*convert)(const std::string&)) {
  for (auto _ : state) benchmark::DoNotOptimize(convert(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

std::size_t ConvertBrisko(const std::string& page) {
  static brisko::TMarkdownConverter converter;
  return converter.WikiToHtml(page).size();
}

std::size_t ConvertPukiwiki(const std::string& page) {
  static const brisko::TWikiPlugins plugins =
      brisko::LoadPlugins(BRISKO_BENCH_DATA_DIR "/../../resources/plugin");
  static brisko::TPukiwikiConverter converter;
  converter.SetPlugins(&plugins);
  return converter.WikiToHtml(page).size();
}

#ifdef BRISKO_BENCH_CMARK
std::size_t ConvertCmark(const std::string& page) {
  cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
  for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
    cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
  }
  cmark_parser_feed(parser, page.data(), page.size());
  cmark_node* document = cmark_parser_finish(parser);
  char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
  std::size_t size = std::strlen(html);
  free(html);
  cmark_node_free(document);
  cmark_parser_free(parser);
  return size;
}
#endif

#ifdef BRISKO_BENCH_MD4C
std::size_t ConvertMd4c(const std::string& page) {
  std::string html;
  html.reserve(page.size() + page.size() / 4);
  md_html(
      page.data(), static_cast<MD_SIZE>(page.size()),
      [](const MD_CHAR* text, MD_SIZE size, void* out) {
        static_cast<std::string*>(out)->append(text, size);
      },
      &html, MD_DIALECT_GITHUB, 0);
  return html.size();
}
#endif

// The console report, and the medians kept for the closing table.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!IsTableRun(run)) continue;
      auto counter = run.counters.find("bytes_per_second");
      if (counter == run.counters.end()) continue;
      const std::string name = run.run_name.function_name;
      const std::size_t slash = name.find('/');
      mbPerSecond_[name.substr(slash + 1)][name.substr(0, slash)] = counter->second.value / (1024.0 * 1024.0);
    }
  }

  void PrintTable() const {
    std::printf("\n%-14s %10s %10s %10s %14s %12s\n", "input", "Brisko", "cmark-gfm", "md4c", "Brisko/cmark",
                "Brisko/md4c");
    for (const auto& [input, byLibrary] : mbPerSecond_) {
      auto get = [&](const char* library) {
        auto it = byLibrary.find(library);
        return it == byLibrary.end() ? 0.0 : it->second;
      };
      const double brisko = get("Brisko"), cmark = get("CmarkGfm"), md4c = get("Md4c");
      std::printf("%-14s %10.1f %10.1f %10.1f %13.2fx %11.2fx\n", input.c_str(), brisko, cmark, md4c,
                  cmark > 0 ? brisko / cmark : 0.0, md4c > 0 ? brisko / md4c : 0.0);
    }
    std::printf("(median MB/s of the repetitions; a ratio above 1 means Brisko is faster)\n");
  }

 private:
  std::map<std::string, std::map<std::string, double>> mbPerSecond_;
};

}  // namespace

int main(int argc, char** argv) {
  brisko::KeepFreedMemoryForReuse();  // as the programs do; the peers run under the same policy
  std::string spec = ReadFile(BRISKO_BENCH_DATA_DIR "/fetched/commonmark.txt");
  if (spec.empty()) {
    std::fprintf(stderr, "run bench/setup.sh first: %s is missing\n",
                 BRISKO_BENCH_DATA_DIR "/fetched/commonmark.txt");
    return 1;
  }
#ifdef BRISKO_BENCH_CMARK
  cmark_gfm_core_extensions_ensure_registered();
#endif
  const std::pair<std::string, std::string> inputs[] = {
      {"Spec1MB", Repeat(spec, 5)},
      {"Spec10MB", Repeat(spec, 50)},
      {"WikiPage20KB", WikiPage("markdown_document.md", 20 * 1024)},
      {"WikiPage1MB", WikiPage("markdown_document.md", 1 << 20)}};
  for (const auto& [name, page] : inputs) {
    benchmark::RegisterBenchmark(("Brisko/" + name).c_str(), Measure, page, ConvertBrisko)
        ->Unit(benchmark::kMillisecond);
    // The PukiWiki style reads the Markdown pages too, but has its own pages of that size.
    const bool spec = name.starts_with("Spec");
    const std::string own =
        spec ? page : WikiPage("pukiwiki_page.txt", name == "WikiPage20KB" ? 20 * 1024 : 1 << 20);
    benchmark::RegisterBenchmark(("Pukiwiki/" + name).c_str(), Measure, own, ConvertPukiwiki)
        ->Unit(benchmark::kMillisecond);
#ifdef BRISKO_BENCH_CMARK
    benchmark::RegisterBenchmark(("CmarkGfm/" + name).c_str(), Measure, page, ConvertCmark)
        ->Unit(benchmark::kMillisecond);
#endif
#ifdef BRISKO_BENCH_MD4C
    benchmark::RegisterBenchmark(("Md4c/" + name).c_str(), Measure, page, ConvertMd4c)
        ->Unit(benchmark::kMillisecond);
#endif
  }
  InitializeWithRepetitions(argc, argv, 5);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
