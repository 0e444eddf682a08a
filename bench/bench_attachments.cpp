// What attachments cost at open: a wiki of 100,000 pages with 1 GB of attachments (1,000 distinct
// files of 1 MB, one on every hundredth page) against the same wiki without them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "BenchWiki.h"
#include "storage/Attachments.h"
#include "wiki/WikiSession.h"

namespace {

namespace fs = std::filesystem;
using namespace brisko;

constexpr int kPages = 100000;
constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 1 << 20;

// Made once per run (the repetitions share it) and removed at exit: the larger one takes 1 GB.
struct TGeneratedWiki {
  fs::path Path;
  ~TGeneratedWiki() {
    std::error_code ignored;
    if (!Path.empty()) fs::remove(Path, ignored);
  }
};

fs::path MakeWiki(bool withAttachments) {
  const fs::path path = fs::temp_directory_path() / (withAttachments ? "brisko-bench-100k-attachments.wiki"
                                                                     : "brisko-bench-100k-plain.wiki");
  brisko::bench::MakeBenchWiki(path, kPages);
  if (withAttachments) {
    TWikiFile wiki;
    wiki.Connection().Open(path, TOpenMode::Existing);
    TAttachments files(wiki);
    // Distinct content is all that matters to the store: the file's number in its first bytes.
    std::string bytes(kFileSize, 'x');
    for (int i = 0; i < kFiles; ++i) {
      const std::string number = std::to_string(i) + "\n";
      std::memcpy(bytes.data(), number.data(), number.size());
      files.Attach(1 + i * (kPages / kFiles), "file " + std::to_string(i) + ".bin", bytes);
    }
    wiki.Connection().Close();
  }
  return path;
}

void BM_OpenWithAttachments(benchmark::State& state) {
  const bool withAttachments = state.range(0) != 0;
  static TGeneratedWiki wikis[2];
  TGeneratedWiki& wiki = wikis[withAttachments ? 1 : 0];
  if (wiki.Path.empty()) wiki.Path = MakeWiki(withAttachments);
  const fs::path& path = wiki.Path;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / (1 << 20);
  TWikiSession session;
  for (auto _ : state) {
    session.Open(path);
    benchmark::DoNotOptimize(session.CurrentPage()->Content());
    benchmark::DoNotOptimize(session.Attachments().ListOf(session.CurrentPage()->Id()));
    state.PauseTiming();
    session.Leave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWithAttachments)->ArgName("attachments")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
