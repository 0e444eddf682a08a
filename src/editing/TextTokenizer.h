#pragma once

#include <cstdint>
#include <string_view>

#include "editing/HighlightToken.h"

namespace brisko {

// Token kinds of plain-text pages, in the order of their styles.
enum class TTextTokenKind : std::uint8_t { Unknown, Link, Space };

// Plain text marks web addresses only.
void TokenizeTextLine(std::string_view line, THighlightTokens& tokens);

}  // namespace brisko
