#include "storage/PageStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>

#include "storage/PageHistory.h"
#include "storage/ReadAheadVfs.h"
#include "storage/SqlFunctions.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko {
namespace {

constexpr long long kSearchMapBytes = 1LL << 30;

constexpr const char* kListAll = "SELECT * FROM documents ORDER BY sort_order;";
constexpr const char* kOnePage = "SELECT * FROM documents WHERE id = :id;";
constexpr const char* kPageByTitle = "SELECT * FROM documents WHERE title = :Title;";
constexpr const char* kDeleteRecord = "DELETE FROM documents WHERE id = :Id;";
constexpr const char* kDeleteText = "DELETE FROM contents WHERE id = :Id;";
// What a sort stores: each page's rank times 10. The ranking is read in rank order and only the pages
// whose sort order changes are written; the statements that write every page are kept for a page
// the ranking misses, so that it fails as it always has. Titles are unique; equal times come in the
// order the ranking by ROW_NUMBER gives them, as the two sort alike.
constexpr const char* kRankByTitle = "SELECT id FROM documents ORDER BY title %s";
constexpr const char* kRankByUpdatedAt = "SELECT id FROM contents ORDER BY updated_at %s";
constexpr const char* kSortByTitle =
    "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (ORDER BY title %s) * 10 AS rn FROM documents) UPDATE "
    "documents "
    "SET sort_order = (SELECT rn FROM ranked WHERE ranked.id = documents.id)";
constexpr const char* kSortByUpdatedAt =
    "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (ORDER BY updated_at %s) * 10 AS rn FROM contents) UPDATE "
    "documents SET sort_order = (SELECT rn FROM ranked WHERE ranked.id = documents.id)";
constexpr const char* kStoredSortOrders = "SELECT id, sort_order FROM documents;";
// One pass over the pages in id order compares each with its rank and writes only the moved ones.
constexpr const char* kWriteSortOrders =
    "UPDATE documents SET sort_order = NEW_SORT_ORDER(id) WHERE SORT_ORDER_MOVES(id, sort_order);";
// The ids as one JSON array, so that any number of pages moves in one statement; the array index
// gives each its place.
constexpr const char* kRenumber =
    "UPDATE documents SET sort_order = :First + moved.key, updated_at = CURRENT_TIMESTAMP "
    "FROM json_each(:Ids) AS moved WHERE documents.id = moved.value;";

// The id range first, so that each part reads only its own rows; the id orders pages of equal sort
// order, so that the parts merge into one order.
constexpr const char* kSearchBase =
    "SELECT d.* FROM documents d JOIN contents c ON d.ID = c.ID WHERE d.id BETWEEN :Low AND :High AND (";
constexpr const char* kSearchEnd = ") ORDER BY d.sort_order, d.id";

// Below this size a second connection costs more than it saves.
constexpr long long kSplitFileBytes = 8LL << 20;
constexpr int kMostSearchParts = 2;

std::string Condition(bool titles, bool contents, const char* function) {
  const std::string f = function;
  if (titles && contents) return f + "(:Word, d.title) OR " + f + "(:Word, c.content)";
  if (titles) return f + "(:Word, d.title)";
  return f + "(:Word, c.content)";
}

long long PragmaValue(TConnection& connection, const char* name) {
  TStatement pragma(connection, std::string("PRAGMA ") + name + ";");
  return pragma.Step() ? pragma.ColumnInt(0) : 0;
}

// A search reads every page's text: mapped pages are read in place rather than copied by a system
// call each. Only while reading: with a mapping SQLite grows the file before it writes, so a write
// that then fails on a full disk would leave the file longer than it was.
class TSearchMapping {
 public:
  explicit TSearchMapping(TConnection& connection) : FConnection(connection) {
    connection.Execute("PRAGMA mmap_size = " + std::to_string(kSearchMapBytes) + ";");
  }
  ~TSearchMapping() {
    try {
      FConnection.Execute("PRAGMA mmap_size = 0;");
    } catch (...) {
    }
  }
  TSearchMapping(const TSearchMapping&) = delete;
  TSearchMapping& operator=(const TSearchMapping&) = delete;

 private:
  TConnection& FConnection;
};

std::string ErrorWithId(const char* text, std::int32_t id) {
  return std::string(text) + " [" + std::to_string(id) + "]";
}

}  // namespace

TDocumentList TPageStore::AllOrderBySortOrder() const {
  TDocumentList pages;
  TStatement select(FFile.Connection(), kListAll);
  while (select.Step()) {
    auto page = NewPage();
    page->LoadFrom(select);
    pages.Add(std::move(page));
  }
  return pages;
}

std::unique_ptr<TDocument> TPageStore::FindById(std::int32_t id) const {
  TStatement select(FFile.Connection(), kOnePage);
  select.Bind("Id", id);
  if (!select.Step()) throw ERecordNotFoundException(ErrorWithId("Document not found.", id));
  auto page = NewPage();
  page->LoadFrom(select);
  return page;
}

