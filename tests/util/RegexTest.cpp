#include <gtest/gtest.h>

#include "util/Regex.h"
#include "util/Unicode.h"

using namespace brisko;

TEST(Regex, FindsGroupsAndPositions) {
  Regex re("(\\w+)@(\\w+)");
  RegexMatch m(re);
  ASSERT_TRUE(re.search("mail: joe@host now", m));
  EXPECT_EQ(m.begin(), 6u);
  EXPECT_EQ(m.str(1), "joe");
  EXPECT_EQ(m.str(2), "host");
  EXPECT_FALSE(m.matched(3));
}

TEST(Regex, MultilineAnchorsAtLineStarts) {
  Regex plain("^b");
  Regex multi("^b", kRegexMultiline);
  EXPECT_FALSE(plain.matches("a\r\nb"));
  EXPECT_TRUE(multi.matches("a\r\nb"));
}

TEST(Regex, InlineCaselessOption) { EXPECT_TRUE(Regex("(?i)^title", kRegexMultiline).matches("x\nTitle")); }

TEST(Regex, MatchAtIsAnchored) {
  Regex re("ab");
  RegexMatch m(re);
  EXPECT_FALSE(re.matchAt("xab", 0, m));
  EXPECT_TRUE(re.matchAt("xab", 1, m));
}

TEST(Regex, InvalidPatternCarriesEngineMessage) {
  try {
    Regex re("(a");
    FAIL();
  } catch (const ERegexError& e) {
    EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos);
  }
}

TEST(Regex, InvalidUtf8SubjectDoesNotThrow) {
  Regex re("a");
  EXPECT_TRUE(re.matches("\xff\xfe a"));
}

TEST(Unicode, DecodeAndClassify) {
  std::size_t n;
  EXPECT_EQ(unicode::decode("あ", 0, &n), U'あ');
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(unicode::decode("\xff", 0, &n), unicode::kReplacement);
  EXPECT_EQ(n, 1u);
  EXPECT_TRUE(unicode::isWhitespace(0x3000));
  EXPECT_TRUE(unicode::isPunctuation(U'、'));
  EXPECT_TRUE(unicode::isPunctuationOrSymbol(U'$'));
  EXPECT_EQ(unicode::utf16Length("a😀"), 3u);
  EXPECT_EQ(unicode::foldCase("ẞAb"), "ssab");
}

TEST(Unicode, DecodesShiftJis) {
  auto text = unicode::decodeCodePage("\x82\xa0", "windows-932");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "あ");
}
