#include "storage/Document.h"

#include <stdexcept>

#include "storage/PageHistory.h"
#include "storage/PageStore.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko {
namespace {

constexpr const char* kPageText = "SELECT content FROM contents WHERE id = :Id;";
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

std::string ErrorWithId(const char* text, std::int32_t id) {
  return std::string(text) + " [" + std::to_string(id) + "]";
}

}  // namespace

void TDocument::LoadFrom(const TStatement& row) {
  FId = static_cast<std::int32_t>(row.ColumnInt("id"));
  FTitle = row.ColumnText("title");
  FSortOrder = static_cast<std::int32_t>(row.ColumnInt("sort_order"));
  FReadOnly = static_cast<std::int32_t>(row.ColumnInt("read_only"));
  FDeletionProtection = static_cast<std::int32_t>(row.ColumnInt("deletion_protection"));
  FNotation = NotationFromOrdinal(row.ColumnInt("notation"));
}

TWikiFile& TDocument::File() const {
  if (!FFile) throw std::logic_error("The page \"" + FTitle + "\" belongs to no wiki file.");
  return *FFile;
}

void TDocument::Save() {
  TConnection& connection = File().Connection();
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
  TConnection& connection = File().Connection();
  std::unique_ptr<TDocument> stored = TPageStore(File()).FindById(FId);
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
    TPageHistory(File()).RecordReplaced(FId, FContent);
    TStatement update(connection, kUpdateText);
    update.Bind("Content", FContent).Bind("Id", FId);
    update.Execute();
  }
}

const std::string& TDocument::Content() {
  // A text that was set is the newest one, saved or not; reading the file here would replace an
  // unsaved edit with the old text and the next Update would then write the old text back.
  if (FContentModified || !FContent.empty()) return FContent;
  TStatement select(File().Connection(), kPageText);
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

}  // namespace brisko
