#pragma once

#include <vector>

#include "conversion/Header.h"

namespace brisko {

// The fold information of one line: how deep it lies among the heading sections, and
// whether a section starts on it.
struct TFoldLine {
  int Depth = 0;
  bool Header = false;

  bool operator==(const TFoldLine&) const = default;
};

// A foldable section, 1-based and inclusive.
struct TFoldRange {
  int First = 0;
  int Last = 0;

  bool operator==(const TFoldRange&) const = default;
};

// Fold information for every line of a text of `lineCount` lines from its headings (in text
// order, 0-based lines): each heading's section runs to the line before the next heading of
// the same or a higher level (a smaller or equal level number), or to the last line.
std::vector<TFoldLine> ComputeFoldLines(const std::vector<THeaderItem>& headings, int lineCount);

// The sections the fold information describes: a header line's range covers the lines after
// it that lie deeper than it.
std::vector<TFoldRange> FoldRangesOf(const std::vector<TFoldLine>& lines);

}  // namespace brisko
