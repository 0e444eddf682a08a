/*
 * Matches raw HTML tags, autolink contents and bare URLs with hand-written scans. MatchRawHtml
 * chooses by the character after "<": comments, CDATA, declarations and processing instructions
 * only need their closing string, which EndAt looks up through TInlineText, while open and closing
 * tags are scanned character by character. Zero can stand for "no match" because a match always
 * ends after its first character.
 */
#include "conversion/markdown/RawHtml.h"

#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/MarkdownText.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsAttributeNameStart(char c) { return IsAsciiLetter(c) || c == '_' || c == ':'; }
bool IsAttributeNameChar(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '.' || c == ':' || c == '-';
}
bool IsUnquotedValueChar(char c) {
  return !IsTagWhite(c) && c != '"' && c != '\'' && c != '=' && c != '<' && c != '>' && c != '`';
}

std::size_t SkipTagWhite(std::string_view text, std::size_t pos, std::size_t end) {
  while (pos < end && IsTagWhite(text[pos])) ++pos;
  return pos;
}

// Position after an attribute value starting at `pos`, or npos.
std::size_t MatchAttributeValue(std::string_view text, std::size_t pos, std::size_t end) {
  if (pos >= end) return npos;
  char c = text[pos];
  if (c == '"' || c == '\'') {
    // The search is not bounded by `end`, so a closing quote found at or beyond it has to be
    // turned down afterwards.
    std::size_t close = text.find(c, pos + 1);
    return close == npos || close >= end ? npos : close + 1;
  }
  std::size_t i = pos;
  while (i < end && IsUnquotedValueChar(text[i])) ++i;
  // An unquoted value needs at least one character, so "<a b=>" is not a tag.
  return i == pos ? npos : i;
}

// Expects "<" at `pos` and returns the index of the closing ">". `i` moves forward only over
// complete attributes.
std::size_t MatchOpenTag(std::string_view text, std::size_t pos, std::size_t end) {
  std::size_t nameLength = TagNameLength(text.substr(0, end), pos + 1);
  if (nameLength == 0) return 0;
  std::size_t i = pos + 1 + nameLength;
  for (;;) {
    std::size_t afterWhite = SkipTagWhite(text, i, end);
    // An attribute must be set off by white space. In <a b="1"c> the loop stops at "c", and as
    // that is not the end of a tag, the whole match fails.
    if (afterWhite == i || afterWhite >= end || !IsAttributeNameStart(text[afterWhite])) break;
    std::size_t j = afterWhite + 1;
    while (j < end && IsAttributeNameChar(text[j])) ++j;
    // The white space before "=" is only looked past. Without an "=", `i` goes back to the end of
    // the name, so that in "<a b c>" the blank before "c" is still there to separate the next
    // attribute.
    std::size_t beforeEquals = SkipTagWhite(text, j, end);
    if (beforeEquals < end && text[beforeEquals] == '=') {
      std::size_t valueEnd = MatchAttributeValue(text, SkipTagWhite(text, beforeEquals + 1, end), end);
      if (valueEnd == npos) return 0;
      j = valueEnd;
    }
    i = j;
  }
  i = SkipTagWhite(text, i, end);
  if (i < end && text[i] == '>') return i;
  // The slash of a self-closing tag must stand directly before ">".
  if (i + 1 < end && text[i] == '/' && text[i + 1] == '>') return i + 1;
  return 0;
}

std::size_t MatchClosingTag(std::string_view text, std::size_t pos, std::size_t end) {
  std::size_t nameLength = TagNameLength(text.substr(0, end), pos + 2);
  if (nameLength == 0) return 0;
  // Only white space may follow the name, so a closing tag with attributes does not match.
  std::size_t i = SkipTagWhite(text, pos + 2 + nameLength, end);
  return i < end && text[i] == '>' ? i : 0;
}

// The ">" of the first `needle` found from `from`, when it lies before `end`.
std::size_t EndAt(TInlineText& text, std::string_view needle, std::size_t from, std::size_t end) {
  std::size_t found = text.Find(needle, from);
  // The whole needle must fit before `end`. A "-->" found at 10 needs `end` to be at least 13 and
  // gives 12, the index of its ">".
  if (found == npos || found + needle.size() > end) return 0;
  return found + needle.size() - 1;
}

