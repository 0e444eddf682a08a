/*
 * Checks the two steps from headings to foldable sections. ComputeFoldLines gives each line a
 * depth and a heading mark, and FoldRangesOf turns that list into ranges of first and last line,
 * both counted from 1 and inclusive.
 */
#include <gtest/gtest.h>

#include "editing/FoldRanges.h"

using namespace brisko;

namespace {

// Headings as (level, 1-based line).
std::vector<THeaderItem> Headings(std::initializer_list<std::pair<int, int>> items) {
  std::vector<THeaderItem> headings;
  for (const auto& [level, line] : items) headings.push_back({"h", "h", level, line - 1});
  return headings;
}

}  // namespace

TEST(FoldRanges, SectionsRunToTheNextHeadingOfTheSameOrHigherLevel) {
  struct TCase {
    const char* Name;
    std::vector<THeaderItem> Headings;
    int LineCount;
    std::vector<TFoldRange> Expected;
  };
  const TCase cases[] = {
      {"levels 1, 2, 2, 1 in ten lines",
       Headings({{1, 1}, {2, 3}, {2, 6}, {1, 9}}),
       10,
       {{1, 8}, {3, 5}, {6, 8}, {9, 10}}},
      {"a level-2 heading before the first level-1 heading", Headings({{2, 1}, {1, 3}}), 4, {{1, 2}, {3, 4}}},
      {"text before the first heading folds nowhere", Headings({{1, 3}}), 5, {{3, 5}}},
      {"deeper levels close together",
       Headings({{1, 1}, {2, 2}, {3, 3}, {1, 5}}),
       6,
       {{1, 4}, {2, 4}, {3, 4}, {5, 6}}},
      {"a heading on the last line", Headings({{1, 1}, {1, 3}}), 3, {{1, 2}, {3, 3}}},
      {"no headings", {}, 4, {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FoldRangesOf(ComputeFoldLines(c.Headings, c.LineCount)), c.Expected) << c.Name;
  }
}

TEST(FoldRanges, DepthOfEveryLine) {
  const std::vector<TFoldLine> expected = {{0, true}, {1, false}, {1, true},  {2, false}, {2, false},
                                           {1, true}, {2, false}, {2, false}, {0, true},  {1, false}};
  EXPECT_EQ(ComputeFoldLines(Headings({{1, 1}, {2, 3}, {2, 6}, {1, 9}}), 10), expected);
}

TEST(FoldRanges, HeadingsOutsideTheTextAreIgnored) {
  std::vector<THeaderItem> headings = Headings({{1, 2}, {1, 2}, {1, 40}});
  EXPECT_EQ(FoldRangesOf(ComputeFoldLines(headings, 3)), (std::vector<TFoldRange>{{2, 3}}));
}
