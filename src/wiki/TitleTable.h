#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// Strings interned once: each gets a small id, its bytes stored back to back in one arena and found
// again through an open-addressing table of ids, so a wiki's titles cost a few bytes beyond their text.
class TTitleTable {
 public:
  using TId = std::uint32_t;
  static constexpr TId kNone = UINT32_MAX;

  TId Find(std::string_view name) const;
  TId Intern(std::string_view name);
  std::string_view Name(TId id) const {
    return std::string_view(FArena).substr(FStarts[id], FStarts[id + 1] - FStarts[id]);
  }
  std::size_t Size() const { return FStarts.size() - 1; }
  void Clear();

 private:
  static std::size_t Hash(std::string_view name);
  void Grow();

  std::string FArena;
  std::vector<std::uint32_t> FStarts{0};  // one more than there are names
  std::vector<TId> FSlots;                // id + 1; 0 is free
};

}  // namespace brisko
