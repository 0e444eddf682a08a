#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

enum class TDiffOp { Equal, Delete, Insert };

// One line of a line diff. `OldLine`/`NewLine` count from 0; -1 where the line is not on that side.
struct TDiffLine {
  TDiffOp Op;
  std::string Text;  // without its line break
  int OldLine;
  int NewLine;
};

// A run of text of a word diff.
struct TDiffSpan {
  TDiffOp Op;
  std::string Text;
};

struct TDiffStats {
  int Added = 0;
  int Removed = 0;
  int Changed() const { return Added + Removed; }
};

// Line differences from `before` to `after`, shortest edit first; lines end at LF, CR LF or CR.
// Beyond a few thousand differing lines the middle is shown as removed and re-added at once, so
// two unrelated large texts cost time in proportion to their size.
std::vector<TDiffLine> DiffLines(std::string_view before, std::string_view after);
// Word differences: words are runs of ASCII letters, digits and '_', runs of white space, and every
// other character on its own (so text without spaces is compared character by character).
std::vector<TDiffSpan> DiffWords(std::string_view before, std::string_view after);
// Lines added and removed, as DiffLines counts them.
TDiffStats CountLineChanges(std::string_view before, std::string_view after);

}  // namespace brisko
