#include "storage/PageHistory.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "storage/DataBaseCommon.h"
#include "storage/Statement.h"

namespace brisko {
namespace {

constexpr const char* kCreateHistory =
    "CREATE TABLE IF NOT EXISTS page_history (id INTEGER PRIMARY KEY AUTOINCREMENT, page_id INTEGER NOT "
    "NULL, "
    "title TEXT NOT NULL, notation INTEGER NOT NULL, content TEXT NOT NULL, size INTEGER NOT NULL, saved_at "
    "TIMESTAMP NOT NULL, recorded_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, kind INTEGER NOT NULL "
    "DEFAULT "
    "0);"
    "DROP INDEX IF EXISTS page_history_page;"
    // Every column but the text: the text comes before the columns a listing or the thinning
    // reads, so without the index each row's overflow pages are walked to reach them.
    "CREATE INDEX IF NOT EXISTS page_history_versions ON page_history "
    "(page_id, id, kind, saved_at, size, recorded_at, title, notation);";

// The comparison runs inside the database, so the stored text is never copied out for it.
constexpr const char* kKeepStored =
    "INSERT INTO page_history (page_id, title, notation, content, size, saved_at, kind) "
    "SELECT c.id, d.title, d.notation, c.content, length(CAST(c.content AS BLOB)), c.updated_at, :Kind "
    "FROM contents c JOIN documents d ON d.id = c.id WHERE c.id = :Id";
constexpr const char* kKeepText =
    "INSERT INTO page_history (page_id, title, notation, content, size, saved_at, kind) "
    "VALUES (:Id, :Title, :Notation, :Content, :Size, CURRENT_TIMESTAMP, :Kind)";
constexpr const char* kColumns = "id, page_id, title, notation, saved_at, size, kind";

constexpr std::int64_t kDay = 24 * 3600;

template <typename Row>
TPageVersion VersionFrom(const Row& row) {
  TPageVersion version;
  version.Id = row.ColumnInt("id");
  version.PageId = static_cast<std::int32_t>(row.ColumnInt("page_id"));
  version.Title = row.ColumnText("title");
  version.Notation = NotationFromOrdinal(row.ColumnInt("notation"));
  version.SavedAt = row.ColumnText("saved_at");
  version.Size = row.ColumnInt("size");
  const auto kind = row.ColumnInt("kind");
  version.Kind = kind == 1   ? TVersionKind::Deleted
                 : kind == 2 ? TVersionKind::SetAside
                             : TVersionKind::Replaced;
  return version;
}

std::int64_t StoredSize(std::int32_t pageId) {
  TStatement select(TDataBaseCommon::Connection(),
                    "SELECT length(CAST(content AS BLOB)) FROM contents WHERE id = :Id");
  select.Bind("Id", pageId);
  return select.Step() ? select.ColumnInt(0) : 0;
}

}  // namespace

void TPageHistory::EnsureTable() { TDataBaseCommon::Connection().Execute(kCreateHistory); }

bool TPageHistory::TableExists() {
  TStatement select(TDataBaseCommon::Connection(),
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'page_history'");
  return select.Step();
}

bool TPageHistory::RecordReplaced(std::int32_t pageId, const std::string& newText) {
  EnsureTable();
  TStatement insert(TDataBaseCommon::Connection(),
                    std::string(kKeepStored) + " AND c.content IS NOT :Content");
  insert.Bind("Id", pageId).Bind("Kind", static_cast<int>(TVersionKind::Replaced)).Bind("Content", newText);
  insert.Execute();
  if (sqlite3_changes(TDataBaseCommon::Connection().Handle()) == 0) return false;
  Thin(pageId, static_cast<std::int64_t>(newText.size()));
  return true;
}

bool TPageHistory::RecordDeleted(std::int32_t pageId) {
  EnsureTable();
  TStatement insert(TDataBaseCommon::Connection(), kKeepStored);
  insert.Bind("Id", pageId).Bind("Kind", static_cast<int>(TVersionKind::Deleted));
  insert.Execute();
  if (sqlite3_changes(TDataBaseCommon::Connection().Handle()) == 0) return false;
  Thin(pageId, StoredSize(pageId));
  return true;
}

void TPageHistory::RecordText(std::int32_t pageId, const std::string& title, TNotation notation,
                              const std::string& text, TVersionKind kind) {
  EnsureTable();
  TStatement insert(TDataBaseCommon::Connection(), kKeepText);
  insert.Bind("Id", pageId)
      .Bind("Title", title)
      .Bind("Notation", static_cast<int>(notation))
      .Bind("Content", text)
      .Bind("Size", static_cast<std::int64_t>(text.size()))
      .Bind("Kind", static_cast<int>(kind));
  insert.Execute();
  Thin(pageId, std::max(StoredSize(pageId), static_cast<std::int64_t>(text.size())));
}

std::vector<TPageVersion> TPageHistory::Versions(std::int32_t pageId) {
  std::vector<TPageVersion> versions;
  if (!TableExists()) return versions;
  TStatement select(TDataBaseCommon::Connection(),
                    std::string("SELECT ") + kColumns + " FROM page_history WHERE page_id = :Id ORDER BY id");
  select.Bind("Id", pageId);
  while (select.Step()) versions.push_back(VersionFrom(select));
  return versions;
}

std::optional<TPageVersion> TPageHistory::FindVersion(std::int64_t versionId) {
  if (!TableExists()) return std::nullopt;
  TStatement select(TDataBaseCommon::Connection(),
                    std::string("SELECT ") + kColumns + " FROM page_history WHERE id = :Id");
  select.Bind("Id", versionId);
  if (!select.Step()) return std::nullopt;
  return VersionFrom(select);
}

std::optional<std::string> TPageHistory::VersionText(std::int64_t versionId) {
  if (!TableExists()) return std::nullopt;
  TStatement select(TDataBaseCommon::Connection(), "SELECT content FROM page_history WHERE id = :Id");
  select.Bind("Id", versionId);
  if (!select.Step()) return std::nullopt;
  return select.ColumnText(0);
}

std::vector<TDeletedPage> TPageHistory::DeletedPages() {
  std::vector<TDeletedPage> pages;
  if (!TableExists()) return pages;
  TStatement select(TDataBaseCommon::Connection(),
                    "SELECT h.id, h.page_id, h.title, h.notation, h.size, h.recorded_at FROM page_history h "
                    "WHERE h.kind = 1 AND NOT EXISTS (SELECT 1 FROM documents d WHERE d.id = h.page_id) "
                    "AND h.id = (SELECT MAX(id) FROM page_history WHERE page_id = h.page_id AND kind = 1) "
                    "ORDER BY h.recorded_at DESC, h.id DESC");
  while (select.Step()) {
    TDeletedPage page;
    page.VersionId = select.ColumnInt("id");
    page.PageId = static_cast<std::int32_t>(select.ColumnInt("page_id"));
    page.Title = select.ColumnText("title");
    page.Notation = NotationFromOrdinal(select.ColumnInt("notation"));
    page.Size = select.ColumnInt("size");
    page.DeletedAt = select.ColumnText("recorded_at");
    pages.push_back(std::move(page));
  }
  return pages;
}

void TPageHistory::MoveVersions(std::int32_t fromPageId, std::int32_t toPageId) {
  if (!TableExists()) return;
  TStatement update(TDataBaseCommon::Connection(),
                    "UPDATE page_history SET page_id = :To WHERE page_id = :From");
  update.Bind("To", toPageId).Bind("From", fromPageId).Execute();
}

std::vector<std::int64_t> TPageHistory::ThinOut(std::vector<TThinningEntry> entries, std::int64_t now,
                                                std::int64_t currentSize) {
  // Newest first: the first version met in an hour or day is the one that stays.
  std::sort(entries.begin(), entries.end(), [](const TThinningEntry& a, const TThinningEntry& b) {
    return a.Time != b.Time ? a.Time > b.Time : a.Id > b.Id;
  });
  std::vector<std::int64_t> removed;
  std::set<std::int64_t> hours, days;
  const std::int64_t budget = std::max(kSizeFactor * currentSize, kMinBudget);
  std::int64_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TThinningEntry& entry = entries[i];
    const std::int64_t age = now - entry.Time;
    bool keep = true;
    if (age > 7 * kDay)
      keep = days.insert(entry.Time / kDay).second;
    else if (age > kDay)
      keep = hours.insert(entry.Time / 3600).second;
    if (keep && i > 0 && kept + entry.Size > budget) keep = false;
    if (keep)
      kept += entry.Size;
    else
      removed.push_back(entry.Id);
  }
  return removed;
}

void TPageHistory::Thin(std::int32_t pageId, std::int64_t currentSize) {
  TConnection& connection = TDataBaseCommon::Connection();
  std::vector<TThinningEntry> entries;
  std::int64_t now = 0;
  {
    TStatement select(connection,
                      "SELECT id, CAST(strftime('%s', saved_at) AS INTEGER) AS t, size, "
                      "CAST(strftime('%s', 'now') AS INTEGER) AS now FROM page_history WHERE page_id = :Id");
    select.Bind("Id", pageId);
    while (select.Step()) {
      entries.push_back({select.ColumnInt("id"), select.ColumnInt("t"), select.ColumnInt("size")});
      now = select.ColumnInt("now");
    }
  }
  const std::vector<std::int64_t> removed = ThinOut(std::move(entries), now, currentSize);
  if (removed.empty()) return;
  TStatement remove(connection, "DELETE FROM page_history WHERE id = :Id");
  for (std::int64_t id : removed) {
    remove.Reset();
    remove.Bind("Id", id);
    remove.Execute();
  }
}

}  // namespace brisko
