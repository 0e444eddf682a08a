#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace brisko {

// The lines of a source text (split as SplitLines splits them), found as far as they are asked
// for and forgotten once the reader has passed them: a large page never holds the views of all
// of its lines at once. Indexes count from the first line of the text.
class TPukiwikiLines {
 public:
  explicit TPukiwikiLines(std::string_view text) : FText(text) {}

  // Whether the text has a line `index` (it must not lie before the forgotten ones).
  bool Has(std::size_t index) {
    while (index - FFirst >= FLines.size()) {
      if (!SplitMore()) return false;
    }
    return true;
  }
  // Line `index`, which Has confirmed.
  std::string_view operator[](std::size_t index) const { return FLines[index - FFirst]; }
  // Lines before `index` are not asked for again.
  void Forget(std::size_t index);

 private:
  bool SplitMore();

  std::string_view FText;
  std::size_t FNext = 0;   // where the first line not yet split begins
  std::size_t FFirst = 0;  // index of FLines.front()
  std::vector<std::string_view> FLines;
};

}  // namespace brisko
