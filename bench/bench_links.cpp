// The link index on a wiki of 100,000 linked pages: building it, the backlinks of the shown page
// after a save, and the quick switcher's ranking per keystroke over every title and heading.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "storage/Document.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/LinkIndex.h"
#include "wiki/QuickSwitcher.h"
#include "wiki/WikiSession.h"

namespace {

namespace fs = std::filesystem;
using namespace brisko;

constexpr int kPages = 100000;

std::string Title(int i) { return "Page " + std::to_string(i) + " of the linked wiki"; }

// Three pages in four are Markdown-style, one PukiWiki-style; each links to two others, once with a
// shown text, names a page inside code and links to a page that does not exist.
std::string Text(int i, int variant = 0) {
  const std::string first = Title((i * 7 + 1) % kPages);
  const std::string second = Title((i * 13 + 5) % kPages);
  if (i % 4 == 3) {
    return "* " + Title(i) + "\n\nSee [[" + first + "]] and [[shown>" + second + "]].\n** Notes " +
           std::to_string(variant) + "\nText of the page, [[Missing page]].\n";
  }
  return "# " + Title(i) + "\n\nSee [[" + first + "]] and [[shown|" + second + "]], not `[[" + Title(0) +
         "]]`.\n\n## Notes " + std::to_string(variant) + "\n\nText of the page, [[Missing page]].\n";
}

const fs::path& Wiki() {
  static const fs::path path = [] {
    const fs::path file = fs::temp_directory_path() / "brisko-bench-links.wiki";
    fs::remove(file);
    TWikiFile wiki;
    wiki.Make(file);
    TConnection& connection = wiki.Connection();
    wiki.Transaction([&] {
      TStatement page(connection,
                      "INSERT INTO documents(title, sort_order, read_only, deletion_protection, notation) "
                      "VALUES(:Title, :SortOrder, 0, 0, :Notation);");
      TStatement text(connection, "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), :Content);");
      for (int i = 0; i < kPages; ++i) {
        page.Bind("Title", Title(i));
        page.Bind("SortOrder", (i + 1) * 10);
        page.Bind("Notation", i % 4 == 3 ? 2 : 1);
        page.Step();
        page.Reset();
        text.Bind("Content", Text(i));
        text.Step();
        text.Reset();
      }
    });
    connection.Close();
    return file;
  }();
  return path;
}

// Heap bytes in use.
double HeapBytes() { return static_cast<double>(mallinfo2().uordblks); }

TWikiSession& Session() {
  static TWikiSession session;
  if (!session.IsOpen()) session.Open(Wiki());
  return session;
}

void BM_BuildIndex(benchmark::State& state) {
  TWikiSession& session = Session();
  double held = 0;
  std::size_t links = 0;
  for (auto _ : state) {
    const double before = HeapBytes();
    TLinkIndex index(session.File(), session.LinkMap());
    index.Build();
    held = HeapBytes() - before;
    links = index.LinkingPageCount(Title(1));
    benchmark::DoNotOptimize(links);
  }
  // What the built index holds on the heap.
  state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(1);

// The user saves the shown page; the backlinks pane asks for the page's backlinks again.
void BM_SaveThenBacklinks(benchmark::State& state) {
  TWikiSession& session = Session();
  session.Links().LinkIndex();
  const int shown = 4242;
  session.SetCurrentIndex(shown);
  int variant = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    // The figure includes writing the page to the file.
    session.SaveContent(Text(shown, ++variant));
    found = session.Links().Backlinks(session.CurrentPage()->Title()).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["backlinks"] = static_cast<double>(found);
}
BENCHMARK(BM_SaveThenBacklinks)->Unit(benchmark::kMillisecond);

// Only the index's part of a save: the saved page read again, then the backlinks.
void BM_IndexRefreshThenBacklinks(benchmark::State& state) {
  TWikiSession& session = Session();
  const int shown = 4242;
  const std::int32_t id = session.Pages()[shown].Id();
  TLinkIndex& index = const_cast<TLinkIndex&>(session.Links().LinkIndex());
  int variant = 0;
  for (auto _ : state) {
    index.SetPage(id, TNotation::Markdown, Text(shown, ++variant));
    benchmark::DoNotOptimize(session.Links().Backlinks(Title(shown)).size());
  }
}
BENCHMARK(BM_IndexRefreshThenBacklinks)->Unit(benchmark::kMillisecond);

TQuickSwitcher& Switcher() {
  static TQuickSwitcher switcher = [] {
    TQuickSwitcher made;
    made.Reset(Session().Links().SwitchItems());
    return made;
  }();
  return switcher;
}

// One keystroke: the query typed so far is ranked afresh (the worst case, nothing to narrow from),
// or from the results of the query one letter shorter.
void BM_SwitcherKeystroke(benchmark::State& state, const std::string& query, bool narrowed) {
  TQuickSwitcher& switcher = Switcher();
  std::size_t results = 0;
  for (auto _ : state) {
    state.PauseTiming();
    switcher.Find("", 20);
    if (narrowed) switcher.Find(query.substr(0, query.size() - 1), 20);
    state.ResumeTiming();
    results = switcher.Find(query, 20).size();
    benchmark::DoNotOptimize(results);
  }
  state.counters["items"] = static_cast<double>(switcher.Size());
}
BENCHMARK_CAPTURE(BM_SwitcherKeystroke, first_letter, std::string("p"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitcherKeystroke, fresh_scattered, std::string("pg 99 lnk"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitcherKeystroke, fresh_no_match, std::string("zq"), false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SwitcherKeystroke, typed_on, std::string("page 99"), true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
