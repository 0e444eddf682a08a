#include <gtest/gtest.h>

#include "wiki/LineMerge.h"

namespace brisko {
namespace {

TEST(LineMergeTest, Cases) {
  struct Case {
    const char* name;
    const char* base;
    const char* ours;
    const char* theirs;
    const char* merged;  // nullptr: overlap
  };
  const Case cases[] = {
      {"nothing changed", "a\nb\n", "a\nb\n", "a\nb\n", "a\nb\n"},
      {"ours only", "a\nb\n", "a\nB\n", "a\nb\n", "a\nB\n"},
      {"theirs only", "a\nb\n", "a\nb\n", "A\nb\n", "A\nb\n"},
      {"both the same change", "a\nb\nc\n", "a\nX\nc\n", "a\nX\nc\n", "a\nX\nc\n"},
      {"apart", "1\n2\n3\n4\n5\n", "1\nA\n3\n4\n5\n", "1\n2\n3\n4\nB\n", "1\nA\n3\n4\nB\n"},
      {"insert and delete apart", "1\n2\n3\n4\n5\n", "0\n1\n2\n3\n4\n5\n", "1\n2\n3\n5\n", "0\n1\n2\n3\n5\n"},
      {"appended on both at the end", "a\n", "a\nours\n", "a\ntheirs\n", nullptr},
      {"same line changed differently", "a\nb\nc\n", "a\nX\nc\n", "a\nY\nc\n", nullptr},
      {"neighbouring lines overlap", "a\nb\nc\nd\n", "a\nB\nc\nd\n", "a\nb\nC\nd\n", nullptr},
      {"one deletes a line the other changes", "a\nb\nc\n", "a\nc\n", "a\nB\nc\n", nullptr},
      {"no final break kept", "a\nb\nc", "A\nb\nc", "a\nb\nC", "A\nb\nC"},
      {"only a break added is a change", "a\nb\nc", "a\nb\nc\n", "A\nb\nc", "A\nb\nc\n"},
      {"CR LF lines", "a\r\nb\r\nc\r\nd\r\n", "A\r\nb\r\nc\r\nd\r\n", "a\r\nb\r\nc\r\nD\r\n",
       "A\r\nb\r\nc\r\nD\r\n"},
      {"empty base, both write", "", "x\n", "y\n", nullptr},
      {"empty base, one writes", "", "", "y\n", "y\n"},
      {"repeated lines", "x\nx\nx\nx\n", "x\nA\nx\nx\nx\n", "x\nx\nx\nx\nB\n", "x\nA\nx\nx\nx\nB\n"},
  };
  for (const Case& c : cases) {
    const auto merged = MergeLines(c.base, c.ours, c.theirs);
    if (c.merged) {
      ASSERT_TRUE(merged) << c.name;
      EXPECT_EQ(*merged, c.merged) << c.name;
    } else {
      EXPECT_FALSE(merged) << c.name << ": " << merged.value_or("");
    }
  }
}

}  // namespace
}  // namespace brisko
