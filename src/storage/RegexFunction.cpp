#include "storage/RegexFunction.h"

namespace brisko {

bool TRegexFunction::Calculate(std::string_view pattern, std::string_view text) {
  if (!FSearchRegex || pattern != FSearchPattern) {
    // Page texts may break lines with CR LF; "$" must match before those breaks too.
    auto compiled = std::make_unique<Regex>("(*ANYCRLF)" + std::string(pattern), kRegexMultiline);
    FMatch = std::make_unique<RegexMatch>(*compiled);
    FSearchRegex = std::move(compiled);
    FSearchPattern = pattern;
  }
  return FSearchRegex->search(text, *FMatch);
}

}  // namespace brisko
