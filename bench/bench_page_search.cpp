// Search as the search tab runs it while the user types, on the 100,000-page wiki of the storage
// benchmarks: one keystroke's search from opening a read-only connection to the hits with their
// counts and lines; and a replace across 1,000 pages (plan, apply, and its undo untimed).
// The wiki is BRISKO_BENCH_LARGE_WIKI when set (bench/report.py sets it to its generated wiki),
// else make_bench_wiki beside this program makes one in the temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "storage/PageHits.h"
#include "storage/ReadAheadVfs.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/PageReplace.h"
#include "wiki/WikiSession.h"

namespace {

namespace fs = std::filesystem;
using namespace brisko;

fs::path ProgramFolder() { return fs::canonical("/proc/self/exe").parent_path(); }

const fs::path& LargeWiki() {
  static const fs::path path = [] {
    if (const char* given = std::getenv("BRISKO_BENCH_LARGE_WIKI")) return fs::path(given);
    const fs::path wiki = fs::temp_directory_path() / "brisko-bench-search.wiki";
    if (!fs::exists(wiki)) {
      const fs::path text = fs::temp_directory_path() / "brisko-bench-search.txt";
      const std::string command =
          (ProgramFolder() / "make_bench_wiki").string() + " '" + wiki.string() + "' '" + text.string() + "'";
      if (std::system(command.c_str()) != 0) std::abort();
    }
    return wiki;
  }();
  return path;
}

void Keystroke(benchmark::State& state, TSearchQuery query, TSearchOrder order) {
  std::size_t pages = 0;
  std::size_t matches = 0;
  for (auto _ : state) {
    TWikiFile reader;
    reader.Connection().OpenReadOnly(LargeWiki(), ReadAheadVfsName());
    const std::vector<TPageHit> hits = SearchPageHits(reader, query, order);
    pages = hits.size();
    matches = 0;
    for (const TPageHit& hit : hits) matches += hit.Count();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["matches"] = static_cast<double>(matches);
}

BENCHMARK_CAPTURE(Keystroke, ascii_word, TSearchQuery{"quokka"}, TSearchOrder::PageOrder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, ascii_word_ranked, TSearchQuery{"quokka"}, TSearchOrder::Ranked)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, japanese_word, (TSearchQuery{"議事録", true, true, false, true}),
                  TSearchOrder::PageOrder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, pattern, (TSearchQuery{"^The needle", true, true, true, false}),
                  TSearchOrder::PageOrder)
    ->Unit(benchmark::kMillisecond);

// A keystroke that types on: the word before it (`previous`) was found already, and only its
// pages are searched, as the search tab's worker does: on a plain connection, which maps the file
// into memory for reading pages here and there.
void TypedOn(benchmark::State& state, TSearchQuery previous, TSearchQuery query) {
  std::vector<std::int32_t> candidates;
  {
    TWikiFile reader;
    reader.Connection().OpenReadOnly(LargeWiki(), ReadAheadVfsName());
    if (!NarrowsSearch(previous, query)) std::abort();
    for (const TPageHit& hit : SearchPageHits(reader, previous, TSearchOrder::PageOrder))
      candidates.push_back(hit.Id);
  }
  std::size_t pages = 0;
  std::size_t matches = 0;
  for (auto _ : state) {
    TWikiFile reader;
    reader.Connection().OpenReadOnly(LargeWiki(), nullptr);
    const std::vector<TPageHit> hits =
        SearchPageHitsWithin(reader, query, TSearchOrder::PageOrder, candidates);
    pages = hits.size();
    matches = 0;
    for (const TPageHit& hit : hits) matches += hit.Count();
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["matches"] = static_cast<double>(matches);
}

BENCHMARK_CAPTURE(TypedOn, ascii_word, TSearchQuery{"quokk"}, TSearchQuery{"quokka"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypedOn, japanese_word, (TSearchQuery{"議事", true, true, false, true}),
                  (TSearchQuery{"議事録", true, true, false, true}))
    ->Unit(benchmark::kMillisecond);

// 1,000 pages of a few lines, each naming the word twice.
const fs::path& ReplaceWiki() {
  static const fs::path path = [] {
    const fs::path file = fs::temp_directory_path() / "brisko-bench-replace.wiki";
    fs::remove(file);
    TWikiFile wiki;
    wiki.Make(file);
    wiki.Transaction([&] {
      TStatement page(wiki.Connection(),
                      "INSERT INTO documents(title, sort_order, read_only, deletion_protection, notation) "
                      "VALUES(:Title, :SortOrder, 0, 0, 1);");
      TStatement text(wiki.Connection(),
                      "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), :Content);");
      for (int i = 0; i < 1000; ++i) {
        page.Bind("Title", "Page " + std::to_string(i));
        page.Bind("SortOrder", (i + 1) * 10);
        page.Step();
        page.Reset();
        text.Bind("Content", "# Notes " + std::to_string(i) +
                                 "\n\nProject Falcon starts.\nThe Falcon team meets weekly.\n");
        text.Step();
        text.Reset();
      }
    });
    return file;
  }();
  return path;
}

void ReplaceAcrossPages(benchmark::State& state) {
  TWikiSession session;
  session.Open(ReplaceWiki());
  TPageReplacer replacer(session);
  for (auto _ : state) {
    const TReplaceResult done = replacer.Apply(replacer.Plan({"Falcon", "Osprey", false, true, {}}));
    state.PauseTiming();
    replacer.Undo(done);
    state.ResumeTiming();
  }
}
BENCHMARK(ReplaceAcrossPages)->Unit(benchmark::kMillisecond);

}  // namespace
