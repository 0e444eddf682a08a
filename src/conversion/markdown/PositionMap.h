#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisko::markdown {

// Memos cleared for the next text keep their memory up to this many entries.
constexpr std::size_t kKeptMemoEntries = 4096;

// Empties `memo`, keeping its memory for the next text unless it grew past the kept size.
template <typename T>
void ClearKeeping(std::vector<T>& memo) {
  if (memo.capacity() > kKeptMemoEntries)
    std::vector<T>().swap(memo);
  else
    memo.clear();
}

// Values kept by text position, sized by what is kept rather than by the text: an open
// addressing table with linear probing (positions below 2^32 - 1). A key lies beside its
// value, so a probe touches one cache line.
template <typename V>
class TPositionMap {
 public:
  const V* Find(std::size_t pos) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Slot(pos);; i = (i + 1) & mask_) {
      if (entries_[i].Key == kEmpty) return nullptr;
      if (entries_[i].Key == pos) return &entries_[i].Value;
    }
  }
  V* Find(std::size_t pos) { return const_cast<V*>(static_cast<const TPositionMap*>(this)->Find(pos)); }

  // The value at `pos`, default-constructed when there was none.
  V& operator[](std::size_t pos) {
    if (4 * (count_ + 1) > 3 * entries_.size()) Resize(entries_.empty() ? 16 : entries_.size() * 2);
    std::size_t i = Slot(pos);
    for (; entries_[i].Key != kEmpty; i = (i + 1) & mask_) {
      if (entries_[i].Key == pos) return entries_[i].Value;
    }
    entries_[i].Key = static_cast<std::uint32_t>(pos);
    entries_[i].Value = V();
    ++count_;
    return entries_[i].Value;
  }

  std::size_t Size() const { return count_; }
  // Forgets every position; a table of ordinary size stays for the next text.
  void Clear() {
    if (count_ == 0) return;
    if (entries_.size() > kKeptMemoEntries) {
      std::vector<TEntry>().swap(entries_);
      mask_ = 0;
    } else {
      std::fill(entries_.begin(), entries_.end(), TEntry());
    }
    count_ = 0;
  }
  // Calls `visit(position, value)` for every position kept.
  template <typename F>
  void ForEach(F visit) const {
    for (const TEntry& entry : entries_) {
      if (entry.Key != kEmpty) visit(entry.Key, entry.Value);
    }
  }

  // Room for `more` new positions, taken at once rather than by doubling.
  void Reserve(std::size_t more) {
    std::size_t size = entries_.empty() ? 16 : entries_.size();
    while (4 * (count_ + more) > 3 * size) size *= 2;
    if (size != entries_.size()) Resize(size);
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  struct TEntry {
    std::uint32_t Key = kEmpty;
    V Value{};
  };

  // Groups of 16 neighbouring positions share one scattered start and lie side by side, so
  // a forward scan that keeps many positions touches few cache lines.
  std::size_t Slot(std::size_t pos) const {
    std::uint64_t group = static_cast<std::uint64_t>(pos >> 4) * 0x9E3779B97F4A7C15ull;
    return (static_cast<std::size_t>(group >> 32) * 16 + (pos & 15)) & mask_;
  }

  void Resize(std::size_t size) {
    std::vector<TEntry> old = std::move(entries_);
    entries_.assign(size, TEntry());
    mask_ = size - 1;
    count_ = 0;
    for (const TEntry& entry : old) {
      if (entry.Key != kEmpty) (*this)[entry.Key] = entry.Value;
    }
  }

  std::vector<TEntry> entries_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// A set of text positions, a bit for each position of the text, taken when the first one
// comes: for facts that long hostile texts record at nearly every position.
class TPositionBits {
 public:
  bool Has(std::size_t pos) const {
    return pos / 64 < words_.size() && (words_[pos / 64] >> (pos % 64) & 1) != 0;
  }
  void Add(std::size_t pos, std::size_t textSize) {
    if (words_.empty()) words_.assign(textSize / 64 + 1, 0);
    words_[pos / 64] |= std::uint64_t{1} << (pos % 64);
  }
  void Remove(std::size_t pos) {
    if (pos / 64 < words_.size()) words_[pos / 64] &= ~(std::uint64_t{1} << (pos % 64));
  }
  void Clear() { ClearKeeping(words_); }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace brisko::markdown
