#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "storage/LiteralSearch.h"

namespace brisko::testing {
namespace {

// The meaning the fast scan must keep: ASCII letters folded, every other byte compared as it is.
bool Reference(const std::string& text, const std::string& word, bool matchCase) {
  auto fold = [matchCase](std::string s) {
    if (!matchCase)
      for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
  };
  return fold(text).find(fold(word)) != std::string::npos;
}

TEST(LiteralSearchTest, FoldsAsciiLettersOnly) {
  const std::string pad(40, '.');
  struct Case {
    std::string text, word;
    bool matchCase, expected;
  } cases[] = {
      {"", "", true, true},
      {"abc", "", false, true},
      {"ab", "abc", false, false},
      {pad + "NeEdLe", "needle", false, true},
      {pad + "NeEdLe", "needle", true, false},
      {"needle" + pad, "NEEDLE", false, true},
      {pad + "x", "X", false, true},
      {pad + "x", "X", true, false},
      // Bytes that differ by 0x20 but are no letters stay apart.
      {pad + "`a", "@A", false, false},
      {pad + "{z", "[z", false, false},
      {pad + "\xC3\xA0", "\xC3\x80", false, false},  // à is not À
      {pad + "\xE8\xAD\xB0\xE4\xBA\x8B\xE9\x8C\xB2", "\xE4\xBA\x8B\xE9\x8C\xB2", true, true},
      {pad + std::string("a\0b", 3), std::string("A\0B", 3), false, true},
      {pad + std::string(300, 'q') + "Z", std::string(300, 'Q') + "z", false, true},
      {pad + std::string(300, 'q'), std::string(300, 'Q') + "z", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContainsLiteral(c.text, c.word, c.matchCase), c.expected)
        << "text '" << c.text << "' word '" << c.word << "' case " << c.matchCase;
}

// Every position of every length, against the plain fold-and-find: the scan tests the text in blocks and
// checks the tail apart, so offsets near a block's edge and the text's end are where it would slip.
TEST(LiteralSearchTest, AgreesWithFoldAndFindAtEveryOffset) {
  std::mt19937 random(7);
  const std::string alphabet = "aAbB@`[{ \xC3\xA0\x80";
  auto pick = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  int found = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string word = pick(1 + random() % 4);
    const std::string text = pick(random() % 70);
    for (bool matchCase : {true, false}) {
      const bool expected = Reference(text, word, matchCase);
      found += expected;
      ASSERT_EQ(ContainsLiteral(text, word, matchCase), expected)
          << "text '" << text << "' word '" << word << "' case " << matchCase;
    }
  }
  EXPECT_GT(found, 500);  // the cases are not all misses
  for (std::size_t length = 1; length <= 70; ++length)
    for (std::size_t at = 0; at + 3 <= length; ++at) {
      std::string text(length, 'x');
      text.replace(at, 3, "NeE");
      ASSERT_TRUE(ContainsLiteral(text, "nee", false)) << length << " " << at;
      ASSERT_FALSE(ContainsLiteral(text, "nee", true)) << length << " " << at;
    }
}

}  // namespace
}  // namespace brisko::testing
