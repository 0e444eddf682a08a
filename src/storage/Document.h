#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "storage/DatabaseError.h"
#include "storage/DocumentList.h"
#include "storage/Notation.h"

namespace brisko {

class TStatement;
class TWikiFile;

// One page of a wiki: its record in `documents` and, loaded lazily, its text in `contents`.
class TDocument {
 public:
  // A new, unsaved page of `file`: Id -1, empty title and text, sort order 0, both flags clear,
  // notation Text. Without a file the page can be shown but not saved or read.
  TDocument() = default;
  explicit TDocument(TWikiFile& file) : FFile(&file) {}
  TDocument(const TDocument&) = default;
  TDocument& operator=(const TDocument&) = default;

  // Inserts this page with its text; afterwards every field holds what the file holds.
  void Save();
  // Writes the record when a field differs from the stored row, and the text when it was set.
  void Update();

  // The page text: the text set last, else the cached text, else read from the file.
  const std::string& Content();
  void SetContent(const std::string& value);
  bool ContentModified() const { return FContentModified; }

  bool DeletionProtection() const { return FDeletionProtection == 1; }
  void SetDeletionProtection(bool value) { FDeletionProtection = value ? 1 : 0; }
  std::int32_t Id() const { return FId; }
  TNotation Notation() const { return FNotation; }
  void SetNotation(TNotation value) { FNotation = value; }
  bool ReadOnly() const { return FReadOnly == 1; }
  void SetReadOnly(bool value) { FReadOnly = value ? 1 : 0; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& value) { FTitle = value; }
  std::int32_t SortOrder() const { return FSortOrder; }
  void SetSortOrder(std::int32_t value) { FSortOrder = value; }

 private:
  friend class TPageStore;
  void LoadFrom(const TStatement& row);
  // The file of a page that is to be read or written; std::logic_error without one.
  TWikiFile& File() const;

  TWikiFile* FFile = nullptr;
  std::string FContent;
  bool FContentModified = false;
  std::int32_t FDeletionProtection = 0;
  std::int32_t FId = -1;
  TNotation FNotation = TNotation::Text;
  std::int32_t FReadOnly = 0;
  std::string FTitle;
  std::int32_t FSortOrder = 0;
};

}  // namespace brisko