bool IsEmailLocalChar(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != npos;
}

}  // namespace

std::size_t TagNameLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || !IsAsciiLetter(text[pos])) return 0;
  std::size_t i = pos + 1;
  while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '-')) ++i;
  return i - pos;
}

std::size_t MatchRawHtml(TInlineText& text, std::size_t pos, std::size_t end) {
  std::string_view s = text.Text();
  // With `end` clamped to the text, the index checks below need to compare against `end` alone.
  if (end > s.size()) end = s.size();
  if (pos + 1 >= end || s[pos] != '<') return 0;
  char next = s[pos + 1];
  if (next == '!') {
    // The search starts after the opening dashes, so those of "<!-->" cannot also close the
    // comment. The prefix may reach past `end`, but EndAt then finds no needle that fits.
    if (s.substr(pos, 4) == "<!--") return EndAt(text, "-->", pos + 4, end);
    if (s.substr(pos, 9) == "<![CDATA[") return EndAt(text, "]]>", pos + 9, end);
    // Only a capital letter opens a declaration: "<!DOCTYPE html>" matches, "<!doctype html>" does
    // not.
    if (pos + 2 < end && s[pos + 2] >= 'A' && s[pos + 2] <= 'Z') return EndAt(text, ">", pos + 3, end);
    return 0;
  }
  if (next == '?') return EndAt(text, "?>", pos + 2, end);
  if (next == '/') return MatchClosingTag(s, pos, end);
  return MatchOpenTag(s, pos, end);
}

bool IsAbsoluteUri(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return false;
  std::size_t i = 1;
  while (i < text.size() && (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '+' ||
                             text[i] == '.' || text[i] == '-')) {
    ++i;
  }
  // `i` is the length of the scheme here. The minimum of two keeps a drive letter such as "c:"
  // from reading as a URI.
  if (i < 2 || i > 32 || i >= text.size() || text[i] != ':') return false;
  for (++i; i < text.size(); ++i) {
    // As unsigned, the bytes of non-ASCII characters lie above 0x20 and are not mistaken for
    // control characters.
    auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == '<' || c == '>') return false;
  }
  return true;
}

std::size_t BareUrlEnd(std::string_view text, std::size_t pos, std::size_t end) {
  // Yields a zero character past `end`, so the comparisons below need no bounds checks. Setting
  // bit 0x20 folds capitals to lower case.
  auto lower = [&](std::size_t i) { return i < end ? static_cast<char>(text[i] | 0x20) : '\0'; };
  if (lower(pos) != 'h' || lower(pos + 1) != 't' || lower(pos + 2) != 't' || lower(pos + 3) != 'p') return 0;
  std::size_t i = pos + 4;
  if (lower(i) == 's') ++i;
  // The matches so far prove that `i` is at most `end`, so substr cannot start beyond the text as
  // long as `end` lies within it.
  if (text.substr(i, 3) != "://" || i + 3 > end) return 0;
  for (i += 3; i < end; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == '<' || c == '>') break;
  }
  return i;
}

bool IsEmailAddress(std::string_view text) {
  // Scanned from the front so that text that cannot be an address is rejected at once.
  std::size_t at = 0;
  while (at < text.size() && IsEmailLocalChar(text[at])) ++at;
  if (at == 0 || at >= text.size() || text[at] != '@') return false;
  // Labels of 1 to 63 letters, digits or hyphens, neither starting nor ending with a hyphen.
  std::size_t i = at + 1;
  for (;;) {
    std::size_t start = i;
    // Letting the scan take a 64th character is what shows a label to be too long, without reading
    // the rest of it.
    while (i < text.size() && i - start <= 63 &&
           (IsAsciiLetter(text[i]) || IsAsciiDigit(text[i]) || text[i] == '-')) {
      ++i;
    }
    std::size_t length = i - start;
    if (length == 0 || length > 63 || text[start] == '-' || text[i - 1] == '-') return false;
    // Success is possible only right after a valid label: "a@b" passes, while "a@b." goes round
    // once more, finds an empty label and fails.
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    ++i;
  }
}

}  // namespace brisko::markdown
