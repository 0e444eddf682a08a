#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Collecting the lines of a list and cutting them into item texts.
namespace brisko::markdown {

struct TListLines {
  std::vector<std::string> Lines;  // tab-expanded; blank and space lines as empty lines
  std::size_t Next = 0;            // index of the first line the list did not take
};

// Collects the list that starts with `firstLine` (the expanded, possibly merged line at
// `start`); the following lines come from `lines`.
TListLines CollectListLines(const std::vector<std::string_view>& lines, std::size_t start,
                            const std::string& firstLine, bool ordered);

struct TListItems {
  std::vector<std::string> Texts;
  bool Loose = false;
};
TListItems BuildListItems(const std::vector<std::string>& collected, bool ordered);

}  // namespace brisko::markdown
