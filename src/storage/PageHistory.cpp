#include "storage/PageHistory.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include "storage/Statement.h"
#include "storage/TextDelta.h"
#include "storage/WikiFile.h"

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
    "(page_id, id, kind, saved_at, size, recorded_at, title, notation);"
    // The text of each page's last save, which its newest version is kept against: unlike
    // `contents`, only this program writes it. The hash is fixed-width text, so that an edit that
    // keeps the length rewrites only the changed pages of the row.
    "CREATE TABLE IF NOT EXISTS page_history_head (page_id INTEGER PRIMARY KEY, hash TEXT NOT NULL, size "
    "INTEGER NOT NULL, content TEXT NOT NULL);";

constexpr const char* kStored =
    "SELECT c.content, c.updated_at, d.title, d.notation FROM contents c JOIN documents d ON d.id = c.id "
    "WHERE c.id = :Id";
constexpr const char* kKeep =
    "INSERT INTO page_history (page_id, title, notation, content, size, saved_at, kind) VALUES (:Id, :Title, "
    ":Notation, CASE WHEN :Delta THEN CAST(:Content AS BLOB) ELSE :Content END, :Size, CASE WHEN :SavedAt = "
    "'' "
    "THEN CURRENT_TIMESTAMP ELSE :SavedAt END, :Kind)";
// A delta is the only blob in the table: full texts, also those of older builds, are text, and the
// type is read from the row's header without walking a long text.
constexpr const char* kRowText =
    "SELECT typeof(content) = 'blob' AS delta, content, page_id FROM page_history WHERE id = :Id";
constexpr const char* kStoreDelta = "UPDATE page_history SET content = CAST(:Content AS BLOB) WHERE id = :Id";
constexpr const char* kStoreFull = "UPDATE page_history SET content = :Content WHERE id = :Id";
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

std::int64_t StoredSize(const TConnection& connection, std::int32_t pageId) {
  TStatement select(connection, "SELECT length(CAST(content AS BLOB)) FROM contents WHERE id = :Id");
  select.Bind("Id", pageId);
  return select.Step() ? select.ColumnInt(0) : 0;
}

// A page's stored text with what a kept version of it records.
struct TStoredPage {
  std::string Text, SavedAt, Title;
  TNotation Notation = TNotation::Text;
};

std::optional<TStoredPage> ReadStored(const TConnection& connection, std::int32_t pageId) {
  TStatement select(connection, kStored);
  select.Bind("Id", pageId);
  if (!select.Step()) return std::nullopt;
  TStoredPage page;
  page.Text = select.ColumnText(0);
  page.SavedAt = select.ColumnText(1);
  page.Title = select.ColumnText(2);
  page.Notation = NotationFromOrdinal(select.ColumnInt(3));
  return page;
}

struct TRow {
  bool Delta = false;
  std::string Content;
  std::int32_t PageId = 0;
};

std::optional<TRow> ReadRow(const TConnection& connection, std::int64_t id) {
  TStatement select(connection, kRowText);
  select.Bind("Id", id);
  if (!select.Step()) return std::nullopt;
  return TRow{select.ColumnInt(0) != 0, select.ColumnText(1), static_cast<std::int32_t>(select.ColumnInt(2))};
}

std::string HashText(std::uint64_t hash) {
  static const char* digits = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = digits[hash & 0xf];
  return text;
}

struct THead {
  std::string Hash;
  std::int64_t Size = 0;
  std::string Text;
};

std::optional<THead> ReadHead(const TConnection& connection, std::int32_t pageId, bool withText) {
  TStatement select(connection, withText
                                    ? "SELECT hash, size, content FROM page_history_head WHERE page_id = :Id"
                                    : "SELECT hash, size FROM page_history_head WHERE page_id = :Id");
  select.Bind("Id", pageId);
  if (!select.Step()) return std::nullopt;
  THead head{select.ColumnText(0), select.ColumnInt(1), {}};
  if (withText) head.Text = select.ColumnText(2);
  return head;
}

std::runtime_error Unreadable(std::int64_t id) {
  return std::runtime_error("Version " + std::to_string(id) +
                            " cannot be read: the text it was kept against is missing or changed.");
}

