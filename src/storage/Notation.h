#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace brisko {

// Stored as this integer in the wiki file.
enum class TNotation : std::uint8_t { Text = 0, Markdown = 1, Pukiwiki = 2 };

// The notation drop-downs list Markdown, PukiWiki and Text at indexes 0, 1, 2.
constexpr TNotation NotationFromIndex(int index) {
  switch (index) {
    case 0: return TNotation::Markdown;
    case 1: return TNotation::Pukiwiki;
    default: return TNotation::Text;
  }
}

constexpr int IndexFromNotation(TNotation notation) {
  switch (notation) {
    case TNotation::Markdown: return 0;
    case TNotation::Pukiwiki: return 1;
    default: return 2;
  }
}

// Names used on the command line and in file names: "markdown", "pukiwiki", "text".
constexpr std::string_view NotationName(TNotation notation) {
  switch (notation) {
    case TNotation::Markdown: return "markdown";
    case TNotation::Pukiwiki: return "pukiwiki";
    default: return "text";
  }
}

constexpr std::optional<TNotation> NotationFromName(std::string_view name) {
  if (name == "markdown") return TNotation::Markdown;
  if (name == "pukiwiki") return TNotation::Pukiwiki;
  if (name == "text") return TNotation::Text;
  return std::nullopt;
}

// A stored ordinal outside the three known values reads as plain text.
constexpr TNotation NotationFromOrdinal(long long ordinal) {
  return ordinal == 1 ? TNotation::Markdown : ordinal == 2 ? TNotation::Pukiwiki : TNotation::Text;
}

}  // namespace brisko
