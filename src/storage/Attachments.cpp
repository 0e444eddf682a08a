/*
 * Keeps the files attached to pages in two SQLite tables: one holds each distinct content under
 * its SHA-256 hash, the other holds rows that give a content a name on a page. Attach creates the
 * tables if needed and writes content and row in one transaction; Select does the row queries and
 * finds nothing while the tables are missing. Live and deleted rows share one table and differ
 * only in deleted_at, so deletion is a mark that Restore can clear. Only CleanUp removes rows and
 * contents for good.
 */
#include "storage/Attachments.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "storage/Sha256.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "util/Unicode.h"

namespace brisko {
namespace {

// Can be run again at any time, since each statement skips what exists. No foreign key ties a row
// to its content: the methods keep the two in step by writing the content before its row and
// removing it after its last row.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS attachment_content (hash TEXT PRIMARY KEY, size INTEGER NOT NULL, content "
    "BLOB NOT NULL, created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);"
    "CREATE TABLE IF NOT EXISTS attachments (id INTEGER PRIMARY KEY AUTOINCREMENT, page_id INTEGER NOT NULL, "
    "name TEXT NOT NULL, hash TEXT NOT NULL, size INTEGER NOT NULL, type TEXT NOT NULL, created_at TIMESTAMP "
    "NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, deleted_at "
    "TIMESTAMP);"
    // One attached file per name and page; deleted rows may repeat a name.
    "CREATE UNIQUE INDEX IF NOT EXISTS attachments_name ON attachments (page_id, name) WHERE deleted_at IS "
    "NULL;"
    "CREATE INDEX IF NOT EXISTS attachments_hash ON attachments (hash);";

// FromRow reads these by name, so their order is free, but a column it reads must be listed here.
constexpr const char* kColumns = "id, page_id, name, hash, type, size, created_at, updated_at, deleted_at";

[[noreturn]] void Refuse(TAttachmentRefusal kind, const std::string& subject, const std::string& message) {
  throw EAttachmentRefused(kind, subject, message);
}

[[noreturn]] void Invalid(const std::string& name, const std::string& reason) {
  Refuse(TAttachmentRefusal::NameInvalid, name, "The attachment name cannot be used: " + reason + ".");
}

[[noreturn]] void NotFound(const std::string& name) {
  Refuse(TAttachmentRefusal::NotFound, name, "The page has no attachment named \"" + name + "\".");
}

TAttachment FromRow(const TStatement& row) {
  TAttachment attachment;
  attachment.Id = row.ColumnInt("id");
  attachment.PageId = static_cast<std::int32_t>(row.ColumnInt("page_id"));
  attachment.Name = row.ColumnText("name");
  attachment.Hash = row.ColumnText("hash");
  attachment.Type = row.ColumnText("type");
  attachment.Size = row.ColumnInt("size");
  attachment.CreatedAt = row.ColumnText("created_at");
  attachment.UpdatedAt = row.ColumnText("updated_at");
  attachment.DeletedAt = row.ColumnText("deleted_at");
  return attachment;
}

// substr shortens the count at the end of the data, so a file shorter than the signature compares
// unequal instead of throwing.
bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

struct TTypeByExtension {
  const char* Extension;
  const char* Type;
};

// Extensions are in lower case and without the dot, as TypeOf compares them. The array size must
// equal the number of entries: too small does not compile, too large leaves null pointers that the
// comparison in TypeOf would read.
constexpr std::array<TTypeByExtension, 28> kTypes = {{
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"bmp", "image/bmp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/vnd.microsoft.icon"},
    {"avif", "image/avif"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
    {"gz", "application/gzip"},
    {"json", "application/json"},
    {"xml", "application/xml"},
    {"txt", "text/plain"},
    {"md", "text/markdown"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"htm", "text/html"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
}};

}  // namespace

// The order of the checks matters: decoding relies on valid UTF-8, and front() and back() need a
// name that is not empty.
void TAttachments::CheckName(const std::string& name) {
  if (name.empty()) Refuse(TAttachmentRefusal::NameEmpty, name, "The attachment name is empty.");
  if (!unicode::isValidUtf8(name)) Invalid(name, "it is not valid UTF-8 text");
  // Counts bytes, not characters: 128 two-byte letters make 256 bytes and are refused.
  if (name.size() > 255) Invalid(name, "it is longer than 255 bytes");
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    Invalid(name, "it contains a folder separator");
  // Refused anywhere in the name, so "a..b.txt" fails as well.
  if (name.find("..") != std::string::npos) Invalid(name, "it contains \"..\"");
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = 1;
    const char32_t c = unicode::decode(name, i, &length);
    // Covers 0x00-0x1F, 0x7F-0x9F and the Unicode line and paragraph separators.
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
      Invalid(name, "it contains a control character");
    i += length;
  }
  if (name == "." || std::isspace(static_cast<unsigned char>(name.front())) ||
      std::isspace(static_cast<unsigned char>(name.back())))
    Invalid(name, "it starts or ends with a space or is \".\"");
}

// The leading bytes win over the name: PNG data named "a.txt" is image/png. The extension counts
// only when no signature matches.
std::string TAttachments::TypeOf(std::string_view name, std::string_view bytes) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (StartsWith(bytes, "\xff\xd8\xff")) return "image/jpeg";
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return "image/gif";
  // Bytes 4 to 7 hold a length and are skipped. The size test keeps substr(8, 4) within the data.
  // Other RIFF files, such as WAV, go on to the extension.
  if (StartsWith(bytes, "RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (StartsWith(bytes, "%PDF-")) return "application/pdf";
  // Only the part after the last dot counts: "a.tar.GZ" gives "gz" and so application/gzip. "a."
  // gives an empty extension, which matches no entry.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string extension = Lower(name.substr(dot + 1));
    for (const TTypeByExtension& known : kTypes)
      if (extension == known.Extension) return known.Type;
  }
  return "application/octet-stream";
}

void TAttachments::EnsureTables() { FFile.Connection().Execute(kCreate); }

bool TAttachments::TablesExist() const {
  TStatement select(FFile.Connection(),
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('attachments', "
                    "'attachment_content')");
  return select.Step() && select.ColumnInt(0) == 2;
}

// The condition becomes part of the SQL as it stands and may carry an ORDER BY, so callers pass
// fixed text and hand the value over through :Key.
std::vector<TAttachment> TAttachments::Select(const std::string& where, std::int64_t key) const {
  std::vector<TAttachment> found;
  if (!TablesExist()) return found;
  TStatement select(FFile.Connection(),
                    std::string("SELECT ") + kColumns + " FROM attachments WHERE " + where);
  select.Bind("Key", key);
  while (select.Step()) found.push_back(FromRow(select));
  return found;
}

// Looks at live rows only, so the name of a deleted attachment is free. Callers run it inside
// their transaction, just before the write; the unique index enforces the same rule in the
// database.
void TAttachments::CheckFree(std::int32_t pageId, const std::string& name) const {
  if (Find(pageId, name))
    Refuse(TAttachmentRefusal::NameTaken, name, "The page already has an attachment named \"" + name + "\".");
}

TAttachment TAttachments::Attach(std::int32_t pageId, const std::string& name, std::string_view bytes) {
  CheckName(name);
  if (static_cast<std::int64_t>(bytes.size()) > kMaxSize)
    Refuse(TAttachmentRefusal::TooLarge, std::to_string(kMaxSize / (1024 * 1024)),
           "The file is larger than the limit of " + std::to_string(kMaxSize / (1024 * 1024)) + " MB.");
  const std::string hash = Sha256Hex(bytes);
  std::int64_t id = 0;
  FFile.Transaction([&] {
    EnsureTables();
    CheckFree(pageId, name);
    // The same bytes attached before have the same hash, so the insert is ignored and the new row
    // shares the stored content. The cast stores a BLOB whatever type the value is bound as.
    TStatement(FFile.Connection(),
               "INSERT OR IGNORE INTO attachment_content (hash, size, content) VALUES (:Hash, :Size, "
               "CAST(:Content AS BLOB))")
        .Bind("Hash", hash)
        .Bind("Size", static_cast<std::int64_t>(bytes.size()))
        .Bind("Content", bytes)
        .Execute();
    TStatement(
        FFile.Connection(),
        "INSERT INTO attachments (page_id, name, hash, size, type) VALUES (:Page, :Name, :Hash, :Size, "
        ":Type)")
        .Bind("Page", pageId)
        .Bind("Name", name)
        .Bind("Hash", hash)
        .Bind("Size", static_cast<std::int64_t>(bytes.size()))
        .Bind("Type", TypeOf(name, bytes))
        .Execute();
    // Must directly follow the insert into attachments, as another insert would replace the id.
    id = FFile.Connection().LastInsertRowId();
  });
  // Read back to include the timestamps the database filled in.
  return Select("id = :Key", id).front();
}

std::vector<TAttachment> TAttachments::List(std::int32_t pageId) const {
  return Select("page_id = :Key AND deleted_at IS NULL ORDER BY name", pageId);
}

// Names match byte for byte, so "a.png" and "A.png" are two attachments. The unique index allows
// at most one live match.
std::optional<TAttachment> TAttachments::Find(std::int32_t pageId, const std::string& name) const {
  for (TAttachment& attachment : List(pageId))
    if (attachment.Name == name) return std::move(attachment);
  return std::nullopt;
}

// Looks up by hash alone, so a deleted attachment can still be read until CleanUp removes its
// content.
std::string TAttachments::Content(const TAttachment& attachment) const {
  TStatement select(FFile.Connection(), "SELECT content FROM attachment_content WHERE hash = :Hash");
  select.Bind("Hash", attachment.Hash);
  if (!select.Step()) NotFound(attachment.Name);
  return select.ColumnText(0);
}

void TAttachments::Rename(std::int32_t pageId, const std::string& name, const std::string& newName) {
  CheckName(newName);
  const auto attachment = Find(pageId, name);
  if (!attachment) NotFound(name);
  // Without this, CheckFree would find the attachment itself and refuse the name as taken. It
  // follows the lookup, so a missing attachment is still reported.
  if (newName == name) return;
  FFile.Transaction([&] {
    CheckFree(pageId, newName);
    // The stored type stays as it was, even when the new name has another extension.
    TStatement(FFile.Connection(),
               "UPDATE attachments SET name = :Name, updated_at = CURRENT_TIMESTAMP WHERE id = :Id")
        .Bind("Name", newName)
        .Bind("Id", attachment->Id)
        .Execute();
  });
}

void TAttachments::Delete(std::int32_t pageId, const std::string& name) {
  const auto attachment = Find(pageId, name);
  if (!attachment) NotFound(name);
  FFile.Transaction([&] {
    TStatement(FFile.Connection(), "UPDATE attachments SET deleted_at = CURRENT_TIMESTAMP WHERE id = :Id")
        .Bind("Id", attachment->Id)
        .Execute();
  });
}

// Timestamps count whole seconds, so the id puts rows deleted within the same second in order,
// newest first.
std::vector<TAttachment> TAttachments::Deleted(std::int32_t pageId) const {
  return Select("page_id = :Key AND deleted_at IS NOT NULL ORDER BY deleted_at DESC, id DESC", pageId);
}

// Takes an id because several deleted rows of a page may share a name. An empty newName keeps the
// old name; if a live attachment has taken that since, the call is refused and needs another name.
TAttachment TAttachments::Restore(std::int64_t attachmentId, const std::string& newName) {
  const auto rows = Select("id = :Key AND deleted_at IS NOT NULL", attachmentId);
  if (rows.empty()) NotFound(std::to_string(attachmentId));
  const std::string name = newName.empty() ? rows.front().Name : newName;
  CheckName(name);
  FFile.Transaction([&] {
    CheckFree(rows.front().PageId, name);
    TStatement(FFile.Connection(),
               "UPDATE attachments SET name = :Name, deleted_at = NULL, updated_at = CURRENT_TIMESTAMP WHERE "
               "id = :Id")
        .Bind("Name", name)
        .Bind("Id", attachmentId)
        .Execute();
  });
  return Select("id = :Key", attachmentId).front();
}

// Copies rows, not contents: both pages then refer to the same hashes. The copies get new ids and
// timestamps. A live name already used on the target page violates the unique index.
void TAttachments::CopyPage(std::int32_t fromPageId, std::int32_t toPageId) {
  if (!TablesExist()) return;
  FFile.Transaction([&] {
    TStatement(FFile.Connection(),
               "INSERT INTO attachments (page_id, name, hash, size, type) SELECT :To, name, hash, size, type "
               "FROM attachments WHERE page_id = :From AND deleted_at IS NULL ORDER BY id")
        .Bind("To", toPageId)
        .Bind("From", fromPageId)
        .Execute();
  });
}

// Takes deleted rows along too, so they can be restored on the new page.
void TAttachments::MovePage(std::int32_t fromPageId, std::int32_t toPageId) {
  if (!TablesExist()) return;
  FFile.Transaction([&] {
    TStatement(FFile.Connection(), "UPDATE attachments SET page_id = :To WHERE page_id = :From")
        .Bind("To", toPageId)
        .Bind("From", fromPageId)
        .Execute();
  });
}

// Returns the total size of the contents removed. Rows go first, because a content is unused only
// once no row has its hash: if 10 bytes are attached to two existing pages and one attachment is
// deleted, nothing is freed; if both are, 10.
std::int64_t TAttachments::CleanUp() {
  if (!TablesExist()) return 0;
  std::int64_t freed = 0;
  FFile.Transaction([&] {
    TConnection& connection = FFile.Connection();
    connection.Execute(
        "DELETE FROM attachments WHERE deleted_at IS NOT NULL OR page_id NOT IN (SELECT id FROM documents)");
    {
      // Must run between the two deletions, while the unused contents can still be counted. The
      // sum over no rows is NULL, which coalesce turns into 0.
      TStatement select(
          connection,
          "SELECT coalesce(sum(size), 0) FROM attachment_content WHERE hash NOT IN (SELECT hash "
          "FROM attachments)");
      if (select.Step()) freed = select.ColumnInt(0);
    }
    // NOT IN relies on attachments.hash being NOT NULL: a single NULL in the list would keep the
    // condition from ever being true.
    connection.Execute("DELETE FROM attachment_content WHERE hash NOT IN (SELECT hash FROM attachments)");
  });
  return freed;
}

}  // namespace brisko
