#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// One thing the quick switcher can open: a page, or a heading of it.
struct TSwitchItem {
  std::int32_t PageId = -1;
  std::string Title;
  std::string Heading;    // empty for the page itself
  std::string HeadingId;  // the heading's anchor id
};

struct TSwitchMatch {
  std::size_t Item = 0;  // index into the items
  int Score = 0;
};

// Fuzzy ranking of page titles and headings. The keys live lower-cased in one buffer with a
// bitmask of the bytes each holds, so a keystroke costs one pass of byte compares over the keys
// that can still match; a query that extends the last one looks only at the last one's matches.
class TQuickSwitcher {
 public:
  // New items (after a page command); the recent pages stay.
  void Reset(std::vector<TSwitchItem> items);
  // Pages opened lately, most recent first; they rank higher.
  void SetRecent(const std::vector<std::int32_t>& pageIds);
  // The best `limit` items for the query, best first: the whole query as the key's prefix, then at
  // a word start, then inside, then its letters in order with word starts weighing most. An empty
  // query gives the recent pages.
  std::vector<TSwitchMatch> Find(std::string_view query, std::size_t limit);
  const TSwitchItem& Item(std::size_t index) const { return FItems[index]; }
  std::size_t Size() const { return FItems.size(); }
  // The score of one key for a query (lower-cased), 0 when it does not match; exposed for tests.
  static int Score(std::string_view key, std::string_view query);

 private:
  std::string_view Key(std::size_t index) const {
    return std::string_view(FKeys).substr(FKeyStarts[index], FKeyStarts[index + 1] - FKeyStarts[index]);
  }

  std::vector<TSwitchItem> FItems;
  std::string FKeys;
  std::vector<std::uint32_t> FKeyStarts;
  std::vector<std::uint64_t> FMasks;
  std::vector<int> FRecentBoost;  // by item: recent pages up, headings a little down
  std::vector<std::int32_t> FRecentOrder;
  std::string FLastQuery;
  std::vector<std::uint32_t> FLastMatches;  // items that matched FLastQuery
  bool FHaveLast = false;
};

}  // namespace brisko
