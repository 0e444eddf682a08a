// What keeping history costs: saving a 1 MB page with and without the kept version, and opening
// a wiki of 100,000 pages with and without a history of 100,000 versions.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchWiki.h"
#include "storage/ChangeWatch.h"
#include "storage/PageHistory.h"
#include "storage/PageStore.h"
#include "wiki/RecoveryJournal.h"
#include "wiki/WikiSession.h"

namespace {

namespace fs = std::filesystem;
using namespace brisko;

// About 1 MB of Markdown-like lines; `variant` changes one line in the middle.
std::string LargeText(int variant) {
  std::string text;
  for (int i = 0; text.size() < 1'000'000; ++i)
    text += "Line " + std::to_string(i) + (i == 5000 ? " edited " + std::to_string(variant) : std::string()) +
            " of a long page, with some words to fill it up.\n";
  return text;
}

// Left open in `wiki`.
fs::path LargePageWiki(TWikiFile& wiki) {
  const fs::path path = fs::temp_directory_path() / "brisko-bench-history-large.wiki";
  brisko::bench::MakeBenchWiki(path, 1);
  wiki.Connection().Open(path, TOpenMode::Existing);
  wiki.Connection().Execute("DROP TABLE IF EXISTS page_history; DROP TABLE IF EXISTS page_history_head");
  TStatement(wiki.Connection(), "UPDATE contents SET content = :Content")
      .Bind("Content", LargeText(0))
      .Execute();
  return path;
}

// The statements of a text save as they were before history: read the record, write the text.
// Saves alternate between the first text and `other`.
void SaveWithoutHistory(benchmark::State& state, int other) {
  TWikiFile wiki;
  LargePageWiki(wiki);
  const std::string texts[2] = {LargeText(1), LargeText(other)};
  int round = 0;
  for (auto _ : state) {
    const std::string& text = texts[round++ % 2];
    wiki.Transaction([&] {
      benchmark::DoNotOptimize(TPageStore(wiki).FindById(1));
      TStatement update(
          wiki.Connection(),
          "UPDATE contents SET content = :Content, updated_at = CURRENT_TIMESTAMP WHERE id = :Id;");
      update.Bind("Content", text).Bind("Id", 1).Execute();
    });
  }
  wiki.Connection().Close();
}

// The same save through the page record, which keeps the replaced text and thins the history
// (after the first sixteen saves every save also removes one version).
void SaveWithHistory(benchmark::State& state, int other) {
  TWikiFile wiki;
  LargePageWiki(wiki);
  const std::string texts[2] = {LargeText(1), LargeText(other)};
  int round = 0;
  for (auto _ : state) {
    auto page = TPageStore(wiki).FindById(1);
    page->SetContent(texts[round++ % 2]);
    wiki.Transaction([&] { page->Update(); });
  }
  state.counters["versions"] = static_cast<double>(TPageHistory(wiki).Versions(1).size());
  wiki.Connection().Close();
}

void BM_SaveLargePageWithoutHistory(benchmark::State& state) { SaveWithoutHistory(state, 2); }
BENCHMARK(BM_SaveLargePageWithoutHistory)->Unit(benchmark::kMillisecond);
void BM_SaveLargePageWithHistory(benchmark::State& state) { SaveWithHistory(state, 2); }
BENCHMARK(BM_SaveLargePageWithHistory)->Unit(benchmark::kMillisecond);

// The same two saves with texts of different lengths, which SQLite cannot overwrite in place.
void BM_SaveResizedLargePageWithoutHistory(benchmark::State& state) { SaveWithoutHistory(state, 22); }
BENCHMARK(BM_SaveResizedLargePageWithoutHistory)->Unit(benchmark::kMillisecond);
void BM_SaveResizedLargePageWithHistory(benchmark::State& state) { SaveWithHistory(state, 22); }
BENCHMARK(BM_SaveResizedLargePageWithHistory)->Unit(benchmark::kMillisecond);

// The first twelve saves of a page: versions are kept, none is thinned out yet.
void BM_SaveLargePageWithHistoryBeforeThinning(benchmark::State& state) {
  BM_SaveLargePageWithHistory(state);
}
BENCHMARK(BM_SaveLargePageWithHistoryBeforeThinning)->Iterations(12)->Unit(benchmark::kMillisecond);

// The whole save of the window: history, the text remembered for outside changes, the journal file removed.
void BM_SessionSaveLargePage(benchmark::State& state) {
  fs::path path;
  {
    TWikiFile wiki;
    path = LargePageWiki(wiki);
  }
  TRecoveryJournal journal(fs::temp_directory_path() / "brisko-bench-recovery");
  TWikiSession session;
  session.Recovery().SetRecoveryJournal(&journal);
  session.Open(path);
  const std::string texts[2] = {LargeText(1), LargeText(2)};
  int round = 0;
  for (auto _ : state) benchmark::DoNotOptimize(session.Outside().SaveContentChecked(texts[round++ % 2]));
}
BENCHMARK(BM_SessionSaveLargePage)->Unit(benchmark::kMillisecond);

// Writing 1 MB of unsaved text to the journal (two flushes to the disk).
void BM_JournalLargePage(benchmark::State& state) {
  TRecoveryJournal journal(fs::temp_directory_path() / "brisko-bench-recovery");
  TRecovery recovery;
  recovery.Wiki = "/bench.wiki";
  recovery.PageId = 1;
  recovery.Text = LargeText(3);
  for (auto _ : state) journal.Write(recovery);
  journal.Remove(recovery.Wiki, 1);
}
BENCHMARK(BM_JournalLargePage)->Unit(benchmark::kMillisecond);

fs::path HundredThousandPages(bool withHistory) {
  const fs::path path =
      fs::temp_directory_path() / (withHistory ? "brisko-bench-100k-history.wiki" : "brisko-bench-100k.wiki");
  brisko::bench::MakeBenchWiki(path, 100000);
  if (withHistory) {
    TWikiFile wiki;
    wiki.Connection().Open(path, TOpenMode::Existing);
    // One earlier text for every page, kept as saves keep them.
    auto page = TPageStore(wiki).FindById(1);
    page->SetContent("make the table");
    wiki.Transaction([&] { page->Update(); });
    wiki.Connection().Execute(
        "INSERT INTO page_history (page_id, title, notation, content, size, saved_at) "
        "SELECT d.id, d.title, d.notation, c.content, length(c.content), c.updated_at FROM documents d JOIN "
        "contents c ON c.id = d.id");
    wiki.Connection().Close();
  }
  return path;
}

void BM_OpenHundredThousandPages(benchmark::State& state) {
  const fs::path path = HundredThousandPages(state.range(0) != 0);
  TWikiSession session;
  for (auto _ : state) {
    session.Open(path);
    benchmark::DoNotOptimize(session.CurrentPage()->Content());
    benchmark::DoNotOptimize(session.Recovery().PendingRecoveries());
    state.PauseTiming();
    session.Leave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHundredThousandPages)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What opening does now beyond reading the page list: the file's identity and data version, and
// the fingerprint of the current page's text.
void BM_OpenExtras(benchmark::State& state) {
  const fs::path path = HundredThousandPages(false);
  TWikiFile wiki;
  wiki.Connection().Open(path, TOpenMode::Existing);
  auto page = TPageStore(wiki).FindById(1);
  const std::string text = page->Content();
  TChangeWatch watch;
  for (auto _ : state) {
    watch.Reset(wiki.Connection());
    benchmark::DoNotOptimize(TChangeWatch::DataVersion(wiki.Connection()));
    benchmark::DoNotOptimize(TextHash(text));
  }
  wiki.Connection().Close();
}
BENCHMARK(BM_OpenExtras)->Unit(benchmark::kMicrosecond);

}  // namespace
