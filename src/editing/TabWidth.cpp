/*
 * Reads a tab width from typed text, ignoring spaces around it.
 */
#include "editing/TabWidth.h"

#include <algorithm>
#include <charconv>

namespace brisko {

int TabWidthFromText(std::string_view text, int current) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters or a number too large for long long keep `current`, as in "4px"; "0"
  // becomes 1 and "999" becomes 256.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return current;
  return static_cast<int>(std::clamp<long long>(value, 1, 256));
}

}  // namespace brisko
