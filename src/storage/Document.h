#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/DataBaseCommon.h"
#include "storage/DatabaseError.h"
#include "storage/DocumentList.h"
#include "storage/Notation.h"
#include "storage/SettingText.h"

namespace brisko {

// One page of the open wiki: its record in `documents` and, loaded lazily, its text in `contents`.
class TDocument : public TDataBaseCommon {
 public:
  // A new, unsaved page: Id -1, empty title and text, sort order 0, both flags clear, notation Text.
  TDocument() = default;
  TDocument(const TDocument&) = default;
  TDocument& operator=(const TDocument&) = default;

  // Makes or completes a wiki file and points the shared connection at it (the file is created
  // when missing). Running it on a finished wiki changes nothing.
  void Make(const std::filesystem::path& Filename);

  // Inserts this page with its text; afterwards every field holds what the file holds.
  void Save() override;
  // Writes the record when a field differs from the stored row, and the text when it was set.
  void Update() override;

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

  // All pages without their text, in ascending sort order.
  static TDocumentList AllOrderBySortOrder();
  // One page without its text; raises ERecordNotFoundException "Document not found. [id]".
  static std::unique_ptr<TDocument> FindById(std::int32_t id);
  // The page titled exactly `title`, without its text, found through the title's index; null when
  // there is none. For a command that needs one page, not the list.
  static std::unique_ptr<TDocument> FindByExactTitle(const std::string& title);
  // Those of `titles` that name a page, each looked up through the title's index.
  static std::vector<std::string> ExistingTitles(const std::vector<std::string>& titles);
  // Deletes the page's record and text; callers wrap it in Transaction.
  static void DeleteByIdWithContent(std::int32_t id);
  // Renumber every page 10, 20, 30, ... by title or by the time its text was last written.
  // `Order` is "ASC" or "DESC"; any other text raises std::invalid_argument.
  static void SortByTitle(std::string_view Order);
  static void SortByUpdatedAt(std::string_view Order);
  // Pages whose title and/or text contain `SearchWord` (literally, or as a PCRE pattern), in sort
  // order, without their text. An empty word or no target gives an empty list without a query.
  static TDocumentList SearchPage(const std::string& SearchWord, bool IsPageNameIncluded,
                                  bool IsContentsIncluded, bool UseRegex, bool MatchCase);
  // The same search with the pages split by id into `Parts` ranges, each read on a connection and
  // thread of its own, or with `Parts` 0 on the wiki's connection; the results are the same. Inside
  // a transaction the wiki's connection reads. SearchPage chooses by the file's size and the
  // processors.
  static TDocumentList SearchPageInParts(const std::string& SearchWord, bool IsPageNameIncluded,
                                         bool IsContentsIncluded, bool UseRegex, bool MatchCase, int Parts);

  // Per-wiki settings in the `schemata` table.
  static std::string ReadSchemaValue(const std::string& key, const std::string& defaultValue);
  // Writes only when the value differs from the stored one (or the empty text for an absent key).
  static void WriteSchemaValue(const std::string& key, const std::string& value);

  // One typed accessor pair per key of SchemaKeys.def: `int DataVersion()`, `void SetDataVersion(int)`, ...
#define BRISKO_SETTING(Name, Codec, Default) \
  static Codec::Value Name();                \
  static void Set##Name(Codec::Param value);
#include "storage/SchemaKeys.def"
#undef BRISKO_SETTING
  // Every key of SchemaKeys.def, in its order.
  static const std::vector<TSettingKey>& SchemaKeys();

 private:
  template <typename Row>
  void LoadFrom(const Row& row);
  static void RunSort(const char* statement, std::string_view Order);
  static std::vector<std::unique_ptr<TDocument>> SearchRange(TConnection& connection, const std::string& sql,
                                                             const std::string& value, long long low,
                                                             long long high);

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
