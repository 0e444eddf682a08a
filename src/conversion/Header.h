#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

  // A hash set over the positions of keys kept in a list of the owner's. A node-based set of a
  // large page's ids spent a third of its conversion allocating, missing the cache and freeing;
  // here each slot is one word (the key's hash and position) and clearing is one fill.
  class TKeyIndex {
   public:
    // The position of the key, or -1; keyAt(position) gives a stored key.
    template <class KeyAt>
    std::int64_t Find(std::string_view key, std::uint32_t hash, const KeyAt& keyAt) const;
    // The key must be absent.
    void Insert(std::uint32_t hash, std::uint32_t position);
    // Keeps room for about as many keys as the last parse had, so a page converted again
    // after each pause in typing does not grow the table from scratch.
    void Clear();

   private:
    void Grow(std::size_t slots);
    std::vector<std::uint64_t> slots_;  // hash << 32 | position + 1; 0 is free
    std::size_t size_ = 0;
  };

  struct TChainEnd {
    std::string Base;
    // The last candidate of the chain: every candidate before it is taken, so a repeated
    // caption resumes there instead of walking its whole chain again.
    std::string Id;
    int Counter = 1;
    // Past the chain's bound: the next number to try for "base-N".
    bool Numbered = false;
    long long Number = 1;
  };

  static std::uint32_t Hash(std::string_view key);
  // In the index of listed ids (every id but the numbered ones).
  bool Listed(std::string_view id, std::uint32_t hash) const;
  bool Taken(std::string_view id, std::uint32_t hash) const;
  std::int64_t FindChain(std::string_view base, std::uint32_t hash) const;
  // The next free id of a caption whose base is taken, left in scratch_; its hash, or none
  // for a numbered id.
  std::optional<std::uint32_t> NextFreeId(TChainEnd& end);

  std::vector<THeaderItem> items_;
  TKeyIndex ids_;  // over items_' ids, numbered ones excepted
  // Only bases that were repeated have a chain.
  std::vector<TChainEnd> chains_;
  TKeyIndex chainIndex_;  // over chains_' bases
  std::string scratch_;
};

}  // namespace brisko
