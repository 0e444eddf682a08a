#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "util/Regex.h"

namespace brisko {

// A highlighter pattern, compiled once, with its own reusable match data.
class TTokenPattern {
 public:
  explicit TTokenPattern(std::string_view pattern) : FRegex(pattern), FMatch(FRegex) {}
  // A match starting exactly at `pos`.
  bool At(std::string_view line, std::size_t pos) { return FRegex.matchAt(line, pos, FMatch); }
  // A match anywhere in the line.
  bool In(std::string_view line) { return FRegex.search(line, FMatch); }
  std::size_t Length(int group = 0) const { return FMatch.length(group); }
  std::size_t Begin(int group = 0) const { return FMatch.begin(group); }
  bool Matched(int group) const { return FMatch.matched(group); }

 private:
  Regex FRegex;
  RegexMatch FMatch;
};

// One coloured run of a line: byte offset and byte length (the editor styles UTF-8 bytes).
struct THighlightToken {
  std::uint32_t Start = 0;
  std::uint32_t Length = 0;
  std::uint8_t Kind = 0;

  bool operator==(const THighlightToken&) const = default;
};

using THighlightTokens = std::vector<THighlightToken>;

// Appends a run, joining it to the previous one when both have the same kind and touch.
void AddToken(THighlightTokens& tokens, std::size_t start, std::size_t length, std::uint8_t kind);

// Byte length of the UTF-8 character at `pos` (1 for a stray byte).
std::size_t CharLengthAt(std::string_view line, std::size_t pos);

// What a rule took at a position: nothing (length 0) or a run of one kind.
struct TTokenStep {
  std::size_t Length = 0;
  std::uint8_t Kind = 0;
};

// The scanning frame shared by the highlighters: `next` is asked at every position; when it
// takes nothing, one character of kind 0 is the token.
template <class Next>
void ScanLine(std::string_view line, THighlightTokens& tokens, Next&& next) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    TTokenStep step = next(pos);
    if (step.Length == 0) step = {CharLengthAt(line, pos), 0};
    if (pos + step.Length > line.size()) step.Length = line.size() - pos;
    AddToken(tokens, pos, step.Length, step.Kind);
    pos += step.Length;
  }
}

// Where a closing text last occurs in a line. A lazy pattern that looks for its closer would
// otherwise scan the rest of the line from every opener of a line that has none.
class TCloserHorizon {
 public:
  TCloserHorizon(std::string_view line, std::string_view closer) : FLast(line.rfind(closer)) {}
  // Whether the closer occurs at or after `from`.
  bool After(std::size_t from) const { return FLast != std::string_view::npos && FLast >= from; }

 private:
  std::size_t FLast;
};

// Length of the web address ("http://" or "https://", lower case) starting exactly at `pos`, or 0.
std::size_t WebAddressAt(std::string_view line, std::size_t pos);

}  // namespace brisko
