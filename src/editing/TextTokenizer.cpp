/*
 * Marks web addresses in a plain-text line, taking each step's length from WebAddressAt.
 */
#include "editing/TextTokenizer.h"

namespace brisko {

void TokenizeTextLine(std::string_view line, THighlightTokens& tokens) {
  ScanLine(line, tokens, [&](std::size_t pos) {
    return TTokenStep{WebAddressAt(line, pos), static_cast<std::uint8_t>(TTextTokenKind::Link)};
  });
}

}  // namespace brisko
