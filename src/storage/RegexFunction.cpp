#include "storage/RegexFunction.h"

namespace brisko {

bool TRegexFunction::Calculate(const std::string& pattern, const std::string& text) {
  if (!FSearchRegex || pattern != FSearchPattern) {
    // Page texts may break lines with CR LF; "$" must match before those breaks too.
    auto compiled = std::make_unique<Regex>("(*ANYCRLF)" + pattern, kRegexMultiline);
    FSearchRegex = std::move(compiled);
    FSearchPattern = pattern;
  }
  return FSearchRegex->matches(text);
}

}  // namespace brisko
