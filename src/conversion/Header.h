#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisko {

struct THeaderItem {
  std::string Caption;  // source text after the heading marker, inline markup unprocessed
  std::string Id;       // assigned by THeader::Add
  std::int32_t Level = 0;
  std::int32_t Line = 0;  // 0-based source line
};

// The headings of a page in document order, each with an anchor id unique within the page.
class THeader {
 public:
  // Assigns the item's Id, appends it and returns the stored item.
  const THeaderItem& Add(THeaderItem item);
  void Clear();
  const std::vector<THeaderItem>& HeaderList() const { return items_; }

  // The id a caption gets before uniqueness is enforced: blanks to "-", ASCII punctuation removed.
  static std::string BaseId(const std::string& caption);

 private:
  // The longest suffix a chained id may carry ("-1-2-...-24" is 63 bytes).
  static constexpr std::size_t kMaxChainedSuffix = 64;

  struct TChainEnd {
    std::string Id;
    int Counter = 1;
    // Past the chain's bound: the next number to try for "base-N".
    bool Numbered = false;
    long long Number = 1;
  };

  std::vector<THeaderItem> items_;
  std::unordered_set<std::string> ids_;
  // Where the search for a free id of each base stopped: every candidate before it is taken,
  // so a repeated caption resumes there instead of walking its whole chain again.
  std::unordered_map<std::string, TChainEnd> chainEnds_;
};

}  // namespace brisko
