/*
 * Checks that a search limited to the pages found for the previous word gives the same hits as a
 * search of the whole wiki. Random pages are written first, then words are typed on step by step;
 * where NarrowsSearch allows it, the ids of the last hits go to SearchPageHitsWithin, and the
 * result is compared with SearchPageHits and with the store's own search. A last test covers the
 * number by which a reader notices that another connection has changed the pages.
 */
#include <random>
#include <string>
#include <vector>

#include "TempWiki.h"
#include "storage/PageHits.h"
#include "storage/PageSearcher.h"

namespace brisko::testing {
namespace {

// A hit with everything it shows, for comparing exactly.
std::string Described(const TPageHit& hit) {
  std::string out = std::to_string(hit.Id) + " " + hit.Title + " " + std::to_string(hit.SortOrder) + " " +
                    std::to_string(hit.TitleMatches) + "/" + std::to_string(hit.ContentMatches);
  for (const TMatchLine& line : hit.Lines) {
    out += " |" + std::to_string(line.Line) + "@" + std::to_string(line.TextOffset) + ":" + line.Text;
    for (auto [begin, end] : line.Marks) out += "[" + std::to_string(begin) + "," + std::to_string(end) + "]";
  }
  return out;
}

std::vector<std::string> Described(const std::vector<TPageHit>& hits) {
  std::vector<std::string> out;
  for (const TPageHit& hit : hits) out.push_back(Described(hit));
  return out;
}

std::vector<std::int32_t> Ids(const std::vector<TPageHit>& hits) {
  std::vector<std::int32_t> ids;
  for (const TPageHit& hit : hits) ids.push_back(hit.Id);
  return ids;
}

// The characters of a UTF-8 text, one string each.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(at, n));
    at += n;
  }
  return out;
}

