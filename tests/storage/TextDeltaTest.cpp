#include "storage/TextDelta.h"

#include <gtest/gtest.h>

#include <string>

namespace brisko::testing {
namespace {

std::string Lines(int from, int to, const char* end = "\n") {
  std::string text;
  for (int i = from; i < to; ++i) text += "line number " + std::to_string(i) + " of the page" + end;
  return text;
}

struct DeltaCase {
  const char* what;
  std::string base, target;
  bool small;  // the delta must be far smaller than the text
};

TEST(TextDeltaTest, RebuildsTheTargetFromTheBase) {
  const std::string page = Lines(0, 300);
  const DeltaCase cases[] = {
      {"edit at the start", page, "A new first line\n" + page.substr(page.find('\n') + 1), true},
      {"edit in the middle", page, Lines(0, 150) + "changed\n" + Lines(151, 300), true},
      {"edit at the end", page, Lines(0, 299) + "last line changed", true},
      {"edits at both ends and in the middle", page,
       "top\n" + Lines(1, 100) + "mid\n" + Lines(101, 299) + "bottom\n", true},
      {"a block moved", page, Lines(200, 300) + Lines(0, 200), true},
      {"empty base", "", page, false},
      {"empty target", page, "", true},
      {"both empty", "", "", true},
      {"no final newline", "one\ntwo", "one\ntwo\nthree", false},
      {"a final newline removed", page, page.substr(0, page.size() - 1), true},
      {"CRLF lines", Lines(0, 300, "\r\n"), Lines(0, 120, "\r\n") + "x\r\n" + Lines(120, 300, "\r\n"), true},
      {"line ends changed to CRLF", page, Lines(0, 300, "\r\n"), false},
      {"unrelated texts", page, std::string(5000, 'z'), false},
      {"bytes beyond text", std::string("a\0b\n", 4) + page, std::string("a\0c\n", 4) + page, true},
  };
  for (const DeltaCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string delta = MakeDelta(c.base, c.target, 42);
    const auto header = ReadDeltaHeader(delta);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->BaseId, 42);
    EXPECT_EQ(header->Size, static_cast<std::int64_t>(c.target.size()));
    EXPECT_EQ(ApplyDelta(c.base, delta), c.target);
    if (c.small) {
      EXPECT_LT(delta.size(), 400u);
    }
  }
}

TEST(TextDeltaTest, RefusesAnotherBaseOrADamagedDelta) {
  const std::string base = Lines(0, 100);
  const std::string target = Lines(0, 50) + "changed\n" + Lines(50, 100);
  const std::string delta = MakeDelta(base, target, 7);
  // The same length with one byte changed: a size check alone would pass it.
  std::string otherBase = base;
  otherBase[500] = '#';
  EXPECT_FALSE(ApplyDelta(otherBase, delta));
  EXPECT_FALSE(ApplyDelta(base, delta.substr(0, delta.size() - 3)));
  EXPECT_FALSE(ApplyDelta(base, ""));
  EXPECT_FALSE(ApplyDelta(base, "\x02" + delta.substr(1)));
  std::string badOperation = delta;
  badOperation.back() = '\x07';
  badOperation += "\x07";
  EXPECT_FALSE(ApplyDelta(base, badOperation));
  // A length beyond any text's, on the right base.
  const std::string header = MakeDelta(base, "", 7);
  const std::string huge =
      header.substr(0, header.size() - 1) + "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01" + "\x01\x01" + "a";
  EXPECT_FALSE(ReadDeltaHeader(huge));
  EXPECT_FALSE(ApplyDelta(base, huge));
}

TEST(TextDeltaTest, TheHashIsFixedAcrossBuilds) {
  // Stored in the file: a change of the function would make every kept delta unreadable.
  EXPECT_EQ(ContentHash(""), 17961853477806024884u);
  EXPECT_EQ(ContentHash("The quick brown fox jumps over the lazy dog"), 2606134199899844211u);
  EXPECT_NE(ContentHash(std::string(40, 'a')), ContentHash(std::string(41, 'a')));
  EXPECT_NE(ContentHash(std::string("a\0", 2)), ContentHash("a"));
}

}  // namespace
}  // namespace brisko::testing
