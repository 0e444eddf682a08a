#include "conversion/pukiwiki/TableCellDecoration.h"

#include "conversion/pukiwiki/PukiwikiText.h"
#include "util/Regex.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

// One prefix at the start; the rest of the cell after its colon is the new text. Matching only
// the prefix, on the rest of the text, keeps a cell of many chained prefixes linear.
const Regex& PrefixRegex() {
  static const Regex regex(
      R"(^(LEFT|CENTER|RIGHT|COLOR\(#?[A-Za-z0-9]+\)|BGCOLOR\(#?[A-Za-z0-9]+\)|SIZE\([0-9]+\)|BOLD):)");
  return regex;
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
  const Regex& regex = PrefixRegex();
  RegexMatch match(regex);
  std::size_t position = 0;
  while (regex.search(cellText.substr(position), match)) {
    std::string_view word = match.str(1);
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
    position += match.end();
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
  return style.empty() ? style : style.substr(1);
}

}  // namespace brisko
