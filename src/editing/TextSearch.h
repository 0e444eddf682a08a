#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "editing/SearchEngine.h"

namespace brisko {

// Searches over a whole text, line by line (lines end at CR LF, LF or CR). Positions are byte
// offsets into the text; the groups of a returned match are offsets into the text as well.

// The first match starting at or after `from`; empty matches only when `allowEmpty`.
std::optional<TSearchMatch> FindForward(const TSearchEngine& engine, std::string_view text, std::size_t from,
                                        bool allowEmpty = false);
// The last non-empty match that ends at or before `before`.
std::optional<TSearchMatch> FindBackward(const TSearchEngine& engine, std::string_view text,
                                         std::size_t before);

// The position after the character at `pos`; a CR LF counts as one.
std::size_t NextPosition(std::string_view text, std::size_t pos);

}  // namespace brisko