std::unique_ptr<TDocument> TPageStore::FindByExactTitle(const std::string& title) const {
  TStatement select(FFile.Connection(), kPageByTitle);
  select.Bind("Title", title);
  if (!select.Step()) return nullptr;
  auto page = NewPage();
  page->LoadFrom(select);
  return page;
}

std::vector<std::string> TPageStore::ExistingTitles(const std::vector<std::string>& titles) const {
  std::vector<std::string> existing;
  TStatement select(FFile.Connection(), kPageByTitle);
  for (const std::string& title : titles) {
    select.Bind("Title", title);
    if (select.Step()) existing.push_back(title);
    select.Reset();
  }
  return existing;
}

void TPageStore::DeleteByIdWithContent(std::int32_t id) {
  TPageHistory(FFile).RecordDeleted(id);
  TStatement record(FFile.Connection(), kDeleteRecord);
  record.Bind("Id", id).Execute();
  TStatement text(FFile.Connection(), kDeleteText);
  text.Bind("Id", id).Execute();
}

void TPageStore::Renumber(const std::vector<std::int32_t>& ids, std::int32_t first) {
  if (ids.empty()) return;
  std::string list = "[";
  for (std::int32_t id : ids) {
    if (list.size() > 1) list += ',';
    list += std::to_string(id);
  }
  list += ']';
  TConnection& connection = FFile.Connection();
  TStatement update(connection, kRenumber);
  update.Bind("First", first).Bind("Ids", list).Execute();
  if (sqlite3_changes(connection.Handle()) == static_cast<int>(ids.size())) return;
  // A page removed behind the list's back: name it, as a write of that one page would.
  TStatement select(connection, kOnePage);
  for (std::int32_t id : ids) {
    select.Bind("Id", id);
    if (!select.Step()) throw ERecordNotFoundException(ErrorWithId("Document not found.", id));
    select.Reset();
  }
  throw ERecordNotFoundException("Document not found.");
}

TSortOrders TPageStore::RunSort(const char* rank, const char* everyPage, std::string_view Order) {
  // The order is put into the SQL text, so only the two keywords may get there.
  if (Order != "ASC" && Order != "DESC")
    throw std::invalid_argument("Invalid sort order: " + std::string(Order) + " (ASC or DESC expected)");
  const auto withOrder = [Order](const char* statement) {
    std::string sql = statement;
    sql.replace(sql.find("%s"), 2, Order);
    return sql;
  };
  TSortOrders stored;
  try {
    TConnection& connection = FFile.Connection();
    FFile.Transaction([&] {
      std::unordered_map<std::int32_t, std::int32_t> ranks;
      TStatement ranked(connection, withOrder(rank));
      for (std::int64_t row = 1; ranked.Step(); ++row)
        ranks.emplace(static_cast<std::int32_t>(ranked.ColumnInt(0)), static_cast<std::int32_t>(row * 10));
      TSortOrderFunctions functions(connection.Handle(), ranks);
      TStatement(connection, kWriteSortOrders).Execute();
      if (functions.MissedPage()) {
        // A page without a rank is left to the statement that writes every page.
        connection.Execute(withOrder(everyPage));
        stored.clear();
        TStatement again(connection, kStoredSortOrders);
        while (again.Step())
          stored.emplace_back(static_cast<std::int32_t>(again.ColumnInt(0)),
                              static_cast<std::int32_t>(again.ColumnInt(1)));
        return;
      }
      stored = std::move(functions.Seen());
    });
  } catch (const EDatabaseError& error) {
    // The reason and the file, not the statement: the user can act on the first, not the second.
    throw EDatabaseError(std::string("Cannot sort the pages. ") + error.what(), error.code());
  }
  return stored;
}

TSortOrders TPageStore::SortByTitle(std::string_view Order) {
  return RunSort(kRankByTitle, kSortByTitle, Order);
}

TSortOrders TPageStore::SortByUpdatedAt(std::string_view Order) {
  return RunSort(kRankByUpdatedAt, kSortByUpdatedAt, Order);
}

std::vector<std::unique_ptr<TDocument>> TPageStore::SearchRange(TConnection& connection,
                                                                const std::string& sql,
                                                                const std::string& value, long long low,
                                                                long long high) const {
  std::vector<std::unique_ptr<TDocument>> pages;
  TStatement select(connection, sql);
  select.Bind("Word", value).Bind("Low", std::int64_t{low}).Bind("High", std::int64_t{high});
  while (select.Step()) {
    auto page = NewPage();
    page->LoadFrom(select);
    pages.push_back(std::move(page));
  }
  return pages;
}

TDocumentList TPageStore::SearchPage(const std::string& SearchWord, bool IsPageNameIncluded,
                                     bool IsContentsIncluded, bool UseRegex, bool MatchCase) const {
  int parts = 0;
  if (!SearchWord.empty()) {
    TConnection& connection = FFile.Connection();
    if (PragmaValue(connection, "page_count") * PragmaValue(connection, "page_size") >= kSplitFileBytes)
      parts = std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostSearchParts);
  }
  return SearchPageInParts(SearchWord, IsPageNameIncluded, IsContentsIncluded, UseRegex, MatchCase, parts);
}

