#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisko::markdown {

// Values kept by text position, sized by what is kept rather than by the text: an open
// addressing table with linear probing (positions below 2^32 - 1).
template <typename V>
class TPositionMap {
 public:
  const V* Find(std::size_t pos) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Slot(pos);; i = (i + 1) & mask_) {
      if (keys_[i] == kEmpty) return nullptr;
      if (keys_[i] == pos) return &values_[i];
    }
  }

  // The value at `pos`, default-constructed when there was none.
  V& operator[](std::size_t pos) {
    if (4 * (count_ + 1) > 3 * keys_.size()) Grow();
    std::size_t i = Slot(pos);
    for (; keys_[i] != kEmpty; i = (i + 1) & mask_) {
      if (keys_[i] == pos) return values_[i];
    }
    keys_[i] = static_cast<std::uint32_t>(pos);
    values_[i] = V();
    ++count_;
    return values_[i];
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  // Groups of 16 neighbouring positions share one scattered start and lie side by side, so
  // a forward scan that keeps many positions touches few cache lines.
  std::size_t Slot(std::size_t pos) const {
    std::uint64_t group = static_cast<std::uint64_t>(pos >> 4) * 0x9E3779B97F4A7C15ull;
    return (static_cast<std::size_t>(group >> 32) * 16 + (pos & 15)) & mask_;
  }

  void Grow() {
    std::vector<std::uint32_t> keys = std::move(keys_);
    std::vector<V> values = std::move(values_);
    std::size_t size = keys.empty() ? 16 : keys.size() * 2;
    keys_.assign(size, kEmpty);
    values_.assign(size, V());
    mask_ = size - 1;
    count_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != kEmpty) (*this)[keys[i]] = values[i];
    }
  }

  std::vector<std::uint32_t> keys_;
  std::vector<V> values_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace brisko::markdown
