#pragma once

#include <optional>
#include <string_view>

#include "storage/Notation.h"

namespace brisko {

// Names used on the command line and in file names: "markdown", "pukiwiki", "text".
constexpr std::string_view NotationName(TNotation notation) {
  switch (notation) {
    case TNotation::Markdown:
      return "markdown";
    case TNotation::Pukiwiki:
      return "pukiwiki";
    default:
      return "text";
  }
}

constexpr std::optional<TNotation> NotationFromName(std::string_view name) {
  if (name == "markdown") return TNotation::Markdown;
  if (name == "pukiwiki") return TNotation::Pukiwiki;
  if (name == "text") return TNotation::Text;
  return std::nullopt;
}

}  // namespace brisko