// A save reads the text it replaces, rewrites the head in place and then the page's text: with a
// page cache smaller than these together, SQLite reads each of their pages from the file again.
// The cache only grows, to what the largest page saved needs.
void FitCache(TConnection& connection, std::size_t bytes) {
  std::int64_t cache = 0, pageSize = 0;
  {
    TStatement select(connection, "SELECT cache_size, page_size FROM pragma_cache_size, pragma_page_size");
    if (!select.Step()) return;
    cache = select.ColumnInt(0);
    pageSize = select.ColumnInt(1);
  }
  const std::int64_t have = cache < 0 ? -cache * 1024 : cache * pageSize;
  const auto need = static_cast<std::int64_t>(3 * bytes);
  if (need > have) connection.Execute("PRAGMA cache_size = -" + std::to_string(need / 1024 + 1));
}

// `text` as a delta against `base` (the version `baseId`) when that is much smaller, else in full.
TRow Encode(const std::string& text, const std::string* base, std::int64_t baseId,
            std::optional<std::uint64_t> baseHash = std::nullopt) {
  if (base) {
    std::string delta = MakeDelta(*base, text, baseId, baseHash);
    if (delta.size() < text.size() / 2) return TRow{true, std::move(delta), 0};
  }
  return TRow{false, text, 0};
}

void Store(const TConnection& connection, std::int64_t id, const TRow& row) {
  TStatement(connection, row.Delta ? kStoreDelta : kStoreFull)
      .Bind("Content", row.Content)
      .Bind("Id", id)
      .Execute();
}

}  // namespace

void TPageHistory::EnsureTable() { FFile.Connection().Execute(kCreateHistory); }

