#include "storage/Document.h"

#include <stdexcept>

#include "storage/PageHistory.h"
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

constexpr const char* kSearchBase = "SELECT d.* FROM documents d JOIN contents c ON d.ID = c.ID";
constexpr const char* kSearchEnd = " ORDER BY sort_order";

std::string Condition(bool titles, bool contents, const char* function) {
  const std::string f = function;
  if (titles && contents) return " WHERE " + f + "(:Word, d.title" + ") OR " + f + "(:Word, c.content)";
  if (titles) return " WHERE " + f + "(:Word, d.title)";
  return " WHERE " + f + "(:Word, c.content)";
}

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

TDocumentList TDocument::SearchPage(const std::string& SearchWord, bool IsPageNameIncluded,
                                    bool IsContentsIncluded, bool UseRegex, bool MatchCase) {
  TDocumentList pages;
  if (SearchWord.empty() || (!IsPageNameIncluded && !IsContentsIncluded)) return pages;
  std::string condition;
  std::string value;
  if (UseRegex) {
    condition = Condition(IsPageNameIncluded, IsContentsIncluded, "REGEX");
    value = MatchCase ? SearchWord : "(?i)" + SearchWord;
  } else {
    // A literal word is found with memmem rather than LIKE or GLOB, which step through every page's
    // text a character at a time. Any case means ASCII letters only, as LIKE compares.
    condition =
        Condition(IsPageNameIncluded, IsContentsIncluded, MatchCase ? "CONTAINS_CASE" : "CONTAINS_ANY_CASE");
    value = SearchWord;
  }
  // A search reads every page's text: mapped pages are read in place rather than copied by a system
  // call each. Only while reading: with a mapping SQLite grows the file before it writes, so a write
  // that then fails on a full disk would leave the file longer than it was.
  TConnection& connection = Connection();
  connection.Execute("PRAGMA mmap_size = " + std::to_string(kSearchMapBytes) + ";");
  struct TUnmap {
    TConnection& Of;
    ~TUnmap() {
      try {
        Of.Execute("PRAGMA mmap_size = 0;");
      } catch (...) {
      }
    }
  } unmap{connection};
  TStatement select(connection, kSearchBase + condition + kSearchEnd);
  select.Bind("Word", value);
  while (select.Step()) {
    auto page = std::make_unique<TDocument>();
    page->LoadFrom(select);
    pages.Add(std::move(page));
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
