#include "storage/RegexFunction.h"

#include <cstring>

#include "storage/LiteralSearch.h"

namespace brisko {

std::string RequiredLiteral(std::string_view pattern, bool& matchCase) {
  matchCase = true;
  if (pattern.substr(0, 4) == "(?i)") {
    matchCase = false;
    pattern.remove_prefix(4);
  }
  if (!pattern.empty() && pattern[0] == '^') pattern.remove_prefix(1);
  std::size_t end = 0;
  std::size_t lastStart = 0;  // where the last character of the run begins
  while (end < pattern.size()) {
    const unsigned char c = static_cast<unsigned char>(pattern[end]);
    if (c >= 0x80) {
      // Without case a UTF-8 letter may match others of other lengths; with case it is itself.
      if (!matchCase || (c & 0xC0) == 0x80) break;
      std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (end + length > pattern.size()) break;
      lastStart = end;
      end += length;
      continue;
    }
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    // Without case, K and S also match the Kelvin sign and the long s, which the byte test would miss.
    if (letter && !matchCase && ((c | 0x20) == 'k' || (c | 0x20) == 's')) break;
    if (!letter && !(c >= '0' && c <= '9') && !std::strchr(" -_,:;=@!/'\"<>%&~", c)) break;
    if (c == 0) break;
    lastStart = end;
    ++end;
  }
  // A quantifier after the run makes its last character optional or repeated.
  if (end < pattern.size() && std::strchr("?*+{", pattern[end])) end = lastStart;
  // Alternatives anywhere may match without the run.
  if (pattern.find('|') != std::string_view::npos || end < 3) return {};
  return std::string(pattern.substr(0, end));
}

bool TRegexFunction::Calculate(std::string_view pattern, std::string_view text) {
  if (!FSearchRegex || pattern != FSearchPattern) {
    // Page texts may break lines with CR LF; "$" must match before those breaks too.
    auto compiled = std::make_unique<Regex>("(*ANYCRLF)" + std::string(pattern), kRegexMultiline);
    FMatch = std::make_unique<RegexMatch>(*compiled);
    FSearchRegex = std::move(compiled);
    FSearchPattern = pattern;
    FRequired = RequiredLiteral(pattern, FRequiredMatchCase);
  }
  if (!FRequired.empty() && !ContainsLiteral(text, FRequired, FRequiredMatchCase)) return false;
  return FSearchRegex->search(text, *FMatch);
}

}  // namespace brisko
