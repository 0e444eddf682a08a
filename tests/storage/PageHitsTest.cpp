/*
 * Runs matches through the path that page hits take: TTextPattern finds the spans in a text,
 * MatchLines turns them into a few lines to display, and SearchPageHits does this for the pages of
 * a wiki. Shown writes a line and its marks as one string, so that a case states its result in
 * plain text. The set of pages is held against Store().SearchPage and the counts against a simple
 * scan, while ranking, bad patterns and cancelling have expectations of their own.
 */
#include <random>
#include <string>
#include <vector>

#include "TempWiki.h"
#include "storage/PageHits.h"
#include "storage/PageSearcher.h"
#include "storage/TextMatches.h"
#include "util/Regex.h"

namespace brisko::testing {
namespace {

// A line as "line:text" with each mark set in brackets.
std::string Shown(const TMatchLine& line) {
  std::string out = std::to_string(line.Line) + ":";
  std::size_t at = 0;
  for (auto [begin, end] : line.Marks) {
    out += line.Text.substr(at, begin - at) + "[" + line.Text.substr(begin, end - begin) + "]";
    at = end;
  }
  return out + line.Text.substr(at);
}

struct SnippetCase {
  const char* name;
  std::string text;
  std::string word;
  bool regex, matchCase;
  // All matches in the text, also those on lines not shown: "w\nw\nw\nw w" counts 5, though its
  // fourth line, with two of them, is left out.
  std::size_t count;
  std::vector<std::string> lines;
};

TEST(TextMatchesTest, CountsAndLinesOfMatches) {
  // Of these 604 bytes the result keeps 80 before the word and 156 after it, 240 with the word.
  const std::string long_line = std::string(300, 'x') + "word" + std::string(300, 'y');
  const SnippetCase cases[] = {
      {"several on one line",
       "a cat and a cat\nno\ncat",
       "cat",
       false,
       false,
       3,
       {"0:a [cat] and a [cat]", "2:[cat]"}},
      {"CR LF lines", "one\r\ntwo cat\r\n\r\ncat", "cat", false, false, 2, {"1:two [cat]", "3:[cat]"}},
      {"lone CR ends a line", "x\rcat", "cat", false, false, 1, {"1:[cat]"}},
      {"at most three lines", "w\nw\nw\nw w", "w", false, false, 5, {"0:[w]", "1:[w]", "2:[w]"}},
      {"any case, ASCII only", "Cat CAT \xC3\x80", "cat", false, false, 2, {"0:[Cat] [CAT] \xC3\x80"}},
      {"match case", "Cat cat", "cat", false, true, 1, {"0:Cat [cat]"}},
      {"Japanese",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA8\xE6\x97\xA5\xE6\x9C\xAC\n\xE6\x97\xA5",
       "\xE6\x97\xA5\xE6\x9C\xAC",
       false,
       false,
       2,
       {"0:[\xE6\x97\xA5\xE6\x9C\xAC]\xE8\xAA\x9E\xE3\x81\xA8[\xE6\x97\xA5\xE6\x9C\xAC]"}},
      {"regex characters are literal", "a.b axb", "a.b", false, false, 1, {"0:[a.b] axb"}},
      {"regex", "a.b axb", "a.b", true, false, 2, {"0:[a.b] [axb]"}},
      {"regex lines with CR LF",
       "x\r\nTitle\r\ntitle",
       "^title$",
       true,
       false,
       2,
       {"1:[Title]", "2:[title]"}},
      {"regex match case", "Title title", "T\\w+", true, true, 1, {"0:[Title] title"}},
      {"empty matches advance by a character",
       "\xE6\x97\xA5"
       "a",
       "b*",
       true,
       false,
       3,
       {"0:[]\xE6\x97\xA5[]a[]"}},
      {"long line cut around the match",
       long_line,
       "word",
       false,
       false,
       1,
       {"0:" + std::string(80, 'x') + "[word]" + std::string(156, 'y')}},
  };
  for (const SnippetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TTextPattern pattern(c.word, c.regex, c.matchCase);
    const auto spans = pattern.FindAll(c.text);
    // For b* on a three-byte character and "a" the empty matches lie at bytes 0, 3 and 4, so none
    // falls inside the character.
    EXPECT_EQ(spans.size(), c.count);
    std::vector<std::string> shown;
    for (const TMatchLine& line : MatchLines(c.text, spans)) shown.push_back(Shown(line));
    EXPECT_EQ(shown, c.lines);
  }
}

TEST(TextMatchesTest, ReplacementsNameGroups) {
  // The second group has a name as well, so $2 and ${host} both give home. $0 is the whole match
  // and $$ one dollar sign; $3 is refused, as there are two groups.
  const TTextPattern pattern("(\\w+)@(?<host>\\w+)", true, false);
  const std::string text = "mail ann@home now";
  const auto spans = pattern.FindAll(text);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(pattern.Expand(text, spans[0], "$2:${1}/${host}$$ ($0)"), "home:ann/home$ (ann@home)");
  for (const char* bad : {"$", "$x", "${", "${nope}", "$3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(pattern.CheckReplacement(bad), ERegexError);
  }
  // A literal search takes its replacement as it is.
  const TTextPattern literal("ann", false, false);
  EXPECT_EQ(literal.Expand(text, literal.FindAll(text)[0], "$1"), "$1");
}

class PageHitsTest : public WikiTest {};

TEST_F(PageHitsTest, PageOrderByDefaultAndRankedOnRequest) {
  AddPage("one", 10, "tea");
  AddPage("two", 20, "tea tea tea");
  AddPage("tea time", 30, "none here");
  AddPage("three", 40, "tea\ntea tea");
  AddPage("four", 50, "coffee");
  AddPage("five", 60, "TEA");
  const auto titles = [](const std::vector<TPageHit>& hits) {
    std::vector<std::string> out;
    for (const TPageHit& hit : hits) out.push_back(hit.Title + "=" + std::to_string(hit.Count()));
    return out;
  };
  TSearchQuery query{"tea"};
  EXPECT_EQ(titles(SearchPageHits(wiki_, query, TSearchOrder::PageOrder)),
            (std::vector<std::string>{"one=1", "two=3", "tea time=1", "three=3", "five=1"}));
  // The title match goes first although its count is 1, then the higher counts. Equal counts stay
  // in page order, so two comes before three and one before five.
  EXPECT_EQ(titles(SearchPageHits(wiki_, query, TSearchOrder::Ranked)),
            (std::vector<std::string>{"tea time=1", "two=3", "three=3", "one=1", "five=1"}));
  // The same pages as the specified search, whatever the options.
  for (bool matchCase : {false, true})
    for (bool names : {false, true}) {
      query = {"tea", names, true, false, matchCase};
      std::vector<std::string> expected;
      for (const auto& page : Store().SearchPage("tea", names, true, false, matchCase))
        expected.push_back(page->Title());
      std::vector<std::string> got;
      for (const TPageHit& hit : SearchPageHits(wiki_, query, TSearchOrder::PageOrder))
        got.push_back(hit.Title);
      EXPECT_EQ(got, expected);
    }
  const auto hits = SearchPageHits(wiki_, {"tea"}, TSearchOrder::PageOrder);
  ASSERT_EQ(hits[3].Lines.size(), 2u);
  EXPECT_EQ(Shown(hits[3].Lines[1]), "1:[tea] [tea]");
}

// The hits are the pages the specified search finds, whatever the word, and a literal word's count
// is what a plain scan of the text counts.
TEST_F(PageHitsTest, SameSetAsTheSearchOnAGeneratedWiki) {
  // Some words have a meaning in SQL or regex patterns and must be found as plain text here; one
  // runs across a line break.
  const std::vector<std::string> words = {"tea",    "Tea", "cat", "a c", "\xE6\x97\xA5\xE6\x9C\xAC",
                                          "r\r\nt", "%",   "_",   "[x]", "e"};
  std::mt19937 random(7);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) {
    std::string text;
    for (std::size_t n = pick(12); n-- > 0;) text += words[pick(words.size())] + (pick(4) ? " " : "\r\n");
    texts.push_back(text);
    // Sort order falls as i rises, so pages come back in reverse order of adding. The title ends
    // in i, which leads back to texts[i] below.
    AddPage(words[pick(words.size())] + " page " + std::to_string(i), 60 - i, text);
  }
  const auto plainCount = [](const std::string& text, const std::string& word) {
    std::size_t count = 0;
    // Goes on after the whole word, so matches do not overlap. An empty word would never move on.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
      ++count;
    return count;
  };
  std::vector<std::pair<std::string, bool>> queries;  // word, regex
  for (const std::string& word : words) queries.emplace_back(word, false);
  for (const char* pattern : {"^t", "a$", "c.t", "(tea|cat) ", "\\[x\\]", "^$", "T?ea"})
    queries.emplace_back(pattern, true);
  int compared = 0;
  for (const auto& [word, regex] : queries)
    for (bool matchCase : {false, true})
      for (int target = 0; target < 3; ++target) {
        SCOPED_TRACE(word + (regex ? " regex" : "") + (matchCase ? " case" : "") + std::to_string(target));
        // Target 0 searches titles and contents, 1 titles only, 2 contents only.
        const TSearchQuery query{word, target != 2, target != 1, regex, matchCase};
        std::vector<std::string> expected =
            Titles(Store().SearchPage(word, query.PageNames, query.Contents, regex, matchCase));
        std::vector<std::string> got;
        for (const TPageHit& hit : SearchPageHits(wiki_, query, TSearchOrder::PageOrder)) {
          got.push_back(hit.Title);
          // The plain scan compares exact bytes, so it can only be held against a literal search
          // with matching case that reads contents. A page found by its title alone must have 0
          // here.
          if (!regex && matchCase && query.Contents) {
            const std::string text =
                texts[static_cast<std::size_t>(std::stoi(hit.Title.substr(hit.Title.rfind(' ') + 1)))];
            EXPECT_EQ(hit.ContentMatches, plainCount(text, word)) << hit.Title;
          }
        }
        EXPECT_EQ(got, expected);
        ++compared;
      }
  // 10 words and 7 patterns, by 2 case settings and 3 targets: 17 * 6. Shows that no combination
  // was skipped.
  EXPECT_EQ(compared, 102);
}

TEST_F(PageHitsTest, InvalidPatternAndCancelledSearch) {
  AddPage("one", 10, "tea");
  EXPECT_THROW(SearchPageHits(wiki_, {"(", true, true, true}, TSearchOrder::PageOrder), ESearchPatternError);
  // Set before the call, so the search has to look at it even when there is just one page to go
  // through.
  std::atomic<bool> cancelled{true};
  EXPECT_THROW(SearchPageHits(wiki_, {"tea"}, TSearchOrder::PageOrder, &cancelled), ESearchCancelled);
  cancelled = false;
  EXPECT_EQ(SearchPageHits(wiki_, {"tea"}, TSearchOrder::PageOrder, &cancelled).size(), 1u);
}

}  // namespace
}  // namespace brisko::testing
