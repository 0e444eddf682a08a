#include "storage/Document.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <thread>

#include "storage/PageHistory.h"
#include "storage/ReadAheadVfs.h"
#include "storage/SettingText.h"
#include "storage/Statement.h"

namespace brisko {
namespace {

constexpr long long kSearchMapBytes = 1LL << 30;

constexpr const char* kCreateDocuments =
    "CREATE TABLE IF NOT EXISTS documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL UNIQUE, "
    "sort_order INTEGER NOT NULL, read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT NULL "
    "DEFAULT 0, notation INTEGER NOT NULL, created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "updated_at "
    "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";
constexpr const char* kCreateContents =
    "CREATE TABLE IF NOT EXISTS contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL, created_at "
    "TIMESTAMP NOT "
    "NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";
constexpr const char* kCreateSchemata =
    "CREATE TABLE IF NOT EXISTS schemata (key TEXT PRIMARY KEY, value TEXT NOT NULL, created_at TIMESTAMP "
    "NOT NULL "
    "DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";

constexpr const char* kListAll = "SELECT * FROM documents ORDER BY sort_order;";
constexpr const char* kOnePage = "SELECT * FROM documents WHERE id = :id;";
constexpr const char* kPageByTitle = "SELECT * FROM documents WHERE title = :Title;";
constexpr const char* kPageText = "SELECT content FROM contents WHERE id = :Id;";
constexpr const char* kDeleteRecord = "DELETE FROM documents WHERE id = :Id;";
constexpr const char* kDeleteText = "DELETE FROM contents WHERE id = :Id;";
constexpr const char* kInsertRecord =
    "INSERT INTO documents(title, sort_order, read_only, deletion_protection, notation) VALUES(:Title, "
    ":SortOrder, "
    ":ReadOnly, :DeletionProtection, :Notation);";
constexpr const char* kReadBack = "SELECT * FROM documents WHERE rowid = last_insert_rowid();";
constexpr const char* kInsertText = "INSERT INTO contents(id, content) VALUES(:Id, :Content);";
constexpr const char* kUpdateRecord =
    "UPDATE documents SET title = :Title, sort_order = :SortOrder, read_only = :ReadOnly, "
    "deletion_protection = "
    ":DeletionProtection, notation = :Notation, updated_at = CURRENT_TIMESTAMP WHERE id = :Id;";
constexpr const char* kUpdateText =
    "UPDATE contents SET content = :Content, updated_at = CURRENT_TIMESTAMP WHERE id = :Id;";
constexpr const char* kReadSetting = "SELECT value FROM schemata WHERE key = :Key;";
constexpr const char* kWriteSetting =
    "INSERT INTO schemata (key, value) values (:Key, :Value) ON CONFLICT(key) DO UPDATE SET value = :Value, "
    "updated_at = CURRENT_TIMESTAMP";
constexpr const char* kSortByTitle =
    "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (ORDER BY title %s) * 10 AS rn FROM documents) UPDATE "
    "documents "
    "SET sort_order = (SELECT rn FROM ranked WHERE ranked.id = documents.id)";
constexpr const char* kSortByUpdatedAt =
    "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (ORDER BY updated_at %s) * 10 AS rn FROM contents) UPDATE "
    "documents SET sort_order = (SELECT rn FROM ranked WHERE ranked.id = documents.id)";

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

template <typename Row>
void TDocument::LoadFrom(const Row& row) {
  FId = static_cast<std::int32_t>(row.ColumnInt("id"));
  FTitle = row.ColumnText("title");
  FSortOrder = static_cast<std::int32_t>(row.ColumnInt("sort_order"));
  FReadOnly = static_cast<std::int32_t>(row.ColumnInt("read_only"));
  FDeletionProtection = static_cast<std::int32_t>(row.ColumnInt("deletion_protection"));
  FNotation = NotationFromOrdinal(row.ColumnInt("notation"));
}

void TDocument::Make(const std::filesystem::path& Filename) {
  TConnection& connection = Connection();
  connection.Open(Filename, TOpenMode::Create);
  try {
    // One transaction, so a failure never leaves half a wiki behind.
    Transaction([&] {
      connection.Execute(kCreateDocuments);
      connection.Execute(kCreateContents);
      connection.Execute(kCreateSchemata);
      SetAppName("Brisko");
      SetDataVersion(1);
    });
  } catch (...) {
    connection.Close();
    throw;
  }
}

void TDocument::Save() {
  TConnection& connection = Connection();
  TStatement insert(connection, kInsertRecord);
  insert.Bind("Title", FTitle)
      .Bind("SortOrder", FSortOrder)
      .Bind("ReadOnly", FReadOnly)
      .Bind("DeletionProtection", FDeletionProtection)
      .Bind("Notation", static_cast<int>(FNotation));
  insert.Execute();
  TStatement readBack(connection, kReadBack);
  if (!readBack.Step()) throw ERecordNotFoundException("Last insert card data cannot be ound.");
  LoadFrom(readBack);
  TStatement text(connection, kInsertText);
  text.Bind("Id", FId).Bind("Content", FContent);
  text.Execute();
}

void TDocument::Update() {
  TConnection& connection = Connection();
  std::unique_ptr<TDocument> stored = FindById(FId);
  if (stored->FTitle != FTitle || stored->FSortOrder != FSortOrder || stored->FReadOnly != FReadOnly ||
      stored->FDeletionProtection != FDeletionProtection || stored->FNotation != FNotation) {
    TStatement update(connection, kUpdateRecord);
    update.Bind("Title", FTitle)
        .Bind("SortOrder", FSortOrder)
        .Bind("ReadOnly", FReadOnly)
        .Bind("DeletionProtection", FDeletionProtection)
        .Bind("Notation", static_cast<int>(FNotation))
        .Bind("Id", FId);
    update.Execute();
  }
  if (FContentModified) {
    // The text it replaces is kept in the same transaction.
    TPageHistory::RecordReplaced(FId, FContent);
    TStatement update(connection, kUpdateText);
    update.Bind("Content", FContent).Bind("Id", FId);
    update.Execute();
  }
}

const std::string& TDocument::Content() {
  // A text that was set is the newest one, saved or not; reading the file here would replace an
  // unsaved edit with the old text and the next Update would then write the old text back.
  if (FContentModified || !FContent.empty()) return FContent;
  TStatement select(Connection(), kPageText);
  select.Bind("Id", FId);
  if (!select.Step()) throw ERecordNotFoundException(ErrorWithId("Cannot be found content.", FId));
  FContent = select.ColumnText(0);
  return FContent;
}

void TDocument::SetContent(const std::string& value) {
  // An empty cache of a saved page may just be text not loaded yet; clearing such a page must still
  // reach the file.
  const bool unloaded = !FContentModified && FContent.empty() && FId != -1;
  if (value == FContent && !unloaded) return;
  FContent = value;
  FContentModified = true;
}

TDocumentList TDocument::AllOrderBySortOrder() {
  TDocumentList pages;
  TStatement select(Connection(), kListAll);
  while (select.Step()) {
    auto page = std::make_unique<TDocument>();
    page->LoadFrom(select);
    pages.Add(std::move(page));
  }
  return pages;
}

std::unique_ptr<TDocument> TDocument::FindById(std::int32_t id) {
  TStatement select(Connection(), kOnePage);
  select.Bind("Id", id);
  if (!select.Step()) throw ERecordNotFoundException(ErrorWithId("Document not found.", id));
  auto page = std::make_unique<TDocument>();
  page->LoadFrom(select);
  return page;
}

std::unique_ptr<TDocument> TDocument::FindByExactTitle(const std::string& title) {
  TStatement select(Connection(), kPageByTitle);
  select.Bind("Title", title);
  if (!select.Step()) return nullptr;
  auto page = std::make_unique<TDocument>();
  page->LoadFrom(select);
  return page;
}

std::vector<std::string> TDocument::ExistingTitles(const std::vector<std::string>& titles) {
  std::vector<std::string> existing;
  TStatement select(Connection(), kPageByTitle);
  for (const std::string& title : titles) {
    select.Bind("Title", title);
    if (select.Step()) existing.push_back(title);
    select.Reset();
  }
  return existing;
}

void TDocument::DeleteByIdWithContent(std::int32_t id) {
  TPageHistory::RecordDeleted(id);
  TStatement record(Connection(), kDeleteRecord);
  record.Bind("Id", id).Execute();
  TStatement text(Connection(), kDeleteText);
  text.Bind("Id", id).Execute();
}

void TDocument::RunSort(const char* statement, std::string_view Order) {
  // The order is put into the SQL text, so only the two keywords may get there.
  if (Order != "ASC" && Order != "DESC")
    throw std::invalid_argument("Invalid sort order: " + std::string(Order) + " (ASC or DESC expected)");
  std::string sql = statement;
  sql.replace(sql.find("%s"), 2, Order);
  try {
    Connection().Execute(sql);
  } catch (const EDatabaseError& error) {
    // The reason and the file, not the statement: the user can act on the first, not the second.
    throw EDatabaseError(std::string("Cannot sort the pages. ") + error.what(), error.code());
  }
}

void TDocument::SortByTitle(std::string_view Order) { RunSort(kSortByTitle, Order); }

void TDocument::SortByUpdatedAt(std::string_view Order) { RunSort(kSortByUpdatedAt, Order); }

std::vector<std::unique_ptr<TDocument>> TDocument::SearchRange(TConnection& connection,
                                                               const std::string& sql,
                                                               const std::string& value, long long low,
                                                               long long high) {
  std::vector<std::unique_ptr<TDocument>> pages;
  TStatement select(connection, sql);
  select.Bind("Word", value).Bind("Low", std::int64_t{low}).Bind("High", std::int64_t{high});
  while (select.Step()) {
    auto page = std::make_unique<TDocument>();
    page->LoadFrom(select);
    pages.push_back(std::move(page));
  }
  return pages;
}

TDocumentList TDocument::SearchPage(const std::string& SearchWord, bool IsPageNameIncluded,
                                    bool IsContentsIncluded, bool UseRegex, bool MatchCase) {
  int parts = 0;
  if (!SearchWord.empty()) {
    TConnection& connection = Connection();
    if (PragmaValue(connection, "page_count") * PragmaValue(connection, "page_size") >= kSplitFileBytes)
      parts = std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostSearchParts);
  }
  return SearchPageInParts(SearchWord, IsPageNameIncluded, IsContentsIncluded, UseRegex, MatchCase, parts);
}

TDocumentList TDocument::SearchPageInParts(const std::string& SearchWord, bool IsPageNameIncluded,
                                           bool IsContentsIncluded, bool UseRegex, bool MatchCase,
                                           int Parts) {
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
  TConnection& connection = Connection();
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
    const auto search = [&path, &sql, &value](TPart& part) {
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

std::string TDocument::ReadSchemaValue(const std::string& key, const std::string& defaultValue) {
  TStatement select(Connection(), kReadSetting);
  select.Bind("Key", key);
  return select.Step() ? select.ColumnText(0) : defaultValue;
}

void TDocument::WriteSchemaValue(const std::string& key, const std::string& value) {
  if (ReadSchemaValue(key, "") == value) return;
  TStatement write(Connection(), kWriteSetting);
  write.Bind("Key", key).Bind("Value", value);
  write.Execute();
}

#define BRISKO_SETTING(Name, Codec, Default)                                         \
  Codec::Value TDocument::Name() {                                                   \
    return Codec::FromText(ReadSchemaValue(#Name, Codec::ToText(Default)), Default); \
  }                                                                                  \
  void TDocument::Set##Name(Codec::Param value) { WriteSchemaValue(#Name, Codec::ToText(value)); }
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING

const std::vector<TSettingKey>& TDocument::SchemaKeys() {
  static const std::vector<TSettingKey> keys = {
#define BRISKO_SETTING(Name, Codec, Default) {#Name, Codec::kType, Codec::ToText(Default)},
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING
  };
  return keys;
}

}  // namespace brisko
