#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "storage/Document.h"
#include "storage/DocumentList.h"

namespace brisko {

class TConnection;
class TWikiFile;

// Pages' (id, sort order) pairs.
using TSortOrders = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The page records and page queries of one wiki file. Pages it reads belong to that file.
class TPageStore {
 public:
  explicit TPageStore(TWikiFile& file) : FFile(file) {}

  // A new, unsaved page of this file.
  std::unique_ptr<TDocument> NewPage() const { return std::make_unique<TDocument>(FFile); }

  // All pages without their text, in ascending sort order.
  TDocumentList AllOrderBySortOrder() const;
  // One page without its text; raises ERecordNotFoundException "Document not found. [id]".
  std::unique_ptr<TDocument> FindById(std::int32_t id) const;
  // The page titled exactly `title`, without its text, found through the title's index; null when
  // there is none. For a command that needs one page, not the list.
  std::unique_ptr<TDocument> FindByExactTitle(const std::string& title) const;
  // Those of `titles` that name a page, each looked up through the title's index.
  std::vector<std::string> ExistingTitles(const std::vector<std::string>& titles) const;
  // Deletes the page's record and text; callers wrap it in a transaction.
  void DeleteByIdWithContent(std::int32_t id);
  // Gives the pages `ids` the sort orders `first`, `first` + 1, ... and a new update time, in one
  // statement; raises ERecordNotFoundException "Document not found. [id]" for a page that is gone.
  void Renumber(const std::vector<std::int32_t>& ids, std::int32_t first);
  // Renumber every page 10, 20, 30, ... by title or by the time its text was last written, writing
  // only the pages whose sort order changes, in one transaction. `Order` is "ASC" or "DESC"; any
  // other text raises std::invalid_argument. Returns every page's (id, new sort order).
  TSortOrders SortByTitle(std::string_view Order);
  TSortOrders SortByUpdatedAt(std::string_view Order);
  // Pages whose title and/or text contain `SearchWord` (literally, or as a PCRE pattern), in sort
  // order, without their text. An empty word or no target gives an empty list without a query.
  TDocumentList SearchPage(const std::string& SearchWord, bool IsPageNameIncluded, bool IsContentsIncluded,
                           bool UseRegex, bool MatchCase) const;
  // The same search with the pages split by id into `Parts` ranges, each read on a connection and
  // thread of its own, or with `Parts` 0 on the wiki's connection; the results are the same. Inside
  // a transaction the wiki's connection reads. SearchPage chooses by the file's size and the
  // processors.
  TDocumentList SearchPageInParts(const std::string& SearchWord, bool IsPageNameIncluded,
                                  bool IsContentsIncluded, bool UseRegex, bool MatchCase, int Parts) const;

 private:
  // `rank` gives the pages' ids in their new order.
  TSortOrders RunSort(const char* rank, const char* everyPage, std::string_view Order);
  std::vector<std::unique_ptr<TDocument>> SearchRange(TConnection& connection, const std::string& sql,
                                                      const std::string& value, long long low,
                                                      long long high) const;

  TWikiFile& FFile;
};

}  // namespace brisko
