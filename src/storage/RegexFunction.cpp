#include "storage/RegexFunction.h"

namespace brisko {

bool TRegexFunction::Calculate(const std::string& pattern, const std::string& text) {
  if (!FSearchRegex || pattern != FSearchPattern) {
    auto compiled = std::make_unique<Regex>(pattern, kRegexMultiline);
    FSearchRegex = std::move(compiled);
    FSearchPattern = pattern;
  }
  return FSearchRegex->matches(text);
}

}  // namespace brisko
