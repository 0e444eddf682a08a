#include "conversion/pukiwiki/TableCellDecoration.h"

#include "conversion/pukiwiki/PukiwikiText.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of "(...)" at the start of `text`: "#" (when allowed) and at least one character
// that `allowed` takes, or 0.
template <class Allowed>
std::size_t Parenthesised(std::string_view text, bool hash, Allowed allowed) {
  if (text.empty() || text.front() != '(') return 0;
  std::size_t i = 1;
  if (hash && i < text.size() && text[i] == '#') ++i;
  const std::size_t first = i;
  while (i < text.size() && allowed(text[i])) ++i;
  if (i == first || i >= text.size() || text[i] != ')') return 0;
  return i + 1;
}

// The word of the one prefix at the start of `text` (LEFT, CENTER, RIGHT, COLOR(#?alnum),
// BGCOLOR(#?alnum), SIZE(digits) or BOLD, followed by a colon), or an empty view. Only the
// prefix is read, on the rest of the text each time, so a cell of many chained prefixes stays
// linear.
std::string_view PrefixWord(std::string_view text) {
  std::size_t length = 0;
  for (std::string_view word : {"LEFT", "CENTER", "RIGHT", "BOLD"}) {
    if (pukiwiki::StartsWith(text, word)) length = word.size();
  }
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (length == 0 && pukiwiki::StartsWith(text, "COLOR")) {
    if (std::size_t inside = Parenthesised(text.substr(5), true, IsAsciiAlnum)) length = 5 + inside;
  } else if (length == 0 && pukiwiki::StartsWith(text, "BGCOLOR")) {
    if (std::size_t inside = Parenthesised(text.substr(7), true, IsAsciiAlnum)) length = 7 + inside;
  } else if (length == 0 && pukiwiki::StartsWith(text, "SIZE")) {
    if (std::size_t inside = Parenthesised(text.substr(4), false, isDigit)) length = 4 + inside;
  }
  if (length == 0 || length >= text.size() || text[length] != ':') return {};
  return text.substr(0, length);
}

std::string_view InsideParentheses(std::string_view word) {
  std::size_t open = word.find('(');
  return word.substr(open + 1, word.size() - open - 2);
}

void AppendDeclaration(std::string& style, const char* property, const std::string& value, const char* unit) {
  if (value.empty()) return;
  style += ' ';
  style += property;
  style += ':';
  style += value;
  style += unit;
  style += ';';
}

}  // namespace

void TTableCellDecoration::SetCellText(std::string_view cellText) {
  FAlign.clear();
  FBackgroundColor.clear();
  FColor.clear();
  FFontSize.clear();
  FFontWeight.clear();
  ReadPrefixes(cellText);
}

void TTableCellDecoration::SetCellTextToOverride(std::string_view cellText) { ReadPrefixes(cellText); }

void TTableCellDecoration::ReadPrefixes(std::string_view cellText) {
  FCellText = cellText;
  std::size_t position = 0;
  for (std::string_view word = PrefixWord(cellText); !word.empty();
       word = PrefixWord(cellText.substr(position))) {
    if (word == "LEFT" || word == "CENTER" || word == "RIGHT") {
      FAlign = unicode::asciiLower(word);
    } else if (pukiwiki::StartsWith(word, "BGCOLOR")) {
      FBackgroundColor = InsideParentheses(word);
    } else if (pukiwiki::StartsWith(word, "COLOR")) {
      FColor = InsideParentheses(word);
    } else if (pukiwiki::StartsWith(word, "SIZE")) {
      FFontSize = InsideParentheses(word);
    } else {
      FFontWeight = "bold";
    }
    position += word.size() + 1;
  }
  FText = cellText.substr(position);
}

std::string TTableCellDecoration::Style() const {
  std::string style;
  AppendDeclaration(style, "background-color", FBackgroundColor, "");
  AppendDeclaration(style, "color", FColor, "");
  AppendDeclaration(style, "font-size", FFontSize, "px");
  AppendDeclaration(style, "font-weight", FFontWeight, "");
  AppendDeclaration(style, "text-align", FAlign, "");
  if (!style.empty()) style.erase(0, 1);
  return style;
}

}  // namespace brisko
