#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "conversion/markdown/BlockLines.h"

// Collecting the lines of a list and cutting them into item texts.
namespace brisko::markdown {

struct TListLines {
  std::vector<TBlockLine> Lines;  // expanded; blank and space lines as empty lines
  std::size_t Next = 0;           // index of the first line the list did not take
};

// Collects the list that starts with `firstLine` (the expanded, possibly merged line at
// `start`); the following lines come from `lines`.
TListLines CollectListLines(TLevelLines& lines, std::size_t start, std::string_view firstLine, bool ordered);

struct TListItems {
  std::vector<std::string_view> Lines;  // the lines of all items, one item after the other
  std::vector<TBlockLines> Items;       // ranges of `Lines`
  bool Loose = false;
};
// The items' lines are views into the collected lines.
TListItems BuildListItems(const std::vector<TBlockLine>& collected, bool ordered);

}  // namespace brisko::markdown
