#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

class Regex;

// One match in a text: byte offsets, and for a pattern the spans of its groups (npos when a group
// took no part).
struct TMatchSpan {
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::vector<std::pair<std::size_t, std::size_t>> Groups;
};

// A line of a text holding matches: where the shown piece starts, the piece (without its line
// break), and the matches in it as offsets into the piece.
struct TMatchLine {
  int Line = 0;                // 0-based
  std::size_t TextOffset = 0;  // of the piece in the whole text
  std::string Text;
  std::vector<std::pair<std::size_t, std::size_t>> Marks;  // begin, end inside Text
};

// A search word found as page search finds it: literally (ASCII letters in any case unless
// `matchCase`, as LIKE compares), or as a multi-line PCRE pattern where CR, LF and CR LF end lines.
class TTextPattern {
 public:
  // A pattern that does not compile raises ERegexError.
  TTextPattern(std::string word, bool useRegex, bool matchCase);
  ~TTextPattern();
  TTextPattern(TTextPattern&&) noexcept;
  TTextPattern& operator=(TTextPattern&&) noexcept;

  // Every match in order, none overlapping; an empty match is counted once per position.
  std::vector<TMatchSpan> FindAll(std::string_view text) const;
  std::size_t Count(std::string_view text) const { return FindAll(text).size(); }
  bool UseRegex() const { return FUseRegex; }
  const std::string& Word() const { return FWord; }
  // The replacement text of one match: literal as it is; for a pattern "$1", "${1}", "${name}" name
  // groups and "$$" is a dollar sign, anything else after "$" raises ERegexError.
  std::string Expand(std::string_view text, const TMatchSpan& match, std::string_view replacement) const;
  // Checks a replacement once, before any page is changed (ERegexError).
  void CheckReplacement(std::string_view replacement) const;

 private:
  std::string FWord;
  bool FUseRegex = false;
  bool FMatchCase = false;
  std::string FFolded;  // the word with ASCII letters lowered, for any case
  std::unique_ptr<Regex> FRegex;
};

// Up to `most` lines holding the matches (in order; a line with several matches once). A line
// longer than `width` bytes is cut around its first match at character boundaries.
std::vector<TMatchLine> MatchLines(std::string_view text, const std::vector<TMatchSpan>& matches,
                                   std::size_t most = 3, std::size_t width = 240);

}  // namespace brisko
