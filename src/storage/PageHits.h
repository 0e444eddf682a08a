#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "storage/TextMatches.h"

namespace brisko {

class TWikiFile;

// What page search looks for, with the options of the search tab.
struct TSearchQuery {
  std::string Word;
  bool PageNames = true;
  bool Contents = true;
  bool UseRegex = false;
  bool MatchCase = false;
};

// PageOrder: the pages' sort order, as the search tab lists them. Ranked: pages whose title
// matches first, then by the number of matches in the text, ties in the sort order.
enum class TSearchOrder { PageOrder, Ranked };

// A found page with how often and where it matches.
struct TPageHit {
  std::int32_t Id = 0;
  std::string Title;
  std::int32_t SortOrder = 0;
  std::size_t TitleMatches = 0;    // 0 unless titles are searched
  std::size_t ContentMatches = 0;  // 0 unless texts are searched
  std::vector<TMatchLine> Lines;   // up to three lines of the text
  std::size_t Count() const { return TitleMatches + ContentMatches; }
};

// The hit of one found page: its matches in the title (when searched) and in `content` (when
// searched).
TPageHit MakePageHit(const TTextPattern& pattern, const TSearchQuery& query, std::int32_t id,
                     const std::string& title, std::int32_t sortOrder, std::string_view content);

// A search given up because it was asked to stop.
class ESearchCancelled : public std::runtime_error {
 public:
  ESearchCancelled() : std::runtime_error("The search was cancelled.") {}
};

// The pages TPageStore::SearchPage finds, with their matches, in `order`. An invalid pattern raises
// ESearchPatternError. While `cancelled` turns true the search stops with ESearchCancelled.
std::vector<TPageHit> SearchPageHits(TWikiFile& file, const TSearchQuery& query, TSearchOrder order,
                                     const std::atomic<bool>* cancelled = nullptr);

// Whether every page `next` finds is among those `previous` finds, as when the user types on: the
// same options, both literal, and `next`'s word holds `previous`'s (ASCII letters in any case
// unless matching case, as the search compares).
bool NarrowsSearch(const TSearchQuery& previous, const TSearchQuery& next);

// SearchPageHits looking only at the pages `candidates` (ids, in any order; ids of pages gone are
// passed over). When the candidates are the pages a query that NarrowsSearch to `query` found, on
// the same file, the hits are exactly SearchPageHits's. Many candidates are read in `parts` (0: as
// many as pay) on connections of their own.
std::vector<TPageHit> SearchPageHitsWithin(TWikiFile& file, const TSearchQuery& query, TSearchOrder order,
                                           const std::vector<std::int32_t>& candidates,
                                           const std::atomic<bool>* cancelled = nullptr, int parts = 0);

// A number that changes whenever another connection commits to `file` (PRAGMA data_version).
std::int64_t DataVersion(TWikiFile& file);

// A page whose text matches, with that text and its read-only flag, for a replace.
struct TFoundText {
  std::int32_t Id = 0;
  std::string Title;
  bool ReadOnly = false;
  std::string Text;
};

// The pages whose text matches the query's word (titles are not searched), in sort order.
std::vector<TFoundText> SearchPageTexts(TWikiFile& file, const TSearchQuery& query);

// Sorts hits found in page order into the ranked order.
void RankPageHits(std::vector<TPageHit>& hits);

}  // namespace brisko
