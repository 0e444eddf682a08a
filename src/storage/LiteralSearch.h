#pragma once

#include <string_view>

namespace brisko {

// Whether `word` occurs in `text` byte for byte, or with `matchCase` false with ASCII letters
// compared in any case (other bytes, including every byte of a multi-byte character, exactly), as
// LIKE compares. An empty word occurs everywhere.
bool ContainsLiteral(std::string_view text, std::string_view word, bool matchCase);

}  // namespace brisko
