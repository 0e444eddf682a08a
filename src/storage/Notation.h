#pragma once

#include <cstdint>

namespace brisko {

// The notation of a page, stored as this integer in the wiki file.
enum class TNotation : std::uint8_t { Text = 0, Markdown = 1, Pukiwiki = 2 };

// A stored ordinal outside the three known values reads as plain text.
constexpr TNotation NotationFromOrdinal(long long ordinal) {
  return ordinal == 1 ? TNotation::Markdown : ordinal == 2 ? TNotation::Pukiwiki : TNotation::Text;
}

}  // namespace brisko
