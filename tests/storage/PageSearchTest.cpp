#include <algorithm>
#include <filesystem>

#include "TempWiki.h"
#include "storage/DatabaseError.h"
#include "storage/PageSearcher.h"
#include "storage/RegexFunction.h"

namespace brisko::testing {
namespace {

class PageSearchTest : public WikiTest {
 protected:
  void SetUp() override {
    WikiTest::SetUp();
    const std::pair<const char*, const char*> pages[] = {
        {"Sale", "price 100% off"},
        {"Plain", "price 100 only"},
        {"Under", "a_b"},
        {"Cross", "axb"},
        {"Bracket", "see [x] here"},
        {"Letter", "just x"},
        {"Lines", "first line\r\nTitle at start"},
        {"Inline", "the Title inside"},
        {"Lower", "abc"},
        {"Accent",
         "\xC3\xA0"
         "bc"},  // àbc
        {"abc both", "abc"},
        {"Star", "x*y?"},
        {"Back\\slash", "c:\\dir"},
    };
    int order = 0;
    for (auto [title, text] : pages) AddPage(title, order += 10, text);
  }
};

struct SearchCase {
  const char* word;
  bool titles, contents, regex, matchCase;
  std::vector<std::string> expected;
};

TEST_F(PageSearchTest, FindsPagesInSortOrder) {
  const SearchCase cases[] = {
      {"100%", true, true, false, false, {"Sale"}},
      {"100%", true, true, false, true, {"Sale"}},
      {"a_b", true, true, false, false, {"Under"}},
      {"a_b", true, true, false, true, {"Under"}},
      {"[x]", true, true, false, true, {"Bracket"}},
      {"[x]", true, true, false, false, {"Bracket"}},
      {"[", true, true, false, true, {"Bracket"}},
      {"]", true, true, false, true, {"Bracket"}},
      {"x]", true, true, false, true, {"Bracket"}},
      {"*", true, true, false, true, {"Star"}},
      {"?", true, true, false, true, {"Star"}},
      {"x*y?", true, true, false, false, {"Star"}},
      {"\\", true, true, false, false, {"Back\\slash"}},
      {"\\", true, true, false, true, {"Back\\slash"}},
      {"ABC", true, true, false, false, {"Lower", "abc both"}},
      {"ABC", true, true, false, true, {}},
      {"\xC3\x80"
       "BC",
       true,
       true,
       false,
       false,
       {}},  // ÀBC does not find àbc
      {"abc", true, false, false, false, {"abc both"}},
      {"abc", false, true, false, false, {"Lower", "abc both"}},
      {"^title", true, true, true, false, {"Lines"}},
      {"^title", true, true, true, true, {}},
      {"^Title", false, true, true, true, {"Lines"}},
      {"start$", false, true, true, true, {"Lines"}},
      {"(?i)ABC", true, true, true, true, {"Lower", "abc both"}},
      {"^a.c$", true, false, true, false, {}},
      {"", true, true, false, false, {}},
      {"abc", false, false, false, false, {}},
  };
  for (const SearchCase& c : cases) {
    TDocumentList found = Store().SearchPage(c.word, c.titles, c.contents, c.regex, c.matchCase);
    EXPECT_EQ(Titles(found), c.expected) << "word " << c.word << " titles " << c.titles << " contents "
                                         << c.contents << " regex " << c.regex << " case " << c.matchCase;
  }
}

TEST_F(PageSearchTest, InvalidPatternFailsWithTheEngineMessageAndAGoodOneWorksAfterwards) {
  try {
    Store().SearchPage("(unclosed", true, true, true, true);
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Titles(Store().SearchPage("^Le", true, false, true, true)), std::vector<std::string>{"Letter"});
}

TEST(RegexFunctionTest, KeepsTheLastPatternThatCompiled) {
  TRegexFunction function;
  EXPECT_TRUE(function.Calculate("^b", "a\nb"));
  EXPECT_THROW(function.Calculate("[", "a"), ERegexError);
  EXPECT_EQ(function.SearchPattern(), "^b");
  EXPECT_FALSE(function.Calculate("^b", "ab"));
  EXPECT_TRUE(function.Calculate("a$", "a\r\nb"));
  EXPECT_TRUE(function.Calculate("(?i)^B$", "a\r\nb\r\nc"));
}

// Texts without the pattern's leading plain run are passed over before the pattern is tried; the
// run must never leave out a text that matches.
TEST(RegexFunctionTest, PassesOverOnlyTextsThatCannotMatch) {
  struct Case {
    const char* pattern;
    const char* required;
    bool matchCase;
  } runs[] = {
      {"(?i)^The needle", "The needle", false},
      {"^Key word.", "Key word", true},
      {"needles?", "needle", true},
      {"ab{0}c", "", true},
      {"abc|xyz", "", true},
      {"(?i)Ask", "", false},  // k and s also match non-ASCII letters without case
      {"(?i)the kelvin", "the ", false},
      {"\\Qabc", "", true},
      {"\xE6\x97\xA5\xE6\x9C\xAC?", "\xE6\x97\xA5", true},  // a Japanese word, its last letter optional
      {"(?i)\xE6\x97\xA5\xE6\x9C\xAC", "", false},
  };
  for (const Case& c : runs) {
    bool matchCase = false;
    EXPECT_EQ(RequiredLiteral(c.pattern, matchCase), c.required) << c.pattern;
    if (*c.required) {
      EXPECT_EQ(matchCase, c.matchCase) << c.pattern;
    }
  }
  const std::pair<const char*, const char*> matches[] = {
      {"(?i)the kelvin",
       "THE \xE2\x84\xAA"
       "ELVIN"},  // the Kelvin sign
      {"(?i)^The needle", "x\r\ntHE NEEDLE"},
      {"needles?", "a needle"},
      {"ab{0}c", "ac"},
      {"abc|xyz", "xyz"},
      {"\xE6\x97\xA5\xE6\x9C\xAC?", "\xE6\x97\xA5"},
  };
  TRegexFunction function;
  for (auto [pattern, text] : matches) EXPECT_TRUE(function.Calculate(pattern, text)) << pattern;
  EXPECT_FALSE(function.Calculate("(?i)^The needle", "The needl"));
  EXPECT_FALSE(function.Calculate("The needle", "the needle"));
}

TEST_F(PageSearchTest, SearcherKeepsResultsConsistentWithRenamesAndDeletions) {
  TPageSearcher searcher(wiki_);
  EXPECT_EQ(searcher.SearchResults(), nullptr);
  searcher.SetSearchWord("abc");
  searcher.SetIsPageNameIncluded(true);
  searcher.SetIsContentsIncluded(true);
  searcher.Search();
  ASSERT_NE(searcher.SearchResults(), nullptr);
  EXPECT_EQ(Titles(*searcher.SearchResults()), (std::vector<std::string>{"Lower", "abc both"}));
  std::int32_t lower = (*searcher.SearchResults())[0].Id();
  searcher.ChangePageName(lower, "Renamed");
  EXPECT_EQ(Titles(*searcher.SearchResults()), (std::vector<std::string>{"Renamed", "abc both"}));
  searcher.RemovePage(lower);
  EXPECT_EQ(Titles(*searcher.SearchResults()), (std::vector<std::string>{"abc both"}));

  searcher.SetUseRegex(true);
  searcher.SetSearchWord("(");
  EXPECT_THROW(searcher.Search(), EDatabaseError);
  EXPECT_EQ(searcher.SearchResults(), nullptr);
}

// The pages split by id across connections and threads come back as one search finds them: in sort
// order, pages of equal sort order by id, whatever the number of parts.
class SearchAtScaleTest : public WikiTest {};

TEST_F(SearchAtScaleTest, PartsKeepTheOrderOfOneSearch) {
  const std::pair<const char*, int> pages[] = {
      {"z last", 90}, {"tie b", 50}, {"tie a", 50}, {"none", 10}, {"first", 5}, {"tie c", 50}, {"mid", 60},
  };
  for (auto [title, order] : pages) AddPage(title, order, std::string(title).find("none") == 0 ? "-" : "Key");
  const std::vector<std::string> expected = {"first", "tie b", "tie a", "tie c", "mid", "z last"};
  for (int parts = 0; parts <= 9; ++parts) {
    EXPECT_EQ(Titles(Store().SearchPageInParts("key", true, true, false, false, parts)), expected) << parts;
    EXPECT_EQ(Titles(Store().SearchPageInParts("^K", false, true, true, true, parts)), expected) << parts;
  }
  EXPECT_THROW(Store().SearchPageInParts("(", true, true, true, false, 2), EDatabaseError);
  EXPECT_EQ(Titles(Store().SearchPageInParts("key", true, true, false, false, 2)), expected);
}

TEST_F(SearchAtScaleTest, InsideATransactionSeesItsOwnChanges) {
  AddPage("old", 10, "word");
  wiki_.Transaction([&] {
    AddPage("new", 20, "word");
    EXPECT_EQ(Titles(Store().SearchPageInParts("word", false, true, false, true, 2)),
              (std::vector<std::string>{"old", "new"}));
  });
  EXPECT_EQ(Titles(Store().SearchPageInParts("word", true, true, false, false, 2)),
            (std::vector<std::string>{"old", "new"}));
}

// A file of several read pieces, its pages' texts spread over them: every part finds what the
// wiki's own connection finds.
TEST_F(SearchAtScaleTest, PartsReadAFileOfManyPiecesLikeOneConnection) {
  std::vector<std::string> expected;
  wiki_.Transaction([&] {
    for (int i = 0; i < 200; ++i) {
      std::string text(7000 + i * 13, 'x');
      const std::string title = "page " + std::to_string(i);
      if (i % 3 == 0) {
        text.replace(static_cast<std::size_t>(i * 31) % (text.size() - 6), 6, "Needle");
        expected.push_back(title);
      }
      AddPage(title, 1000 - i, text);
    }
  });
  std::reverse(expected.begin(), expected.end());
  ASSERT_GT(std::filesystem::file_size(file_), 1u << 20);  // more than the pieces held at once
  for (int parts : {0, 1, 2, 3}) {
    EXPECT_EQ(Titles(Store().SearchPageInParts("needle", false, true, false, false, parts)), expected)
        << parts;
    EXPECT_EQ(Titles(Store().SearchPageInParts("N[e]edle", false, true, true, true, parts)), expected)
        << parts;
  }
  AddPage("late", 1, "needle");
  expected.insert(expected.begin(), "late");
  EXPECT_EQ(Titles(Store().SearchPage("needle", true, true, false, false)), expected);
  EXPECT_EQ(Titles(Store().SearchPageInParts("needle", true, true, false, false, 2)), expected);
}

// A text longer than a file page is kept in pieces; the word is found wherever it falls.
TEST_F(SearchAtScaleTest, FindsAWordAcrossTheJoinsOfALongText) {
  const std::int32_t id = AddPage("long", 10, "");
  const std::string filler(13000, 'x');
  // One transaction: a commit per text would wait for the disk thousands of times.
  wiki_.Transaction([&] {
    for (std::size_t at = 0; at + 6 <= filler.size(); at += 5) {
      std::string text = filler;
      text.replace(at, 6, "NeedlE");
      TStatement update(wiki_.Connection(), "UPDATE contents SET content = :Text WHERE id = :Id;");
      update.Bind("Text", text).Bind("Id", id);
      update.Execute();
      ASSERT_EQ(Store().SearchPage("needle", false, true, false, false).size(), 1u) << at;
      ASSERT_EQ(Store().SearchPage("NeedlE", false, true, false, true).size(), 1u) << at;
      ASSERT_EQ(Store().SearchPage("x{2}Need", false, true, true, true).size(), at >= 2 ? 1u : 0u) << at;
    }
  });
}

}  // namespace
}  // namespace brisko::testing
