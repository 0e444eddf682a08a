/*
 * Checks line and word diffs in two ways. Short inputs have their diff rendered to a compact
 * string and compared exactly. Large and random inputs can have several correct diffs, so
 * ExpectRebuilds puts both texts together again from the diff and checks the line numbers on the
 * way. CountLineChanges is checked beside DiffLines with counts worked out by hand.
 */
#include "wiki/TextDiff.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

namespace brisko {
namespace {

// A line diff written as one character per line ('=', '-', '+') followed by the line's text.
std::string Render(const std::vector<TDiffLine>& lines) {
  std::string out;
  for (const TDiffLine& line : lines)
    out += std::string(1, line.Op == TDiffOp::Equal    ? '='
                          : line.Op == TDiffOp::Delete ? '-'
                                                       : '+') +
           line.Text + "|";
  return out;
}

// Unchanged text stays bare, so only the edits carry brackets: "[-quick][+slow]".
std::string Render(const std::vector<TDiffSpan>& spans) {
  std::string out;
  for (const TDiffSpan& span : spans)
    out +=
        span.Op == TDiffOp::Equal ? span.Text : (span.Op == TDiffOp::Delete ? "[-" : "[+") + span.Text + "]";
  return out;
}

// Both texts come back from a diff: the old one from its Equal and Delete lines, the new one from Equal and
// Insert.
void ExpectRebuilds(const std::string& before, const std::string& after,
                    const std::vector<TDiffLine>& lines) {
  std::string oldText, newText;
  int oldLine = 0, newLine = 0;
  for (const TDiffLine& line : lines) {
    // An Equal line passes both conditions and moves both counters. For "a\nb\n" to "b\n", the
    // deleted a has OldLine 0 and the kept b has OldLine 1 and NewLine 0.
    if (line.Op != TDiffOp::Insert) {
      // The break is put back on each line, so callers must pass texts whose last line also ends
      // in "\n".
      oldText += line.Text + "\n";
      EXPECT_EQ(line.OldLine, oldLine++);
    }
    if (line.Op != TDiffOp::Delete) {
      newText += line.Text + "\n";
      EXPECT_EQ(line.NewLine, newLine++);
    }
  }
  EXPECT_EQ(oldText, before);
  EXPECT_EQ(newText, after);
}

TEST(TextDiffTest, LineDiffs) {
  struct Case {
    const char* before;
    const char* after;
    const char* expected;
    int added, removed;
  };
  const Case cases[] = {
      {"", "", "", 0, 0},
      {"", "a\n", "+a|", 1, 0},
      {"a\n", "", "-a|", 0, 1},
      {"a\nb\nc\n", "a\nb\nc\n", "=a|=b|=c|", 0, 0},
      {"a\nb\nc\n", "a\nx\nc\n", "=a|-b|+x|=c|", 1, 1},
      {"a\nb\nc\nd\n", "b\nc\nd\ne\n", "-a|=b|=c|=d|+e|", 1, 1},
      {"a\nb\na\nb\n", "b\na\nb\n", "-a|=b|=a|=b|", 0, 1},
      // CR LF, CR and a missing last line break end lines alike.
      {"a\r\nb\r\n", "a\rb", "=a|=b|", 0, 0},
      {"x\ny\nz\n", "y\n", "-x|=y|-z|", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    EXPECT_EQ(Render(DiffLines(c.before, c.after)), c.expected);
    const TDiffStats stats = CountLineChanges(c.before, c.after);
    EXPECT_EQ(stats.Added, c.added);
    EXPECT_EQ(stats.Removed, c.removed);
  }
}

TEST(TextDiffTest, WordDiffsMarkWordsAndSingleCharactersOfTextWithoutSpaces) {
  EXPECT_EQ(Render(DiffWords("the quick fox", "the slow fox")), "the [-quick][+slow] fox");
  EXPECT_EQ(Render(DiffWords("a, b", "a; b")), "a[-,][+;] b");
  // Only one of the five characters differs; split at spaces alone, the whole text would count as
  // replaced.
  EXPECT_EQ(Render(DiffWords("日本語の文", "日本人の文")), "日本[-語][+人]の文");
  EXPECT_EQ(Render(DiffWords("", "new")), "[+new]");
  EXPECT_EQ(Render(DiffWords("same", "same")), "same");
}

TEST(TextDiffTest, LargeTextsGiveACorrectDiffEvenWhenTheSearchGivesUp) {
  std::string before, after, edited;
  for (int i = 0; i < 6000; ++i) {
    before += "line " + std::to_string(i) + "\n";
    after += "other " + std::to_string(i) + "\n";
    // True for 500, 1500 and so on up to 5500: six changed lines, each counted as one removed and
    // one added, which gives the 12 below.
    edited += (i % 1000 == 500 ? "changed " : "line ") + std::to_string(i) + "\n";
  }
  // Unrelated texts: everything removed and added, without a search costing the square of their size.
  const auto unrelated = DiffLines(before, after);
  ExpectRebuilds(before, after, unrelated);
  // No line is common to both, so 6000 removed and 6000 added.
  EXPECT_EQ(CountLineChanges(before, after).Changed(), 12000);
  // A few scattered edits are found exactly.
  ExpectRebuilds(before, edited, DiffLines(before, edited));
  EXPECT_EQ(CountLineChanges(before, edited).Changed(), 12);
}

TEST(TextDiffTest, RandomEditsRebuildBothTexts) {
  // The fixed seed repeats the same 200 rounds in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string before, after;
    const int lines = static_cast<int>(random() % 12);
    for (int i = 0; i < lines; ++i) {
      // Just four different lines, so repeats are frequent and a line often has several possible
      // partners.
      const std::string line = std::string(1, static_cast<char>('a' + random() % 4)) + "\n";
      // Each side draws separately and drops about one line in three; a text may end up empty.
      if (random() % 3) before += line;
      if (random() % 3) after += line;
    }
    SCOPED_TRACE(before + "->" + after);
    ExpectRebuilds(before, after, DiffLines(before, after));
  }
}

}  // namespace
}  // namespace brisko
