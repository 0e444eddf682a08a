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
    {"missing closing parenthesis",
     {"Main.Message.SearchPattern.MissingParenthesis", "閉じかっこがありません"}},
    {"unmatched closing parenthesis",
     {"Main.Message.SearchPattern.UnmatchedParenthesis", "対応する開きかっこのない閉じかっこがあります"}},
    {"missing terminating ] for character class",
     {"Main.Message.SearchPattern.MissingBracket", "文字クラスを閉じる ] がありません"}},
    {"quantifier does not follow a repeatable item",
     {"Main.Message.SearchPattern.NothingToRepeat", "繰り返しの記号の前に繰り返す文字がありません"}},
    {"\\ at end of pattern",
     {"Main.Message.SearchPattern.TrailingBackslash", "パターンが \\ で終わっています"}},
    {"range out of order in character class",
     {"Main.Message.SearchPattern.RangeOutOfOrder", "文字クラスの範囲の順序が逆です"}},
};

}  // namespace

std::string SearchPatternMessage(std::string_view reason) {
  std::string words(reason);
  for (const TReason& known : kReasons) {
    if (reason == known.Library) words = GetCaption(known.Text.Key, known.Text.Text);
  }
  return FormatCaption(GetCaption(kSearchPatternInvalid.Key, kSearchPatternInvalid.Text), words);
}

}  // namespace brisko
