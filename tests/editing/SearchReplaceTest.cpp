/*
 * Checks text search, replace runs and tab width parsing on plain strings, with no window
 * involved. The search tests set a pattern on a plain or a regular expression engine and compare
 * offsets or matched text. The replace tests drive TReplaceRun with a script that plays both user
 * and editor: it answers each question and applies each edit to its own copy of the text, which
 * must end up equal to the run's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/ReplaceRun.h"
#include "editing/TabWidth.h"
#include "editing/TextSearch.h"

using namespace brisko;

namespace {

std::vector<std::string> MatchesOf(const TSearchEngine& engine, std::string_view line) {
  std::vector<std::string> found;
  for (const TSearchMatch& m : engine.FindAll(line)) found.emplace_back(line.substr(m.Start, m.Length));
  return found;
}

}  // namespace

TEST(SearchEngine, PlainAndRegularExpressionMatches) {
  struct TCase {
    const char* Name;
    bool Regex;
    const char* Pattern;
    bool MatchCase;
    bool WholeWord;
    const char* Line;
    std::vector<std::string> Expected;
  };
  // Underscores and Japanese letters count as parts of a word, so whole word "cat" finds two of
  // the five candidates and "猫" is not found inside "子猫".
  const TCase cases[] = {
      {"plain ignores case", false, "ab", false, false, "Ab aB ab", {"Ab", "aB", "ab"}},
      {"plain matches case", false, "ab", true, false, "Ab aB ab", {"ab"}},
      {"plain takes metacharacters literally", false, "a.b(", false, false, "axb( a.b(", {"a.b("}},
      {"plain whole word", false, "cat", false, true, "cat concat cat_ cats (cat)", {"cat", "cat"}},
      {"plain whole word beside Japanese letters", false, "猫", false, true, "猫 子猫 猫!", {"猫", "猫"}},
      {"plain ignores case of non-ASCII letters", false, "ÄBC", false, false, "äbc", {"äbc"}},
      {"regex ignores case", true, "a+", false, false, "aAa b A", {"aAa", "A"}},
      {"regex matches case", true, "a+", true, false, "aAa b A", {"a", "a"}},
      {"regex ignores whole word", true, "cat", false, true, "concat", {"cat"}},
      {"regex classes are Unicode", true, "\\w+", true, false, "日本 語", {"日本", "語"}},
      {"regex empty matches are no marks", true, "x*", true, false, "axxb", {"xx"}},
  };
  for (const TCase& c : cases) {
    TPlainSearchEngine plain;
    TRegexSearchEngine regex;
    // The cast gives both branches the base type; the two sibling engine types have no common type
    // for the conditional.
    TSearchEngine& engine = c.Regex ? static_cast<TSearchEngine&>(regex) : plain;
    engine.SetPattern(c.Pattern, c.MatchCase, c.WholeWord);
    EXPECT_EQ(MatchesOf(engine, c.Line), c.Expected) << c.Name;
  }
}

// The line searched equals the rejected pattern, so an engine that fell back to literal text would
// find a match here.
TEST(SearchEngine, InvalidPatternThrowsTheEngineMessage) {
  TRegexSearchEngine regex;
  EXPECT_THROW(regex.SetPattern("(a", true, false), ERegexError);
  EXPECT_TRUE(regex.Pattern().empty());
  EXPECT_TRUE(regex.FindAll("(a").empty());
}

TEST(SearchEngine, RegularExpressionReplacements) {
  struct TCase {
    const char* Pattern;
    const char* Replace;
    const char* Line;
    const char* Expected;
  };
  // The braces in "${2}0" keep the zero out of the group number, so "k=v" gives "v0". A \n becomes
  // CR LF. In the last row "$$" gives one dollar sign and $9, a group the pattern lacks, gives
  // nothing, which leaves a space at the end.
  const TCase cases[] = {
      {"(\\w+)=(\\w+)", "$2=$1", "key=value", "value=key"},
      {"(\\w+)=(\\w+)", "${2}0 \\1", "k=v", "v0 k"},
      {"a", "x\\ny\\tz", "a", "x\r\ny\tz"},
      {"a", "$$ \\\\ $9", "a", "$ \\ "},
  };
  for (const TCase& c : cases) {
    TRegexSearchEngine regex;
    regex.SetPattern(c.Pattern, true, false);
    const std::optional<TSearchMatch> match = regex.FindInLine(c.Line, 0);
    ASSERT_TRUE(match) << c.Pattern;
    EXPECT_EQ(regex.Replacement(c.Line, *match, c.Replace), c.Expected) << c.Replace;
  }
}

TEST(TextSearch, ForwardAndBackwardOverLines) {
  TPlainSearchEngine plain;
  plain.SetPattern("ab", true, false);
  const std::string text = "ab\r\nxab\nab";
  auto start = [](const std::optional<TSearchMatch>& m) { return m ? static_cast<int>(m->Start) : -1; };
  EXPECT_EQ(start(FindForward(plain, text, 0)), 0);
  EXPECT_EQ(start(FindForward(plain, text, 1)), 5);
  EXPECT_EQ(start(FindForward(plain, text, 7)), 8);
  EXPECT_EQ(start(FindForward(plain, text, 9)), -1);
  // A backward search takes only a match that ends at or before the given offset: from 6 the match
  // at 5, which ends at 7, is passed over for the one at 0.
  EXPECT_EQ(start(FindBackward(plain, text, text.size())), 8);
  EXPECT_EQ(start(FindBackward(plain, text, 8)), 5);
  EXPECT_EQ(start(FindBackward(plain, text, 6)), 0);
  EXPECT_EQ(start(FindBackward(plain, text, 1)), -1);

  // A match never spans a line break.
  TRegexSearchEngine regex;
  // The text has CR LF between a "b" and an "x", and \s matches both characters, so a search over
  // the whole text at once would find this.
  regex.SetPattern("b\\s+x", true, false);
  EXPECT_FALSE(FindForward(regex, text, 0));
}

namespace {

// Runs a replace answering from a script of answers; the text the editor would show is
// rebuilt from the edits the run hands out, so both copies must agree.
struct TScriptedReplace {
  std::vector<TReplaceAnswer> Answers;
  std::vector<std::string> Asked;
  std::string Shown;

  TReplaceRun::TResult Run(const TSearchEngine& engine, const std::string& replace, const std::string& text,
                           std::size_t caret, std::string* runText = nullptr) {
    Shown = text;
    std::size_t next = 0;
    TReplaceRun run(
        engine, replace, text,
        [&](std::size_t start, std::size_t length) {
          // Taken before the answer is applied, so the brackets land on the match only if the
          // run's offsets allow for earlier edits.
          Asked.push_back(Shown.substr(0, start) + "[" + Shown.substr(start, length) + "]" +
                          Shown.substr(start + length));
          // A run that asks more often than scripted is cancelled instead of reading past the
          // answers; the extra entry in Asked gives it away.
          if (next >= Answers.size()) return TReplaceAnswer::Cancel;
          return Answers[next++];
        },
        [&](std::size_t start, std::size_t length, const std::string& replacement) {
          Shown.replace(start, length, replacement);
        });
    TReplaceRun::TResult result = run.Run(caret);
    if (runText) *runText = run.Text();
    return result;
  }
};

using A = TReplaceAnswer;

}  // namespace

TEST(ReplaceRun, AnswersDecideThePasses) {
  struct TCase {
    const char* Name;
    const char* Text;
    std::size_t Caret;
    std::vector<A> Answers;
    const char* Expected;
    std::vector<std::string> Asked;
    // True only for the row without a match; declining every match still expects false.
    bool NothingReplaced;
    // In these rows true when the last answer was no or nothing was asked, false when the run
    // ended with a replacement.
    bool RestoreCaret;
  };
  // Spare answers let a repeated question show up in Asked. With the caret at 1 in "a a a" the run
  // asks at 2 and 4, then wraps to 0, where yes to all replaces only that match.
  const TCase cases[] = {
      {"yes to all replaces matches before the caret too",
       "a a a",
       3,
       {A::YesToAll},
       "b b b",
       {"a a [a]"},
       false,
       false},
      {"a declined match is not asked again", "x a", 0, {A::No, A::No}, "x a", {"x [a]"}, false, true},
      {"no to every match ends the run",
       "a a",
       0,
       {A::No, A::No, A::No, A::No, A::Cancel},
       "a a",
       {"[a] a", "a [a]"},
       false,
       true},
      {"declined before the caret, then yes to all skips it",
       "a a a",
       1,
       {A::No, A::No, A::YesToAll},
       "b a a",
       {"a [a] a", "a a [a]", "[a] a a"},
       false,
       false},
      {"the pass from the caret, then the whole text",
       "a a a",
       2,
       {A::Yes, A::Yes, A::Yes},
       "b b b",
       {"a [a] a", "a b [a]", "[a] b b"},
       false,
       false},
      {"declined around a yes, each asked once",
       "a a a",
       0,
       {A::No, A::Yes, A::No, A::Yes},
       "a b a",
       {"[a] a a", "a [a] a", "a b [a]"},
       false,
       true},
      {"nothing found", "xyz", 1, {}, "xyz", {}, true, true},
  };
  for (const TCase& c : cases) {
    TPlainSearchEngine plain;
    plain.SetPattern("a", true, false);
    TScriptedReplace script{c.Answers, {}, {}};
    std::string runText;
    const TReplaceRun::TResult result = script.Run(plain, "b", c.Text, c.Caret, &runText);
    EXPECT_EQ(script.Shown, c.Expected) << c.Name;
    EXPECT_EQ(runText, script.Shown) << c.Name;
    EXPECT_EQ(script.Asked, c.Asked) << c.Name;
    EXPECT_EQ(result.NothingReplaced, c.NothingReplaced) << c.Name;
    EXPECT_EQ(result.RestoreCaret, c.RestoreCaret) << c.Name;
  }
}

TEST(ReplaceRun, InsertedTextIsNeverOfferedAgain) {
  struct TCase {
    const char* Name;
    bool Regex;
    const char* Pattern;
    const char* Replace;
    const char* Text;
    std::vector<A> Answers;
    const char* Expected;
  };
  // Empty matches are offered too: "x*" on "ab" matches at 0, 1 and 2, hence three answers. After
  // the first yes "a a a" is "aa a a", and yes to all must leave the new "aa" alone.
  const TCase cases[] = {
      {"a replacement containing its pattern, answered yes",
       false,
       "a",
       "aa",
       "a\r\na",
       {A::Yes, A::Yes},
       "aa\r\naa"},
      {"the same with yes to all after a first yes",
       false,
       "a",
       "aa",
       "a a a",
       {A::Yes, A::YesToAll},
       "aa aa aa"},
      {"line starts, prefixed once", true, "^", "> ", "x\r\ny", {A::Yes, A::Yes}, "> x\r\n> y"},
      {"empty matches replaced by nothing", true, "x*", "", "ab", {A::Yes, A::Yes, A::Yes}, "ab"},
  };
  for (const TCase& c : cases) {
    TPlainSearchEngine plain;
    TRegexSearchEngine regex;
    TSearchEngine& engine = c.Regex ? static_cast<TSearchEngine&>(regex) : plain;
    engine.SetPattern(c.Pattern, true, false);
    TScriptedReplace script{c.Answers, {}, {}};
    std::string runText;
    script.Run(engine, c.Replace, c.Text, 0, &runText);
    EXPECT_EQ(script.Shown, c.Expected) << c.Name;
    EXPECT_EQ(runText, c.Expected) << c.Name;
    // The text could be right even after a surplus question, because the script cancels it, so the
    // questions are counted as well.
    EXPECT_LE(script.Asked.size(), c.Answers.size()) << c.Name;
  }
}

TEST(ReplaceRun, ADeclinedMatchStaysDeclinedWhileTheTextBeforeItGrows) {
  TPlainSearchEngine plain;
  plain.SetPattern("a", true, false);
  TScriptedReplace script{{A::No, A::Yes, A::Yes}, {}, {}};
  // The match declined at 4 moves to 5 after the first yes and to 6 after the second, so the run
  // must shift its record of it to know it again.
  script.Run(plain, "aa", "a a a", 4);
  EXPECT_EQ(script.Shown, "aa aa a");
  EXPECT_EQ(script.Asked, (std::vector<std::string>{"a a [a]", "[a] a a", "aa [a] a"}));
}

TEST(TabWidth, WholeNumbersWithinOneTo256) {
  // Numbers out of range are clamped, 0 to 1 and 1000 to 256. Text that is not wholly an integer,
  // such as "3.5" or "7x", gives the fallback 4, not its leading digits.
  const std::pair<const char*, int> cases[] = {{"8", 8},   {" 2 ", 2}, {"0", 1},   {"-3", 1}, {"1000", 256},
                                               {"abc", 4}, {"", 4},    {"3.5", 4}, {"7x", 4}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(TabWidthFromText(text, 4), expected) << text;
}
