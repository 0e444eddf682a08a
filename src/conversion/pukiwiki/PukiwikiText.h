#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Small text operations shared by the parts of the PukiWiki-style converter.
namespace brisko::pukiwiki {

// Blanks here are every byte up to the space, as the notation's trimming has always treated
// control characters.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
std::string_view Trim(std::string_view text);

// Inline: the parsers test short literal prefixes on every line.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
bool IsNameChar(char c);  // ASCII letter, digit or "_"

// This notation escapes "&", "<" and ">" only; double quotes stay as they are.
std::string EscapeText(std::string_view text);

// Appends EscapeText of the text without the blanks and tabs at the end of each of its lines.
void AppendEscapedWithoutTrailingBlanks(std::string& out, std::string_view text);

// Appends a line to a block's source text the way JoinLines joins them, without copying the
// text gathered so far (a long paragraph grows one line at a time).
void AppendLine(std::string& text, std::string_view line);

// How often `ch` repeats from `position` on, counting no further than `limit`. Inline: the
// inline scan counts the marks at every emphasis mark.
inline std::size_t CappedRunLength(std::string_view text, char ch, std::size_t position, std::size_t limit) {
  std::size_t count = 0;
  while (count < limit && position + count < text.size() && text[position + count] == ch) ++count;
  return count;
}
// Whether a run of that many emphasis marks can open an element (two, three or five).
inline bool IsEmphasisRun(std::size_t count) { return count == 2 || count == 3 || count == 5; }

// Finds `needle` at or after a position, remembering the last answer. Scanners ask with
// growing positions, so a text full of openers without a closer is searched once, not once
// per opener.
class TForwardFinder {
 public:
  TForwardFinder(std::string_view text, std::string_view needle) : FText(text), FNeedle(needle) {}
  // Position of the first occurrence at or after `from`, or npos.
  std::size_t Find(std::size_t from);

 private:
  std::string_view FText;
  std::string_view FNeedle;
  bool FKnown = false;
  std::size_t FFrom = 0;
  std::size_t FFound = std::string_view::npos;
};

}  // namespace brisko::pukiwiki
