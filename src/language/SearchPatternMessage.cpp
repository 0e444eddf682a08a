#include "language/SearchPatternMessage.h"

#include "language/Caption.h"
#include "language/MessageTexts.h"

namespace brisko {

namespace {

struct TReason {
  std::string_view Library;  // PCRE2's own words
  TCaptionText Text;
};

// The mistakes people make while typing a pattern; rarer ones keep the library's words.
constexpr TReason kReasons[] = {
    {"missing closing parenthesis", {captions::MainMessageSearchPatternMissingParenthesis}},
    {"unmatched closing parenthesis", {captions::MainMessageSearchPatternUnmatchedParenthesis}},
    {"missing terminating ] for character class", {captions::MainMessageSearchPatternMissingBracket}},
    {"quantifier does not follow a repeatable item", {captions::MainMessageSearchPatternNothingToRepeat}},
    {"\\ at end of pattern", {captions::MainMessageSearchPatternTrailingBackslash}},
    {"range out of order in character class", {captions::MainMessageSearchPatternRangeOutOfOrder}},
};

}  // namespace

std::string SearchPatternMessage(std::string_view reason) {
  std::string words(reason);
  for (const TReason& known : kReasons) {
    if (reason == known.Library) words = GetCaption(known.Text);
  }
  return FormatCaption(GetCaption(kSearchPatternInvalid), words);
}

}  // namespace brisko
