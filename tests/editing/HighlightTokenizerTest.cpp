/*
 * Compares the tokens of three line highlighters, for plain text, PukiWiki and Markdown, by
 * rendering them as readable strings. The text and PukiWiki tokenizers see one line alone, while
 * the Markdown one also takes a TMarkdownRange that it updates, so fences, comments and open tags
 * reach into the following lines. Rendering also checks that the tokens cover the whole line in
 * order. The last test feeds very long lines of unclosed openers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/MarkdownTokenizer.h"
#include "editing/PukiWikiTokenizer.h"
#include "editing/TextTokenizer.h"

using namespace brisko;

namespace {

// Tokens as "Kind:text" runs joined by "|", so a case reads like the line it colours.
template <std::size_t N>
std::string Render(std::string_view line, const THighlightTokens& tokens, const char* const (&names)[N]) {
  std::string out;
  // Where the next token has to start. A gap or an overlap shows up as a mismatch here, and the
  // check after the loop catches a line whose end is not covered. An empty line passes with no
  // tokens.
  std::size_t expected = 0;
  for (const THighlightToken& token : tokens) {
    EXPECT_EQ(token.Start, expected) << "tokens must cover the line without gaps";
    expected = token.Start + token.Length;
    if (!out.empty()) out += '|';
    out += std::string(names[token.Kind]) + ':' + std::string(line.substr(token.Start, token.Length));
  }
  EXPECT_EQ(expected, line.size());
  return out;
}

// The token kind is used as an index into these arrays, so their order must follow the kind values
// of each tokenizer; a kind added in the middle has to be added at the same place here.
const char* const kTextNames[] = {"Text", "Link", "Space"};
const char* const kPukiNames[] = {"Text",     "Quote",  "Code", "Comment", "Delete",
                                  "Emphasis", "Header", "Link", "List",    "Space"};
const char* const kMarkdownNames[] = {"Text",   "Quote",  "Code",     "Delete",    "Emphasis",
                                      "Entity", "Header", "AttrName", "AttrValue", "Comment",
                                      "Tag",    "Link",   "List",     "Space"};

std::string Text(std::string_view line) {
  THighlightTokens tokens;
  TokenizeTextLine(line, tokens);
  return Render(line, tokens, kTextNames);
}

std::string Puki(std::string_view line) {
  THighlightTokens tokens;
  TokenizePukiWikiLine(line, tokens);
  return Render(line, tokens, kPukiNames);
}

// Each line starts in the state the line before ended in.
std::vector<std::string> Markdown(const std::vector<std::string>& lines, TMarkdownRange* end = nullptr) {
  // One range serves all the lines and starts in the default state, plain text. The tokens, in
  // contrast, are new for each line.
  TMarkdownRange range;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    THighlightTokens tokens;
    TokenizeMarkdownLine(line, range, tokens);
    out.push_back(Render(line, tokens, kMarkdownNames));
  }
  if (end) *end = range;
  return out;
}

struct TLineCase {
  const char* Line;
  const char* Expected;
};

}  // namespace

TEST(TextHighlighter, MarksOnlyLowerCaseWebAddresses) {
  const TLineCase cases[] = {
      {"see http://example.com/a?b=1 now", "Text:see |Link:http://example.com/a?b=1|Text: now"},
      {"https://x.jp/(a)", "Link:https://x.jp/(a)"},
      {"HTTP://EXAMPLE.COM", "Text:HTTP://EXAMPLE.COM"},
      {"ahttp://b", "Text:a|Link:http://b"},
      {"日本語 http://a.b/例", "Text:日本語 |Link:http://a.b/|Text:例"},
      {"", ""},
  };
  for (const TLineCase& c : cases) EXPECT_EQ(Text(c.Line), c.Expected) << c.Line;
}

// At most three list marks are coloured: "+++++ deep" gives "+++" as List and leaves "++" to the
// text. Four dashes are no list at all. Three quotes or percent signs have to be tried before two,
// or "%%%under%%%" would come out as deleted text.
TEST(PukiWikiHighlighter, LineAndCharacterRules) {
  const TLineCase cases[] = {
      {"*** Heading", "Header:*** Heading"},
      {"*", "Text:*"},
      {"> quoted", "Quote:> quoted"},
      {"//note", "Comment://note"},
      {"/", "Text:/"},
      {"-- item", "List:--|Text: item"},
      {"---- rule", "Text:---- rule"},
      {"----", "Text:----"},
      {"+++++ deep", "List:+++|Text:++ deep"},
      {":term|definition", "List::|Text:term|definition"},
      {"::: a | b", "List::::|Text: a | b"},
      {" code line", "Code: code line"},
      {"a ''bold'' b", "Text:a |Emphasis:''bold''|Text: b"},
      {"'''italic'''", "Emphasis:'''italic'''"},
      {"%%%under%%%", "Emphasis:%%%under%%%"},
      {"%%gone%%", "Delete:%%gone%%"},
      {"50% off", "Text:50% off"},
      {"go [[Page Name]] now", "Text:go |Link:[[Page Name]]|Text: now"},
      {"[[unclosed", "Text:[[unclosed"},
      {"x http://a.b y", "Text:x |Link:http://a.b|Text: y"},
      {"HTTP://a.b", "Text:HTTP://a.b"},
  };
  for (const TLineCase& c : cases) EXPECT_EQ(Puki(c.Line), c.Expected) << c.Line;
}

TEST(MarkdownHighlighter, SingleLineRules) {
  const TLineCase cases[] = {
      {"## Title", "Header:## Title"},
      {"#NoSpace", "Text:#NoSpace"},
      {"   > quote", "Quote:   > quote"},
      {"  - item", "List:  -|Text: item"},
      {"12. item", "List:12.|Text: item"},
      {"===", "Header:==="},
      {"---  ", "Header:---  "},
      {"    indented code", "Code:    indented code"},
      {"\tcode", "Code:\tcode"},
      {"&copy; &nosuch; &#123; &#x1F600; &amp",
       "Entity:&copy;|Text: &nosuch; |Entity:&#123;|Text: |Entity:&#x1F600;|Text: &amp"},
      {"a *em* and **strong** b", "Text:a |Emphasis:*em*|Text: and |Emphasis:**strong**|Text: b"},
      {"snake_case_name _em_", "Text:snake_case_name |Emphasis:_em_"},
      {"~~gone~~ ~x~", "Delete:~~gone~~|Text: |Delete:~x~"},
      {"use `code` here", "Text:use |Code:`code`|Text: here"},
      {"[[Page]]", "Link:[[Page]]"},
      {"(see http://a.b/c)", "Text:(see |Link:http://a.b/c|Text:)"},
      {"http://a.b/(x))", "Link:http://a.b/(x)|Text:)"},
      {"HTTP://a.b", "Text:HTTP://a.b"},
      {"a < b and c > d", "Text:a < b and c > d"},
      {"<br/>", "Text:<|Tag:br|Text:/>"},
      {"<h2 id=\"x\">T</h2>",
       "Text:<|Tag:h2|Text: |AttrName:id|Text:=|AttrValue:\"x\"|Text:>T<|Tag:/h2|Text:>"},
      {"<a href=/p title='t'>",
       "Text:<|Tag:a|Text: |AttrName:href|Text:=|AttrValue:/p|Text: "
       "|AttrName:title|Text:=|AttrValue:'t'|Text:>"},
      {"x <!-- c --> y", "Text:x |Comment:<!-- c -->|Text: y"},
      {"日本語 *強調* です", "Text:日本語 |Emphasis:*強調*|Text: です"},
  };
  for (const TLineCase& c : cases) EXPECT_EQ(Markdown({c.Line})[0], c.Expected) << c.Line;
}

// A fence closes only on its own character, at least as long as the opening one and with nothing
// after it: after "```js", neither "~~~" nor "``" ends the code, but "````" does. An open quote
// carries its value into the next line. A "<" that no tag name follows must leave no state behind,
// or the next line would be coloured as attributes.
TEST(MarkdownHighlighter, StateCarriesAcrossLines) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"backquote fence closed by a longer fence of the same character",
       {"```js", "# not a heading", "~~~", "``", "````", "*after*"},
       {"Code:```js", "Code:# not a heading", "Code:~~~", "Code:``", "Code:````", "Emphasis:*after*"}},
      {"closing fence shorter than the opening one",
       {"````", "```", "x"},
       {"Code:````", "Code:```", "Code:x"}},
      {"tilde fence with indented closing fence and trailing text",
       {"~~~", "~~~ no", "   ~~~~", "text"},
       {"Code:~~~", "Code:~~~ no", "Code:   ~~~~", "Text:text"}},
      {"empty lines inside fenced code", {"```", "", "```", "a"}, {"Code:```", "", "Code:```", "Text:a"}},
      {"multi-line comment",
       {"a <!-- one", "two *x*", "three --> b"},
       {"Text:a |Comment:<!-- one", "Comment:two *x*", "Comment:three -->|Text: b"}},
      {"tag attributes over lines",
       {"<div class=\"a", "b\" id='c'", "data=v>after"},
       {"Text:<|Tag:div|Text: |AttrName:class|Text:=|AttrValue:\"a",
        "AttrValue:b\"|Text: |AttrName:id|Text:=|AttrValue:'c'",
        "AttrName:data|Text:=|AttrValue:v|Text:>after"}},
      {"tag name at a line end",
       {"<span", "x=1>"},
       {"Text:<|Tag:span", "AttrName:x|Text:=|AttrValue:1|Text:>"}},
      {"lone less-than leaves no tag state", {"if a < b", "then c"}, {"Text:if a < b", "Text:then c"}},
      {"less-than at a line end", {"a <", "b > c"}, {"Text:a <", "Text:b > c"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Markdown(c.Lines), c.Expected) << c.Name;
}

// The state keeps the fence length as well as its kind, since the closing fence is measured
// against it; "`````" ends with 5, and states other than fences have 0. Pack and Unpack must give
// back the same range, because the packed value stands in for it between lines.
TEST(MarkdownHighlighter, EndStateOfALine) {
  struct TCase {
    const char* Line;
    TMarkdownRange End;
  };
  const TCase cases[] = {
      {"`````", {TMarkdownState::BacktickFence, 5}},
      {"~~~ x", {TMarkdownState::TildeFence, 3}},
      {"<p class=", {TMarkdownState::ValueExpected, 0}},
      {"<p title=\"a b", {TMarkdownState::DoubleQuotedValue, 0}},
      {"<!-- open", {TMarkdownState::Comment, 0}},
      {"<p>", {}},
      {"a < b", {}},
  };
  for (const TCase& c : cases) {
    TMarkdownRange end;
    Markdown({c.Line}, &end);
    EXPECT_EQ(end, c.End) << c.Line;
    EXPECT_EQ(TMarkdownRange::Unpack(end.Pack()), end);
  }
}

// A packed value that matches no state must not stop the tokenizer: the line is read as plain text
// and the range is back at its default afterwards.
TEST(MarkdownHighlighter, DamagedStateStartsOverAsText) {
  TMarkdownRange range = TMarkdownRange::Unpack(0x7777);
  THighlightTokens tokens;
  TokenizeMarkdownLine("plain", range, tokens);
  EXPECT_EQ(range, TMarkdownRange{});
  EXPECT_EQ(Render("plain", tokens, kMarkdownNames), "Text:plain");
}

namespace {

// Whole units are appended, so the result can run past the requested size by part of a unit: "_a "
// repeated for 204800 bytes gives 204801.
std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += unit;
  return out;
}

// Kinds of the tokens of a line, in order, without repeats.
std::vector<int> KindsOf(const THighlightTokens& tokens) {
  std::vector<int> kinds;
  for (const THighlightToken& token : tokens) {
    // Neighbouring tokens of one kind count once, so the check does not depend on how many pieces
    // the plain text was cut into.
    if (kinds.empty() || kinds.back() != token.Kind) kinds.push_back(token.Kind);
  }
  return kinds;
}

}  // namespace

// Long lines of openers without closers: each would have the lazy rules scan the rest of
// the line again from every opener.
TEST(Highlighters, PathologicalLinesStayPlainText) {
  // At this length a scan to the end of the line from each opener would mean billions of steps, so
  // a slow rule shows up as a test that hardly finishes.
  const std::size_t size = 200 * 1024;
  const std::string markdownLines[] = {Repeat("[[a ", size), Repeat("_a ", size),   Repeat("__a ", size),
                                       Repeat("< a ", size), Repeat("&amp ", size), Repeat("*", size)};
  for (const std::string& line : markdownLines) {
    // Each line gets a new range, so no state is passed from one opener's line to the next.
    TMarkdownRange range;
    THighlightTokens tokens;
    TokenizeMarkdownLine(line, range, tokens);
    // Kind 0 is Text in both tokenizers. The failure message shows just the first eight
    // characters, enough to tell the lines apart.
    EXPECT_EQ(KindsOf(tokens), std::vector<int>{0}) << line.substr(0, 8);
  }
  THighlightTokens tokens;
  TokenizePukiWikiLine(Repeat("[[a ", size), tokens);
  EXPECT_EQ(KindsOf(tokens), std::vector<int>{0});
}
