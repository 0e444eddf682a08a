#pragma once

#include <memory>
#include <string>

#include "util/Regex.h"

namespace brisko {

// State of the SQL function REGEX(pattern, text): the last pattern that compiled, kept so that a
// query compiles its pattern once rather than once per row, and so do later queries with it.
class TRegexFunction {
 public:
  // Whether `pattern` (multi-line: "^" and "$" also match at LF, CR and CR LF) matches somewhere in
  // `text`. A pattern that does not compile raises ERegexError and the last good one is kept.
  bool Calculate(const std::string& pattern, const std::string& text);

  const std::string& SearchPattern() const { return FSearchPattern; }

 private:
  std::string FSearchPattern;
  std::unique_ptr<Regex> FSearchRegex;
};

}  // namespace brisko