TEST(NarrowsSearchTest, OnlyWhenTheResultsCanOnlyShrink) {
  struct Case {
    TSearchQuery previous, next;
    bool narrows;
  };
  // After the word come page names, contents, pattern and match case. Narrowing needs the old word
  // inside the new one under the same case rule: "stead" contains "tea", "TEAP" does so only when
  // case is ignored. An empty old word, a pattern or a newly added part rules it out.
  const Case cases[] = {
      {{"tea"}, {"teap"}, true},
      {{"tea"}, {"stead"}, true},  // typed before as well
      {{"tea"}, {"TEAP"}, true},   // any case
      {{"tea", true, true, false, true}, {"TEAP", true, true, false, true}, false},
      {{"tea", true, true, false, true}, {"teap", true, true, false, true}, true},
      {{"\xC3\xA0"}, {"\xC3\x80x"}, false},  // only ASCII letters fold
      {{"tea"}, {"te"}, false},
      {{"tea"}, {"teap", true, true, true, false}, false},  // a pattern
      {{"tea", true, true, true, false}, {"teap", true, true, true, false}, false},
      {{"tea", false, true}, {"teap", true, true}, false},
      {{"tea", true, false}, {"teap", true, true}, false},
      {{""}, {"t"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous.Word + " -> " + c.next.Word);
    EXPECT_EQ(NarrowsSearch(c.previous, c.next), c.narrows);
  }
}

class NarrowedSearchTest : public WikiTest {};

// Typing on and searching only the pages found before gives exactly what a full search gives, for
// every option, with ASCII and Japanese words, CR LF lines and sort orders that tie.
TEST_F(NarrowedSearchTest, SameHitsAsAFullSearchWhileTypingOn) {
  std::mt19937 random(11);
  // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap around, which is why an empty text is
  // replaced before a start is picked from it.
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::vector<std::string> kana = Characters(
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE6\x9D\xB1"
      "\xE4\xBA\xAC\xE3\x82\xA2\xE3\x82\xA4");
  // The dot, % and _ are wildcards in patterns or in SQL LIKE, and a literal search has to match
  // them as themselves.
  const std::string letters = "aAbBcCdeEfghiIjklmnNoprsStTuw.%_";
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 300; ++i) {
    std::string word;
    const bool japanese = i % 3 == 0;
    for (std::size_t n = 1 + pick(japanese ? 3 : 6); n-- > 0;)
      word += japanese ? kana[pick(kana.size())] : std::string(1, letters[pick(letters.size())]);
    vocabulary.push_back(word);
  }
  std::vector<std::string> texts;
  wiki_.Transaction([&] {
    for (int i = 0; i < 2000; ++i) {
      std::string text;
      for (std::size_t n = pick(30); n-- > 0;)
        text += vocabulary[pick(vocabulary.size())] + (pick(5) ? " " : "\r\n");
      texts.push_back(text);
      TDocument page(wiki_);
      // The number keeps titles unique although words repeat. The 2000 pages share 500 sort
      // orders, so ties are certain and their order is compared too.
      page.SetTitle(vocabulary[pick(vocabulary.size())] + " " + std::to_string(i));
      page.SetSortOrder(static_cast<int>(pick(500)));
      page.SetContent(text);
      page.Save();
    }
  });
  // A word, then what a user types after it: the text that follows it somewhere, a character at a
  // time, sometimes in another case.
  std::vector<std::vector<std::string>> typings;
  for (int i = 0; i < 50; ++i) {
    const std::string& text = texts[pick(texts.size())];
    const std::vector<std::string> chars = Characters(text.empty() ? vocabulary[0] + " x" : text);
    const std::size_t from = pick(chars.size());
    std::vector<std::string> typed(1, chars[from]);
    if (i % 5 == 0) typed[0] = vocabulary[pick(vocabulary.size())];
    for (std::size_t at = from + 1; at < chars.size() && typed.size() < 8; ++at) {
      std::string c = chars[at];
      if (c.size() == 1 && std::isalpha(static_cast<unsigned char>(c[0])) && pick(3) == 0)
        c[0] = static_cast<char>(c[0] ^ 0x20);
      typed.push_back(typed.back() + c);
    }
    // No generated word contains a q, so a literal search for this finds nothing, and a further
    // word typed after it is searched within an empty list.
    if (i % 7 == 0) typed.push_back(typed.back() + "q");  // to nothing found
    if (i % 2 == 1) {  // the word again in other ASCII cases, then typed on before it
      std::string recased = typed.back();
      for (char& c : recased)
        if (std::isalpha(static_cast<unsigned char>(c)) && pick(2) == 0) c = static_cast<char>(c ^ 0x20);
      typed.push_back(recased);
      typed.push_back(chars[pick(chars.size())] + recased);
    }
    typings.push_back(typed);
  }
  int narrowed = 0;
  for (const auto& typed : typings)
    for (bool regex : {false, true})
      for (bool matchCase : {false, true})
        for (int target = 0; target < 3; ++target) {
          TSearchQuery previous;
          std::vector<TPageHit> last;
          for (const std::string& word : typed) {
            SCOPED_TRACE(word + (regex ? " regex" : "") + (matchCase ? " case" : "") +
                         std::to_string(target));
            // Target 0 searches names and contents, 1 names only, 2 contents only.
            const TSearchQuery query{word, target != 2, target != 1, regex, matchCase};
            std::vector<TPageHit> expected;
            try {
              expected = SearchPageHits(wiki_, query, TSearchOrder::PageOrder);
            } catch (const ESearchPatternError&) {
              previous = {};
              continue;
            }
            std::vector<TPageHit> got;
            if (NarrowsSearch(previous, query)) {
              EXPECT_FALSE(regex);
              // In one part and in several read on connections of their own.
              got = SearchPageHitsWithin(wiki_, query, TSearchOrder::PageOrder, Ids(last), nullptr,
                                         1 + narrowed % 3);
              // Counting up also moves the parts argument through 1, 2 and 3.
              ++narrowed;
            } else {
              got = SearchPageHits(wiki_, query, TSearchOrder::PageOrder);
            }
            ASSERT_EQ(Described(got), Described(expected));
            if (!regex) {
              std::vector<std::int32_t> ids;
              for (const auto& page :
                   Store().SearchPage(word, query.PageNames, query.Contents, false, matchCase))
                ids.push_back(page->Id());
              EXPECT_EQ(Ids(got), ids);
            }
            previous = query;
            last = std::move(got);
          }
          // The ids go in by page order but the hits must come out ranked as in a full search, so
          // ranking may not depend on the order of the ids.
          if (!regex && !last.empty() && typed.size() > 1) {
            std::vector<TPageHit> wider = SearchPageHits(wiki_, previous, TSearchOrder::PageOrder);
            EXPECT_EQ(Described(SearchPageHitsWithin(wiki_, previous, TSearchOrder::Ranked, Ids(wider))),
                      Described(SearchPageHits(wiki_, previous, TSearchOrder::Ranked)));
          }
        }
  // Most typed-on words were searched within the pages found before.
  EXPECT_GT(narrowed, 50 * 6 * 3);
}

TEST_F(NarrowedSearchTest, DataVersionTellsAnotherConnectionsChange) {
  AddPage("one", 10, "tea");
  TWikiFile reader;
  reader.Connection().OpenReadOnly(file_, nullptr);
  // The reader has a connection of its own, so a page added through wiki_ is a foreign change to
  // it. Reading twice first shows that asking alone does not move the number.
  const std::int64_t before = DataVersion(reader);
  EXPECT_EQ(DataVersion(reader), before);
  AddPage("two", 20, "tea");
  EXPECT_NE(DataVersion(reader), before);
}

}  // namespace
}  // namespace brisko::testing