bool TPageHistory::TableExists() {
  TStatement select(FFile.Connection(),
                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'page_history'");
  return select.Step();
}

void TPageHistory::Keep(std::int32_t pageId, const std::string& title, TNotation notation,
                        const std::string& text, const std::string& headText, const std::string& savedAt,
                        TVersionKind kind) {
  TConnection& connection = FFile.Connection();
  // The newest version, when it is kept against the head.
  std::int64_t newest = 0;
  std::optional<TRow> newestRow;
  {
    TStatement select(connection,
                      "SELECT h.id, typeof(h.content) = 'blob' FROM page_history h WHERE h.id = (SELECT "
                      "MAX(id) FROM page_history WHERE page_id = :Id)");
    select.Bind("Id", pageId);
    if (select.Step() && select.ColumnInt(1) != 0) newest = select.ColumnInt(0);
  }
  if (newest) {
    newestRow = ReadRow(FFile.Connection(), newest);
    const auto header = newestRow ? ReadDeltaHeader(newestRow->Content) : std::nullopt;
    if (!header || header->BaseId != 0) newestRow.reset();
  }
  FitCache(FFile.Connection(), std::max(text.size(), headText.size()));
  const std::uint64_t textHash = ContentHash(text);
  const auto head = ReadHead(FFile.Connection(), pageId, false);
  // The head holds the kept text unless the page was changed elsewhere since this program saved it.
  const bool headIsText =
      head && head->Hash == HashText(textHash) && head->Size == static_cast<std::int64_t>(text.size());
  std::optional<std::string> newestText;
  if (newestRow && !headIsText) {
    try {
      newestText = VersionText(newest);
    } catch (const std::runtime_error&) {
      // Unreadable already; it stays as it is.
      newestRow.reset();
    }
  }

  const std::uint64_t headHash = &headText == &text ? textHash : ContentHash(headText);
  const TRow kept = ChainBelow(pageId, std::numeric_limits<std::int64_t>::max()) >= kChainLength
                        ? TRow{false, text, 0}
                        : Encode(text, &headText, 0, headHash);
  TStatement insert(connection, kKeep);
  insert.Bind("Id", pageId)
      .Bind("Title", title)
      .Bind("Notation", static_cast<int>(notation))
      .Bind("Delta", kept.Delta ? 1 : 0)
      .Bind("Content", kept.Content)
      .Bind("Size", static_cast<std::int64_t>(text.size()))
      .Bind("SavedAt", savedAt)
      .Bind("Kind", static_cast<int>(kind));
  insert.Execute();
  const std::int64_t keptId = sqlite3_last_insert_rowid(connection.Handle());

  // The version that was newest now rests on the one just kept.
  if (newestRow && headIsText)
    Store(FFile.Connection(), newest, TRow{true, *WithBaseId(newestRow->Content, keptId), 0});
  else if (newestRow && newestText)
    Store(FFile.Connection(), newest, Encode(*newestText, &text, keptId, textHash));

  const std::string newHash = HashText(headHash);
  if (head && head->Hash == newHash && head->Size == static_cast<std::int64_t>(headText.size())) return;
  TStatement update(
      connection,
      "UPDATE page_history_head SET hash = :Hash, size = :Size, content = :Content WHERE page_id "
      "= :Id");
  update.Bind("Hash", newHash)
      .Bind("Size", static_cast<std::int64_t>(headText.size()))
      .Bind("Content", headText)
      .Bind("Id", pageId);
  update.Execute();
  if (sqlite3_changes(connection.Handle()) > 0) return;
  TStatement add(connection,
                 "INSERT INTO page_history_head (page_id, hash, size, content) VALUES (:Id, :Hash, :Size, "
                 ":Content)");
  add.Bind("Id", pageId)
      .Bind("Hash", newHash)
      .Bind("Size", static_cast<std::int64_t>(headText.size()))
      .Bind("Content", headText);
  add.Execute();
}

std::int64_t TPageHistory::ChainBelow(std::int32_t pageId, std::int64_t versionId) {
  TStatement select(FFile.Connection(),
                    "SELECT typeof(content) = 'blob' FROM page_history WHERE page_id = :Id AND id < :Version "
                    "ORDER BY id DESC LIMIT :Limit");
  select.Bind("Id", pageId).Bind("Version", versionId).Bind("Limit", kChainLength);
  std::int64_t deltas = 0;
  while (select.Step() && select.ColumnInt(0) != 0) ++deltas;
  return deltas;
}

bool TPageHistory::RecordReplaced(std::int32_t pageId, const std::string& newText) {
  EnsureTable();
  auto stored = ReadStored(FFile.Connection(), pageId);
  if (!stored || stored->Text == newText) return false;
  Keep(pageId, stored->Title, stored->Notation, stored->Text, newText, stored->SavedAt,
       TVersionKind::Replaced);
  Thin(pageId, static_cast<std::int64_t>(newText.size()));
  return true;
}

bool TPageHistory::RecordDeleted(std::int32_t pageId) {
  EnsureTable();
  auto stored = ReadStored(FFile.Connection(), pageId);
  if (!stored) return false;
  Keep(pageId, stored->Title, stored->Notation, stored->Text, stored->Text, stored->SavedAt,
       TVersionKind::Deleted);
  Thin(pageId, static_cast<std::int64_t>(stored->Text.size()));
  return true;
}

void TPageHistory::RecordText(std::int32_t pageId, const std::string& title, TNotation notation,
                              const std::string& text, TVersionKind kind) {
  EnsureTable();
  Keep(pageId, title, notation, text, text, std::string(), kind);
  Thin(pageId, std::max(StoredSize(FFile.Connection(), pageId), static_cast<std::int64_t>(text.size())));
}

std::vector<TPageVersion> TPageHistory::Versions(std::int32_t pageId) {
  std::vector<TPageVersion> versions;
  if (!TableExists()) return versions;
  TStatement select(FFile.Connection(),
                    std::string("SELECT ") + kColumns + " FROM page_history WHERE page_id = :Id ORDER BY id");
  select.Bind("Id", pageId);
  while (select.Step()) versions.push_back(VersionFrom(select));
  return versions;
}

std::optional<TPageVersion> TPageHistory::FindVersion(std::int64_t versionId) {
  if (!TableExists()) return std::nullopt;
  TStatement select(FFile.Connection(),
                    std::string("SELECT ") + kColumns + " FROM page_history WHERE id = :Id");
  select.Bind("Id", versionId);
  if (!select.Step()) return std::nullopt;
  return VersionFrom(select);
}

std::optional<std::string> TPageHistory::VersionText(std::int64_t versionId, const TKnownText* known) {
  if (!TableExists()) return std::nullopt;
  // Deltas from the version towards the newer full text it rests on, applied back from there.
  std::vector<std::string> deltas;
  std::string text;
  for (std::int64_t id = versionId;;) {
    if (known && known->Id == id && !deltas.empty()) {
      text = known->Text;
      break;
    }
    auto row = ReadRow(FFile.Connection(), id);
    if (!row) {
      if (deltas.empty()) return std::nullopt;
      throw Unreadable(versionId);
    }
    if (!row->Delta) {
      text = std::move(row->Content);
      break;
    }
    const auto header = ReadDeltaHeader(row->Content);
    deltas.push_back(std::move(row->Content));
    if (header && header->BaseId == 0) {
      auto head = ReadHead(FFile.Connection(), row->PageId, true);
      if (!head) throw Unreadable(versionId);
      text = std::move(head->Text);
      break;
    }
    // A base is always newer, so the walk ends.
    if (!header || header->BaseId <= id) throw Unreadable(versionId);
    id = header->BaseId;
  }
  for (auto delta = deltas.rbegin(); delta != deltas.rend(); ++delta) {
    auto applied = ApplyDelta(text, *delta);
    if (!applied) throw Unreadable(versionId);
    text = std::move(*applied);
  }
  return text;
}

std::vector<TDeletedPage> TPageHistory::DeletedPages() {
  std::vector<TDeletedPage> pages;
  if (!TableExists()) return pages;
  TStatement select(FFile.Connection(),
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
  EnsureTable();  // a table of an earlier build may lack the head
  TStatement update(FFile.Connection(), "UPDATE page_history SET page_id = :To WHERE page_id = :From");
  update.Bind("To", toPageId).Bind("From", fromPageId).Execute();
  TStatement(FFile.Connection(), "UPDATE page_history_head SET page_id = :To WHERE page_id = :From")
      .Bind("To", toPageId)
      .Bind("From", fromPageId)
      .Execute();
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
  TConnection& connection = FFile.Connection();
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
  const std::vector<std::int64_t> removed = ThinOut(entries, now, currentSize);
  if (removed.empty()) return;
  const std::set<std::int64_t> gone(removed.begin(), removed.end());
  std::vector<std::int64_t> ids;
  for (const TThinningEntry& entry : entries) ids.push_back(entry.Id);
  std::sort(ids.begin(), ids.end());

  // A kept version resting on a removed one is rewritten against the next newer kept version,
  // before anything is removed, while every text can still be rebuilt.
  std::vector<std::pair<std::int64_t, TRow>> rewritten;
  for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
    if (gone.count(ids[i]) || !gone.count(ids[i + 1])) continue;
    auto row = ReadRow(FFile.Connection(), ids[i]);
    const auto header = row && row->Delta ? ReadDeltaHeader(row->Content) : std::nullopt;
    if (!header || !gone.count(header->BaseId)) continue;
    std::size_t next = i + 1;
    while (next < ids.size() && gone.count(ids[next])) ++next;
    try {
      const std::string text = *VersionText(ids[i]);
      if (next < ids.size()) {
        const std::string base = *VersionText(ids[next]);
        rewritten.emplace_back(ids[i], Encode(text, &base, ids[next]));
      } else if (auto head = ReadHead(FFile.Connection(), pageId, true)) {
        rewritten.emplace_back(ids[i], Encode(text, &head->Text, 0));
      } else {
        rewritten.emplace_back(ids[i], Encode(text, nullptr, 0));
      }
    } catch (const std::runtime_error&) {
      // Unreadable already; removing its base loses nothing more.
    }
  }
  TStatement remove(connection, "DELETE FROM page_history WHERE id = :Id");
  for (std::int64_t id : removed) {
    remove.Reset();
    remove.Bind("Id", id);
    remove.Execute();
  }
  for (const auto& [id, row] : rewritten) Store(FFile.Connection(), id, row);
}

}  // namespace brisko
