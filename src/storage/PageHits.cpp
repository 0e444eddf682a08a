#include "storage/PageHits.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "storage/LiteralSearch.h"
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
                                           const std::atomic<bool>* cancelled) {
  std::vector<TPageHit> hits;
  if (query.Word.empty() || (!query.PageNames && !query.Contents)) return hits;
  if (query.UseRegex) return SearchPageHits(file, query, order, cancelled);
  const TTextPattern pattern(query.Word, false, query.MatchCase);
  std::vector<std::int32_t> ids = candidates;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const TTextReading reading(file.Connection());
  TStatement page(file.Connection(), kCandidatePage);
  for (const std::int32_t id : ids) {
    if (IsCancelled(cancelled)) throw ESearchCancelled();
    page.Bind("Id", id);
    if (page.Step()) {
      const std::string title = page.ColumnText(0);
      const std::string content = page.ColumnText(2);
      // The same test the scan makes, so that the set is the scan's.
      if ((query.PageNames && ContainsLiteral(title, query.Word, query.MatchCase)) ||
          (query.Contents && ContainsLiteral(content, query.Word, query.MatchCase)))
        hits.push_back(MakePageHit(pattern, query, id, title, static_cast<std::int32_t>(page.ColumnInt(1)),
                                   query.Contents ? std::string_view(content) : std::string_view()));
    }
    page.Reset();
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
