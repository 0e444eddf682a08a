#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "util/Regex.h"

namespace brisko {

// State of the SQL function REGEX(pattern, text): the last pattern that compiled, kept so that a
// query compiles its pattern once rather than once per row, and so do later queries with it.
class TRegexFunction {
 public:
  // Whether `pattern` (multi-line: "^" and "$" also match at LF, CR and CR LF) matches somewhere in
  // `text`. A pattern that does not compile raises ERegexError and the last good one is kept.
  bool Calculate(std::string_view pattern, std::string_view text);

  const std::string& SearchPattern() const { return FSearchPattern; }

 private:
  std::string FSearchPattern;
  std::unique_ptr<Regex> FSearchRegex;
  // Reused by every row: a query over many pages would otherwise allocate one per row.
  std::unique_ptr<RegexMatch> FMatch;
  // Bytes every match contains, found far faster than the pattern is tried: a text without them is
  // passed over. Empty when the pattern gives none.
  std::string FRequired;
  bool FRequiredMatchCase = true;
};

// The longest run of plain characters at the start of `pattern` (after "(?i)" and "^") that every
// match contains, and whether their case counts; empty when there is none worth testing first.
std::string RequiredLiteral(std::string_view pattern, bool& matchCase);

}  // namespace brisko
