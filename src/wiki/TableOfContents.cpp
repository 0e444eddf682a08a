/*
 * Turns a page's headings into indented contents lines and finds the one that belongs to a caret
 * position.
 */
#include "wiki/TableOfContents.h"

#include <algorithm>

namespace brisko {

std::vector<std::string> TocLines(const std::vector<THeaderItem>& headings, TNotation notation) {
  const int baseLevel = notation == TNotation::Pukiwiki ? 2 : 1;
  std::vector<std::string> lines;
  lines.reserve(headings.size());
  for (const THeaderItem& heading : headings) {
    // With base level 2, level 3 gives 9 - 6 = 3 blanks. Level 1 would give -3, which must not
    // reach the unsigned cast.
    const int indent = std::max(0, heading.Level * 3 - baseLevel * 3);
    lines.push_back(std::string(static_cast<std::size_t>(indent), ' ') + heading.Caption);
  }
  return lines;
}

int TocIndexForCaret(const std::vector<THeaderItem>& headings, int caretLine) {
  if (headings.empty()) return -1;
  int selected = 0;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (headings[i].Line <= caretLine - 1) selected = static_cast<int>(i);
  }
  return selected;
}

}  // namespace brisko
