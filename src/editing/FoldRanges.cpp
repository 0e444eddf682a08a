#include "editing/FoldRanges.h"

#include <algorithm>

namespace brisko {

std::vector<TFoldLine> ComputeFoldLines(const std::vector<THeaderItem>& headings, int lineCount) {
  std::vector<TFoldLine> lines(static_cast<std::size_t>(std::max(lineCount, 0)));
  std::vector<int> open;  // levels of the sections around the current line, outermost first
  int line = 0;
  for (const THeaderItem& heading : headings) {
    if (heading.Line < line || heading.Line >= lineCount) continue;
    for (; line < heading.Line; ++line)
      lines[static_cast<std::size_t>(line)].Depth = static_cast<int>(open.size());
    while (!open.empty() && open.back() >= heading.Level) open.pop_back();
    lines[static_cast<std::size_t>(line)] = {static_cast<int>(open.size()), true};
    open.push_back(heading.Level);
    ++line;
  }
  for (; line < lineCount; ++line)
    lines[static_cast<std::size_t>(line)].Depth = static_cast<int>(open.size());
  return lines;
}

std::vector<TFoldRange> FoldRangesOf(const std::vector<TFoldLine>& lines) {
  std::vector<TFoldRange> ranges;
  const int count = static_cast<int>(lines.size());
  for (int first = 0; first < count; ++first) {
    if (!lines[static_cast<std::size_t>(first)].Header) continue;
    int last = first;
    while (last + 1 < count &&
           lines[static_cast<std::size_t>(last + 1)].Depth > lines[static_cast<std::size_t>(first)].Depth) {
      ++last;
    }
    ranges.push_back({first + 1, last + 1});
  }
  return ranges;
}

}  // namespace brisko
