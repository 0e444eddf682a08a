#include "storage/PageHits.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <thread>

#include "storage/PageSearcher.h"
#include "storage/PageStore.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "util/Regex.h"

namespace brisko {
namespace {

constexpr const char* kPageText = "SELECT content FROM contents WHERE id = :Id;";
constexpr int kProgressSteps = 4000;

int StopWhenCancelled(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; }

// Lets the long query of the search end early on the file's connection while it runs.
class TCancelHook {
 public:
  TCancelHook(TConnection& connection, const std::atomic<bool>* cancelled)
      : FHandle(cancelled ? connection.Handle() : nullptr) {
    if (FHandle)
      sqlite3_progress_handler(FHandle, kProgressSteps, StopWhenCancelled,
                               const_cast<std::atomic<bool>*>(cancelled));
  }
  ~TCancelHook() {
    if (FHandle) sqlite3_progress_handler(FHandle, 0, nullptr, nullptr);
  }
  TCancelHook(const TCancelHook&) = delete;
  TCancelHook& operator=(const TCancelHook&) = delete;

 private:
  sqlite3* FHandle;
};

// Reads the found pages' texts in one read transaction, from the file mapped into memory: one lock
// and no copy by a system call per page. As with the search's own mapping, only while reading.
class TTextReading {
 public:
  explicit TTextReading(TConnection& connection)
      : FConnection(connection), FOwn(!connection.InTransaction()) {
    if (FOwn) FConnection.Execute("BEGIN");
    FConnection.Execute("PRAGMA mmap_size = " + std::to_string(kMapBytes) + ";");
  }
  ~TTextReading() {
    try {
      FConnection.Execute("PRAGMA mmap_size = 0;");
      if (FOwn) FConnection.Execute("COMMIT");
    } catch (...) {
    }
  }
  TTextReading(const TTextReading&) = delete;
  TTextReading& operator=(const TTextReading&) = delete;

 private:
  static constexpr long long kMapBytes = 1LL << 30;
  TConnection& FConnection;
  bool FOwn;
};

bool IsCancelled(const std::atomic<bool>* cancelled) { return cancelled && cancelled->load(); }

constexpr const char* kCandidatePage =
    "SELECT d.title, d.sort_order, c.content FROM documents d JOIN contents c ON d.ID = c.ID "
    "WHERE d.id = :Id;";

// Below this many pages a second connection costs more than it saves.
constexpr std::size_t kSplitCandidates = 2000;
constexpr int kMostParts = 2;

// The hits among the pages `begin` to `end` (ids), in id order, read on `connection`.
std::vector<TPageHit> HitsAmong(TConnection& connection, const TTextPattern& pattern,
                                const TSearchQuery& query, const std::int32_t* begin, const std::int32_t* end,
                                const std::atomic<bool>* cancelled) {
  std::vector<TPageHit> hits;
  TStatement page(connection, kCandidatePage);
  for (const std::int32_t* id = begin; id != end; ++id) {
    if (IsCancelled(cancelled)) throw ESearchCancelled();
    page.Bind("Id", *id);
    if (page.Step()) {
      const std::string content = query.Contents ? page.ColumnText(2) : std::string();
      // A literal word's matches are counted as the scan finds the word, so a page with none is
      // one the scan passes over.
      TPageHit hit = MakePageHit(pattern, query, *id, page.ColumnText(0),
                                 static_cast<std::int32_t>(page.ColumnInt(1)), content);
      if (hit.Count() > 0) hits.push_back(std::move(hit));
    }
    page.Reset();
  }
  return hits;
}

std::string FoldAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

void RankPageHits(std::vector<TPageHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const TPageHit& a, const TPageHit& b) {
    if ((a.TitleMatches > 0) != (b.TitleMatches > 0)) return a.TitleMatches > 0;
    return a.ContentMatches > b.ContentMatches;
  });
}

TPageHit MakePageHit(const TTextPattern& pattern, const TSearchQuery& query, std::int32_t id,
                     const std::string& title, std::int32_t sortOrder, std::string_view content) {
  TPageHit hit{id, title, sortOrder, 0, 0, {}};
  if (query.PageNames) hit.TitleMatches = pattern.Count(title);
  if (query.Contents) {
    const std::vector<TMatchSpan> spans = pattern.FindAll(content);
    hit.ContentMatches = spans.size();
    hit.Lines = MatchLines(content, spans);
  }
  return hit;
}

std::vector<TPageHit> SearchPageHits(TWikiFile& file, const TSearchQuery& query, TSearchOrder order,
                                     const std::atomic<bool>* cancelled) {
  std::vector<TPageHit> hits;
  if (query.Word.empty() || (!query.PageNames && !query.Contents)) return hits;
  std::optional<TTextPattern> pattern;
  try {
    pattern.emplace(query.Word, query.UseRegex, query.MatchCase);
  } catch (const ERegexError& e) {
    throw ESearchPatternError(e.what());
  }
  const TCancelHook hook(file.Connection(), cancelled);
  TDocumentList pages;
  try {
    pages = TPageStore(file).SearchPage(query.Word, query.PageNames, query.Contents, query.UseRegex,
                                        query.MatchCase);
  } catch (const EDatabaseError&) {
    if (IsCancelled(cancelled)) throw ESearchCancelled();
    throw;
  }
  const TTextReading reading(file.Connection());
  TStatement text(file.Connection(), kPageText);
  for (const auto& page : pages) {
    if (IsCancelled(cancelled)) throw ESearchCancelled();
    std::string content;
    if (query.Contents) {
      text.Bind("Id", page->Id());
      if (text.Step()) content = text.ColumnText(0);
      text.Reset();
    }
    hits.push_back(MakePageHit(*pattern, query, page->Id(), page->Title(), page->SortOrder(), content));
  }
  if (order == TSearchOrder::Ranked) RankPageHits(hits);
  return hits;
}