TDocumentList TPageStore::SearchPageInParts(const std::string& SearchWord, bool IsPageNameIncluded,
                                            bool IsContentsIncluded, bool UseRegex, bool MatchCase,
                                            int Parts) const {
  TDocumentList pages;
  if (SearchWord.empty() || (!IsPageNameIncluded && !IsContentsIncluded)) return pages;
  std::string condition;
  std::string value;
  if (UseRegex) {
    condition = Condition(IsPageNameIncluded, IsContentsIncluded, "REGEX");
    value = MatchCase ? SearchWord : "(?i)" + SearchWord;
  } else {
    // A literal word is found by a block-wise byte scan rather than LIKE or GLOB, which step through every
    // page's text a character at a time. Any case means ASCII letters only, as LIKE compares.
    condition =
        Condition(IsPageNameIncluded, IsContentsIncluded, MatchCase ? "CONTAINS_CASE" : "CONTAINS_ANY_CASE");
    value = SearchWord;
  }
  const std::string sql = kSearchBase + condition + kSearchEnd;
  TConnection& connection = FFile.Connection();
  // Changes not yet committed are seen by this connection only, and in write-ahead mode every
  // connection reads its own snapshot: then this connection reads everything.
  const bool ownTransaction = !connection.InTransaction();
  if (!ownTransaction) Parts = 0;
  if (Parts > 0) {
    TStatement mode(connection, "PRAGMA journal_mode;");
    if (mode.Step() && mode.ColumnText(0) == "wal") Parts = 0;
  }
  // The read lock held from here to the end keeps writers out, so every part reads the same pages.
  if (ownTransaction) connection.Execute("BEGIN");
  struct TEndRead {
    TConnection& Of;
    bool Active;
    ~TEndRead() {
      if (!Active) return;
      try {
        Of.Execute("COMMIT");
      } catch (...) {
      }
    }
  } endRead{connection, ownTransaction};
  long long low = 0;
  long long high = -1;
  {
    TStatement range(connection,
                     "SELECT coalesce((SELECT min(id) FROM documents), 0), "
                     "coalesce((SELECT max(id) FROM documents), -1);");
    if (range.Step()) {
      low = range.ColumnInt(0);
      high = range.ColumnInt(1);
    }
  }
  if (high < low) return pages;

  struct TPart {
    long long Low = 0;
    long long High = 0;
    std::vector<std::unique_ptr<TDocument>> Pages;
    std::exception_ptr Error;
    bool Done = false;  // read on a connection of its own
  };
  const int count = static_cast<int>(std::clamp<long long>(Parts, 1, high - low + 1));
  std::vector<TPart> parts(static_cast<std::size_t>(count));
  const long long span = (high - low + 1) / count;
  for (int i = 0; i < count; ++i) {
    parts[i].Low = low + span * i;
    parts[i].High = i + 1 == count ? high : low + span * (i + 1) - 1;
  }
  if (Parts > 0) {
    // Each part on a connection of its own that reads the file in large pieces; the first in this
    // thread.
    const std::filesystem::path path = connection.Path();
    const auto search = [this, &path, &sql, &value](TPart& part) {
      try {
        TConnection reader;
        reader.OpenReadOnly(path, ReadAheadVfsName());
        part.Pages = SearchRange(reader, sql, value, part.Low, part.High);
        part.Done = true;
      } catch (const EDatabaseError& error) {
        // A connection that could not get the file (kept busy, say) leaves its part to the wiki's own.
        const int code = error.code() & 0xff;
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED && code != SQLITE_CANTOPEN)
          part.Error = std::current_exception();
      } catch (...) {
        part.Error = std::current_exception();
      }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < parts.size(); ++i) helpers.emplace_back(search, std::ref(parts[i]));
    search(parts[0]);
    for (std::thread& t : helpers) t.join();
    for (const TPart& part : parts)
      if (part.Error) std::rethrow_exception(part.Error);
  }
  // A part not read yet is read on this connection, which holds the read lock.
  if (std::any_of(parts.begin(), parts.end(), [](const TPart& p) { return !p.Done; })) {
    TSearchMapping mapping(connection);
    for (TPart& part : parts)
      if (!part.Done) part.Pages = SearchRange(connection, sql, value, part.Low, part.High);
  }

  // Each part is in (sort order, id) order: merge them.
  std::vector<std::size_t> next(parts.size(), 0);
  for (;;) {
    std::size_t best = parts.size();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (next[i] >= parts[i].Pages.size()) continue;
      if (best == parts.size() ||
          parts[i].Pages[next[i]]->FSortOrder < parts[best].Pages[next[best]]->FSortOrder)
        best = i;
    }
    if (best == parts.size()) break;
    pages.Add(std::move(parts[best].Pages[next[best]++]));
  }
  return pages;
}

}  // namespace brisko
