#include "wiki/TitleTable.h"

#include <functional>
#include <stdexcept>

namespace brisko {

std::size_t TTitleTable::Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

TTitleTable::TId TTitleTable::Find(std::string_view name) const {
  if (FSlots.empty()) return kNone;
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t slot = Hash(name) & mask;; slot = (slot + 1) & mask) {
    const TId stored = FSlots[slot];
    if (stored == 0) return kNone;
    if (Name(stored - 1) == name) return stored - 1;
  }
}

TTitleTable::TId TTitleTable::Intern(std::string_view name) {
  if (const TId found = Find(name); found != kNone) return found;
  if (FArena.size() + name.size() > UINT32_MAX || Size() + 1 >= kNone)
    throw std::length_error("too many titles to index");
  // At most half full, so a search ends soon at a free slot.
  if ((Size() + 1) * 2 > FSlots.size()) Grow();
  const TId id = static_cast<TId>(Size());
  FArena.append(name);
  FStarts.push_back(static_cast<std::uint32_t>(FArena.size()));
  const std::size_t mask = FSlots.size() - 1;
  std::size_t slot = Hash(name) & mask;
  while (FSlots[slot] != 0) slot = (slot + 1) & mask;
  FSlots[slot] = id + 1;
  return id;
}

void TTitleTable::Grow() {
  std::vector<TId> slots(FSlots.empty() ? 64 : FSlots.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (TId id = 0; id < Size(); ++id) {
    std::size_t slot = Hash(Name(id)) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = id + 1;
  }
  FSlots = std::move(slots);
}

void TTitleTable::Clear() {
  FArena.clear();
  FArena.shrink_to_fit();
  FStarts.assign(1, 0);
  FStarts.shrink_to_fit();
  FSlots.clear();
  FSlots.shrink_to_fit();
}

}  // namespace brisko