bool NarrowsSearch(const TSearchQuery& previous, const TSearchQuery& next) {
  if (previous.UseRegex || next.UseRegex || previous.Word.empty() || next.Word.empty()) return false;
  if (previous.PageNames != next.PageNames || previous.Contents != next.Contents ||
      previous.MatchCase != next.MatchCase)
    return false;
  if (next.MatchCase) return next.Word.find(previous.Word) != std::string::npos;
  return FoldAscii(next.Word).find(FoldAscii(previous.Word)) != std::string::npos;
}

std::vector<TPageHit> SearchPageHitsWithin(TWikiFile& file, const TSearchQuery& query, TSearchOrder order,
                                           const std::vector<std::int32_t>& candidates,
                                           const std::atomic<bool>* cancelled, int parts) {
  std::vector<TPageHit> hits;
  if (query.Word.empty() || (!query.PageNames && !query.Contents)) return hits;
  if (query.UseRegex) return SearchPageHits(file, query, order, cancelled);
  const TTextPattern pattern(query.Word, false, query.MatchCase);
  std::vector<std::int32_t> ids = candidates;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  TConnection& connection = file.Connection();
  // Other connections read their own snapshot inside a transaction or in write-ahead mode.
  if (connection.InTransaction() || connection.Path().empty()) parts = 1;
  if (parts == 0) parts = ids.size() >= kSplitCandidates ? kMostParts : 1;
  const TTextReading reading(connection);
  if (parts > 1) {
    TStatement mode(connection, "PRAGMA journal_mode;");
    if (mode.Step() && mode.ColumnText(0) == "wal") parts = 1;
  }
  // The read lock taken here and held to the end keeps writers out, so every part reads the same pages.
  TStatement(connection, "SELECT 1 FROM documents LIMIT 1;").Step();
  parts = std::clamp<int>(parts, 1, std::max<int>(1, static_cast<int>(ids.size())));
  struct TPart {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::vector<TPageHit> Hits;
    std::exception_ptr Error;
    bool Done = false;
  };
  std::vector<TPart> split(static_cast<std::size_t>(parts));
  for (std::size_t i = 0; i < split.size(); ++i) {
    split[i].Begin = ids.size() * i / split.size();
    split[i].End = ids.size() * (i + 1) / split.size();
  }
  const auto search = [&](TConnection& on, TPart& part) {
    part.Hits = HitsAmong(on, pattern, query, ids.data() + part.Begin, ids.data() + part.End, cancelled);
    part.Done = true;
  };
  std::vector<std::thread> helpers;
  for (std::size_t i = 1; i < split.size(); ++i)
    helpers.emplace_back([&, i] {
      try {
        TConnection reader;
        reader.OpenReadOnly(connection.Path(), nullptr);
        const TTextReading own(reader);
        search(reader, split[i]);
      } catch (const EDatabaseError& error) {
        // A part whose connection could not get the file is left to the wiki's own.
        const int code = error.code() & 0xff;
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_CANTOPEN)
          split[i].Error = std::current_exception();
      } catch (...) {
        split[i].Error = std::current_exception();
      }
    });
  try {
    search(connection, split[0]);
  } catch (...) {
    split[0].Error = std::current_exception();
  }
  for (std::thread& t : helpers) t.join();
  for (const TPart& part : split)
    if (part.Error) std::rethrow_exception(part.Error);
  for (TPart& part : split) {
    if (!part.Done) search(connection, part);
    std::move(part.Hits.begin(), part.Hits.end(), std::back_inserter(hits));
  }
  std::sort(hits.begin(), hits.end(), [](const TPageHit& a, const TPageHit& b) {
    return a.SortOrder != b.SortOrder ? a.SortOrder < b.SortOrder : a.Id < b.Id;
  });
  if (order == TSearchOrder::Ranked) RankPageHits(hits);
  return hits;
}

std::int64_t DataVersion(TWikiFile& file) {
  TStatement version(file.Connection(), "PRAGMA data_version;");
  return version.Step() ? version.ColumnInt(0) : 0;
}

std::vector<TFoundText> SearchPageTexts(TWikiFile& file, const TSearchQuery& query) {
  std::vector<TFoundText> found;
  if (query.Word.empty()) return found;
  if (query.UseRegex) {
    try {
      Regex check(query.Word, kRegexMultiline);
    } catch (const ERegexError& e) {
      throw ESearchPatternError(e.what());
    }
  }
  const TDocumentList pages =
      TPageStore(file).SearchPage(query.Word, false, true, query.UseRegex, query.MatchCase);
  const TTextReading reading(file.Connection());
  TStatement text(file.Connection(), kPageText);
  for (const auto& page : pages) {
    text.Bind("Id", page->Id());
    if (text.Step()) found.push_back({page->Id(), page->Title(), page->ReadOnly(), text.ColumnText(0)});
    text.Reset();
  }
  return found;
}

}  // namespace brisko
