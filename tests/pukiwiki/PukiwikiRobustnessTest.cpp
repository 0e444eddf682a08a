/*
 * Feeds the PukiWiki converter random pages, unclosed markup, deep nesting and long runs of
 * openers, and checks that it returns without throwing. Exact output is compared only for the
 * short malformed inputs; the large ones must merely give some HTML. The fixture supplies a page
 * and two plugins, so links and plugin calls can succeed as well as fail. Nesting depth is
 * measured on the node tree, for which a converter is used directly.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PukiwikiTestSupport.h"

namespace brisko::test {
namespace {

// Counts copies, not bytes: "((" repeated 30,000 times is 60,000 bytes long.
std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Fragments of every construct, so random pages open, nest and break them in every way.
std::string RandomMarkup(std::size_t size, unsigned seed) {
  // Pieces are appended whole, so characters of several bytes are not cut. The line feed is listed
  // twice and so turns up more often.
  static const char* const kPieces[] = {"''",        "'''",     "'",
                                        "%%",        "%%%",     "((",
                                        "))",        "(",       ")",
                                        "[[",        "]]",      ">",
                                        "<",         "|",       "~",
                                        "-",         "+",       ":",
                                        "*",         "&",       ";",
                                        "#p",        "#box",    "(a,b)",
                                        "{{",        "}}",      "{",
                                        "}",         "\n",      "\n",
                                        "\r\n",      " ",       "\t",
                                        "text",      "日本語",  "http://h/x.png",
                                        "https://h", "CENTER:", "BGCOLOR(#ccc):",
                                        "LEFT:",     ",",       "==",
                                        "\"",        "&#x41;",  "&#65;",
                                        "&copy;",    "&smile",  "//",
                                        "----",      "|h",      "|c",
                                        "Home",      ">Home"};
  // The same seed gives the same page with one standard library. The results of the distribution
  // may differ in another, so a failing seed is best repeated with the library that reported it.
  std::mt19937 random(seed);
  // Both bounds are inclusive, hence the last index and not the size.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
  std::string out;
  while (out.size() < size) out += kPieces[pick(random)];
  return out;
}

class PukiwikiRobustness : public testing::Test {
 protected:
  // "p" takes its body as typed and "box" has it converted first, so random calls exercise both
  // ways.
  PukiwikiRobustness() {
    plugins_["p"] = EmbeddedPlugin("p", R"(["<b>{0}</b>", "<i>{1}</i>", "{1}{2}{3}"])", false);
    plugins_["box"] = EmbeddedPlugin("box", R"(["", "<div>{1}</div>", "<div>{2}</div>"])", true);
  }
  std::string Convert(const std::string& text) { return ConvertPage(text, &pages_, &plugins_); }

  TPageList pages_{{"Home", "wikipage://Home"}};
  TWikiPlugins plugins_;
};

TEST_F(PukiwikiRobustness, RandomMegabyteConverts) {
  for (unsigned seed : {1u, 2u}) {
    std::string page = RandomMarkup(1 << 20, seed);
    std::string html;
    ASSERT_NO_THROW(html = Convert(page)) << "seed " << seed;
    EXPECT_FALSE(html.empty());
  }
}

// Each input opens a construct and leaves it unclosed. The "<b>" after the opener checks that text
// given back by a failed parse is still escaped. With "#p(a){{" the line becomes text and the next
// line joins its paragraph.
TEST_F(PukiwikiRobustness, MalformedMarkupStaysEscapedText) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"''a <b>", "<p>''a &lt;b&gt;</p>\r\n"},
      {"((a <b>", "<p>((a &lt;b&gt;</p>\r\n"},
      {"[[a <b>", "<p>[[a &lt;b&gt;</p>\r\n"},
      {"&p(a <b>", "<p>&amp;p(a &lt;b&gt;</p>\r\n"},
      {"#p(a){{\n<b>", "<p>#p(a){{\r\n&lt;b&gt;</p>\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.input), c.expected) << c.input;
}

// Blocks that alternate can nest without end; past a fixed depth the markers become text.
TEST_F(PukiwikiRobustness, AlternatingBlocksNestBoundedly) {
  for (const char* cycle : {"> q\n- x\n", "- x\n:t|d\n-- y\n::u|e\n", "> q\n:t|d\n"}) {
    // Each cycle offers another nesting of different blocks, so without a bound the depth would
    // grow with the 3,000 copies.
    std::string page = Repeat(cycle, 3000);
    std::string html;
    ASSERT_NO_THROW(html = Convert(page)) << cycle;
    EXPECT_FALSE(html.empty());
    // Convert returns only the HTML, so the page is converted once more, here without pages or
    // plugins, to get at the tree.
    TPukiwikiConverter converter;
    converter.WikiToHtml(page);
    std::size_t depth = 0;
    // Follows the last child from the root down to a leaf, so it measures the branch that is open
    // at the end of the page, not the deepest one anywhere.
    for (const TWikiNode* node = converter.Root(); node->ChildCount() > 0; node = node->LastChild()) ++depth;
    EXPECT_LT(depth, 120u) << cycle;
  }
}

// The runs cover openers without closers, openers closed only at the very end, and repeated
// markers that could start a construct at every position.
TEST_F(PukiwikiRobustness, LongRunsOfOpenersConvert) {
  // Number of copies, not bytes; the units built from whole lines are repeated 3,000 times
  // instead.
  const std::size_t n = 30000;
  const std::string pages[] = {
      Repeat(">", n) + " q\n" + Repeat("<", n),
      Repeat("-", n) + " x",
      Repeat("*", n),
      Repeat("((", n) + "x" + Repeat("))", n),
      Repeat("((", n) + "x",
      Repeat("(( x", n),
      Repeat("[[", n) + ">http://h" + Repeat("a", n) + "]]",
      Repeat("[[a>", n),
      Repeat("&", n) + ";",
      Repeat("&p(", n),
      Repeat("&p{", n) + "};",
      Repeat("'", n),
      Repeat("''a'''", n),
      Repeat("%%%%%a", n),
      Repeat("#p(a){{\n", n / 10),
      "|" + Repeat("CENTER:", n) + "x|",
      Repeat("|~|\n", n / 10),
      Repeat(",\"", n),
      Repeat("http://", n),
  };
  for (const std::string& page : pages) {
    std::string html;
    // The message shows only the first 20 bytes, enough to recognise the unit without printing a
    // huge page.
    ASSERT_NO_THROW(html = Convert(page)) << page.substr(0, 20);
    EXPECT_FALSE(html.empty()) << page.substr(0, 20);
  }
}

TEST_F(PukiwikiRobustness, DeeplyNestedFootnoteIsCappedNotLost) {
  // Within the cap every level becomes a footnote of its own.
  std::string nested = Repeat("((", 3) + "x" + Repeat("))", 3);
  std::string html = Convert(nested);
  // Numbers are given from the outside in, so the x in the innermost of three levels is footnote
  // 3.
  EXPECT_NE(html.find("<li id=\"fn-3\">x"), std::string::npos);
  // Beyond it the openings stay as text, and nothing of the text is lost.
  std::string deep = Repeat("((", 40) + "x" + Repeat("))", 40);
  html = Convert(deep);
  EXPECT_NE(html.find("x"), std::string::npos);
  // The first and the last match are the same, so there is at most one section; nested notes do
  // not bring sections of their own.
  EXPECT_EQ(html.find("<section"), html.rfind("<section"));
}

}  // namespace
}  // namespace brisko::test
