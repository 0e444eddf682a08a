// Block structure of the Markdown-style notation: one row per case, expected bytes with CR LF.
#include <gtest/gtest.h>

#include "MarkdownTestSupport.h"

namespace brisko::test {
namespace {

class MarkdownBlocks : public ::testing::TestWithParam<TCase> {};

TEST_P(MarkdownBlocks, ConvertsToExpectedHtml) {
  const TCase& c = GetParam();
  EXPECT_EQ(Markdown(c.Input), Crlf(c.Expected)) << c.Name;
}

const TCase kBlockCases[] = {
    // Headings.
    {"SetextEqualsIsHeading1", "Title\n===", "<h1>Title</h1>\n"},
    {"SetextDashesIsHeading2NotRule", "Title\n---", "<h2>Title</h2>\n"},
    {"SetextKeepsJoinedLines", "a\nb\n===", "<h1>a\nb</h1>\n"},
    {"DashesAfterBlankLineAreRule", "a\n\n---", "<p>a</p>\n<hr />\n"},
    {"HashWithoutSpaceIsParagraph", "#5 bolt", "<p>#5 bolt</p>\n"},
    {"LoneHashIsEmptyHeading", "#", "<h1></h1>\n"},
    {"SevenHashesAreParagraph", "####### x", "<p>####### x</p>\n"},
    {"AtxClosingSequenceRemoved", "## Title ##", "<h2>Title</h2>\n"},
    {"AtxClosingSequenceNeedsSpace", "# Title#", "<h1>Title#</h1>\n"},
    {"AtxInterruptsParagraph", "a\n# b", "<p>a</p>\n<h1>b</h1>\n"},
    // Thematic breaks.
    {"SpacedStarsAreRule", "* * *", "<hr />\n"},
    {"UnderscoreRule", "___", "<hr />\n"},
    {"RuleInterruptsParagraph", "a\n***", "<p>a</p>\n<hr />\n"},
    // Indented code.
    {"IndentedLineContinuesParagraph", "a\n    b", "<p>a\nb</p>\n"},
    {"IndentedLineAfterBlankIsCode", "a\n\n    b", "<p>a</p>\n<pre><code>b\n</code></pre>\n"},
    {"FourSpacesAloneStartNothing", "    ", ""},
    {"IndentedCodeKeepsInnerBlankLines", "    a\n\n    b\n\nc",
     "<pre><code>a\n\nb\n</code></pre>\n<p>c</p>\n"},
    {"TabIndentIsCode", "\tcode", "<pre><code>code\n</code></pre>\n"},
    {"IndentedCodeEscapesHtml", "    <a> & b", "<pre><code>&lt;a&gt; &amp; b\n</code></pre>\n"},
    // Fenced code.
    {"FenceWithInfoWord", "```ruby startline=3\ndef\n```",
     "<pre><code class=\"language-ruby\">def\n</code></pre>\n"},
    {"BackquoteInInfoIsNoFence", "```a`b", "<p>```a`b</p>\n"},
    {"ClosingFenceWithTrailingSpacesDoesNotClose", "```\na\n```  \nb",
     "<pre><code>a\n```  \nb\n</code></pre>\n"},
    {"LongerClosingFenceCloses", "```\na\n````\nb", "<pre><code>a\n</code></pre>\n<p>b</p>\n"},
    {"TildeFenceAllowsBackquotesInInfo", "~~~ a`b\nx\n~~~",
     "<pre><code class=\"language-a`b\">x\n</code></pre>\n"},
    {"UnterminatedFenceRunsToEnd", "```\na\n\nb", "<pre><code>a\n\nb\n</code></pre>\n"},
    {"FenceIndentRemovedFromLines", "  ```\n    a\n b\n  ```", "<pre><code>  a\nb\n</code></pre>\n"},
    {"EmptyFence", "```\n```", "<pre><code></code></pre>\n"},
    {"InfoWordEntitiesResolved", "```a&amp;b\nx\n```",
     "<pre><code class=\"language-a&amp;b\">x\n</code></pre>\n"},
    // Block quotes.
    {"BlockQuoteParagraph", "> a\n> b", "<blockquote>\n<p>a\nb</p>\n</blockquote>\n"},
    {"BlockQuoteLazyContinuation", "> a\nb", "<blockquote>\n<p>a\nb</p>\n</blockquote>\n"},
    {"EmptyQuoteLineEndsLazyContinuation", "> a\n>\nb", "<blockquote>\n<p>a</p>\n</blockquote>\n<p>b</p>\n"},
    {"NestedBlockQuote", "> > a", "<blockquote>\n<blockquote>\n<p>a</p>\n</blockquote>\n</blockquote>\n"},
    {"BlankLineEndsBlockQuote", "> a\n\n> b",
     "<blockquote>\n<p>a</p>\n</blockquote>\n<blockquote>\n<p>b</p>\n</blockquote>\n"},
    // Lists.
    {"TightBulletList", "- a\n- b", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
    {"LooseBulletListHasParagraphs", "- a\n\n- b",
     "<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
    {"ChangedBulletStartsNewList", "- a\n* b", "<ul>\n<li>a</li>\n</ul>\n<ul>\n<li>b</li>\n</ul>\n"},
    {"ChangedDelimiterStartsNewList", "1. a\n2) b",
     "<ol>\n<li>a</li>\n</ol>\n<ol start=\"2\">\n<li>b</li>\n</ol>\n"},
    {"OrderedListStartAttribute", "3. a\n4. b", "<ol start=\"3\">\n<li>a</li>\n<li>b</li>\n</ol>\n"},
    {"ZeroPaddedStart", "007. a", "<ol start=\"7\">\n<li>a</li>\n</ol>\n"},
    {"OrderedTwoDoesNotInterruptParagraph", "a\n2. item", "<p>a\n2. item</p>\n"},
    {"OrderedOneInterruptsParagraph", "a\n1. item", "<p>a</p>\n<ol>\n<li>item</li>\n</ol>\n"},
    {"NestedList", "- a\n  - b", "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n</ul>\n"},
    {"ListItemContinuationParagraph", "- a\n\n  b", "<ul>\n<li>\n<p>a</p>\n<p>b</p>\n</li>\n</ul>\n"},
    {"ListLazyContinuation", "- a\nb", "<ul>\n<li>a\nb</li>\n</ul>\n"},
    {"BoldLineEndsList", "- a\n**b**", "<ul>\n<li>a</li>\n</ul>\n<p><strong>b</strong></p>\n"},
    {"EmptyBulletFollowedByContent", "-\n  foo", "<ul>\n<li>foo</li>\n</ul>\n"},
    {"CodeInListItem", "- a\n\n      code",
     "<ul>\n<li>\n<p>a</p>\n<pre><code>code\n</code></pre>\n</li>\n</ul>\n"},
    {"TaskItemChecked", "- [x] done",
     "<ul>\n<li class=\"task-list-item\"><input type=\"checkbox\" checked=\"\"> done</li>\n</ul>\n"},
    {"TaskItemUnchecked", "- [ ] todo",
     "<ul>\n<li class=\"task-list-item\"><input type=\"checkbox\"> todo</li>\n</ul>\n"},
    {"TaskMarkerWithoutTextIsOrdinary", "- [ ]", "<ul>\n<li>[ ]</li>\n</ul>\n"},
    {"LooseTaskItemIsParagraph", "- [X] a\n\n- b",
     "<ul>\n<li class=\"task-list-item\">\n<p><input type=\"checkbox\" checked=\"\"> "
     "a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
    {"LoneDashIsEmptyList", "a\n\n-\n\nb", "<p>a</p>\n<ul>\n<li></li>\n</ul>\n<p>b</p>\n"},
    {"LoneNumberIsEmptyOrderedList", "7.", "<ol start=\"7\">\n<li></li>\n</ol>\n"},
    {"IndentedLoneDashStaysParagraph", " -", "<p>-</p>\n"},
    {"ListEndsAtBlankThenParagraph", "- a\n\nb", "<ul>\n<li>a</li>\n</ul>\n<p>b</p>\n"},
    // Lines inside containers.
    {"FinalEmptyQuoteLineMakesNoLine", "> a\n>", "<blockquote>\n<p>a</p>\n</blockquote>\n"},
    {"TabAfterQuoteMarkerIndentsItsContent", ">\tcode",
     "<blockquote>\n<pre><code>code\n</code></pre>\n</blockquote>\n"},
    {"TabsInsideQuoteExpandFromItsContent", ">\t- a\n>\t\tb",
     "<blockquote>\n<pre><code>- a\n    b\n</code></pre>\n</blockquote>\n"},
    {"LoneCarriageReturnsInsideQuote", "> a\r> b\r\rc",
     "<blockquote>\n<p>a\nb</p>\n</blockquote>\n<p>c</p>\n"},
    {"EmptyItemJoinedWithNextLineStartsList", "1.\n   x\n2. y", "<ol>\n<li>x</li>\n<li>y</li>\n</ol>\n"},
    {"EmptyItemJoinedWithNextLineContinuesParagraph", "a\n2.\n   b", "<p>a\n2. b</p>\n"},
    // Items of text alone are written without nodes of their own; the rest keep them.
    {"TextItemsKeepInlineMarkup", "- a *b*\n- c `d`\n  e & f\ng",
     "<ul>\n<li>a <em>b</em></li>\n<li>c <code>d</code>\ne &amp; f\ng</li>\n</ul>\n"},
    {"TextItemsBeginningWithMarkup", "- **a**\n- _b_\n  `c`\n- ``d``\n  *e*",
     "<ul>\n<li><strong>a</strong></li>\n<li><em>b</em>\n<code>c</code></li>\n<li><code>d</code>\n<em>e</"
     "em></li>\n</ul>\n"},
    {"DefinitionsAndTaskBoxesInItems", "- [a]: /u\n+ [a]\n* [x] b\n- [^n]: c",
     "<ul>\n<li></li>\n</ul>\n<ul>\n<li><a href=\"/u\">a</a></li>\n</ul>\n<ul>\n<li class=\"task-list-item\">"
     "<input type=\"checkbox\" checked=\"\"> b</li>\n</ul>\n<ul>\n<li></li>\n</ul>\n"},
    {"ItemLinesThatStartBlocks", "- a\n  ***\n- *\n- b\n  * c\n- ```\n  d",
     "<ul>\n<li>a<hr />\n</li>\n<li>\n<ul>\n<li></li>\n</ul>\n</li>\n<li>b\n<ul>\n<li>c</li>\n</ul>\n</li>\n"
     "<li>\n<pre><code>d\n</code></pre>\n</li>\n</ul>\n"},
    {"TextItemsOfOrderedListKeepStart", "9. a\n10. b\n\nc",
     "<ol start=\"9\">\n<li>a</li>\n<li>b</li>\n</ol>\n<p>c</p>\n"},
    {"TextItemsBesideBlockItem", "- a\n- # b\n- c",
     "<ul>\n<li>a</li>\n<li><h1>b</h1>\n</li>\n<li>c</li>\n</ul>\n"},
    {"TextItemWithNestedList", "- a\n- b\n  - c",
     "<ul>\n<li>a</li>\n<li>b\n<ul>\n<li>c</li>\n</ul>\n</li>\n</ul>\n"},
    {"TableInItemBesideTextItem", "- a | b\n  :-: | -\n- c",
     "<ul>\n<li>\n<table>\n<thead>\n<tr>\n<th "
     "align=\"center\">a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n</li>\n"
     "<li>c</li>\n</ul>\n"},
    {"TextItemsInsideQuote", "> - a\n> - b",
     "<blockquote>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n</blockquote>\n"},
    {"EmptyItemInsideLooseList", "- a\n-\n\n- b",
     "<ul>\n<li>\n<p>a</p>\n</li>\n<li></li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
    {"QuoteInItemTakesLazyLine", "- a\n  > b\n  c",
     "<ul>\n<li>a\n<blockquote>\n<p>b\nc</p>\n</blockquote>\n</li>\n</ul>\n"},
    {"EmptyQuoteLineClosesInnerQuotes", ">>> a\n>\n> b",
     "<blockquote>\n<blockquote>\n<blockquote>\n<p>a</p>\n</blockquote>\n</blockquote>\n<p>b</p>\n</"
     "blockquote>\n"},
    {"DefinitionInsideQuoteServesPage", "> [a]: /u\n\n[a]",
     "<blockquote>\n</blockquote>\n<p><a href=\"/u\">a</a></p>\n"},
    // A quote's lines are read when it closes, so the definition that closes it comes first.
    {"DefinitionClosingQuoteIsReadBeforeQuote", "> [a]: /x\n[a]: /y\n\n[a]",
     "<blockquote>\n</blockquote>\n<p><a href=\"/y\">a</a></p>\n"},
    // HTML blocks.
    {"DivRunsToEmptyLine", "<div>\n*a*\n\nb", "<div>\n*a*\n<p>b</p>\n"},
    {"SpanWithTextIsParagraph", "<span>text</span>", "<p><span>text</span></p>\n"},
    {"LoneSpanIsHtmlBlock", "<span>", "<span>\n"},
    {"CommentBlockCrossesBlankLines", "<!-- a\n\nb -->\nc", "<!-- a\n\nb -->\n<p>c</p>\n"},
    {"ScriptBlockIsFiltered", "<script>\nx\n</script>", "&lt;script>\nx\n</script>\n"},
    {"PreBlockRunsToClosingTag", "<pre>\n\na\n</PRE>\nb", "<pre>\n\na\n</PRE>\n<p>b</p>\n"},
    {"UnclosedTagLineIsHtmlBlock", "<span class=\"a\"\nb", "<span class=\"a\"\nb\n"},
    {"InlineTagLineJoinsParagraph", "a\n<span>", "<p>a\n<span></p>\n"},
    // Paragraphs.
    {"ParagraphLinesJoined", "a\n  b", "<p>a\nb</p>\n"},
    {"SpaceLineEndsParagraph", "a\n  \nb", "<p>a</p>\n<p>b</p>\n"},
    {"EmptyPageIsEmpty", "", ""},
    {"MixedLineEndings", "a\rb\r\n\nc", "<p>a\nb</p>\n<p>c</p>\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownBlocks, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MarkdownPageText, NulReadsAsReplacementCharacter) {
  EXPECT_EQ(Markdown(std::string("a\0b\n\n\0", 6)), Crlf("<p>a\xEF\xBF\xBD"
                                                         "b</p>\n<p>\xEF\xBF\xBD</p>\n"));
}

std::string Times(const std::string& unit, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += unit;
  return out;
}

// Past the depth limit a container's lines stay one paragraph, every line of it kept.
TEST(MarkdownDepth, TextPastTheLimitKeepsEveryLine) {
  const std::string quotes(34, '>');
  EXPECT_EQ(
      Markdown(quotes + " a\n" + quotes + "\n" + quotes + " b"),
      Crlf(Times("<blockquote>\n", 33) + "<p>&gt; a\n&gt;\n&gt; b</p>\n" + Times("</blockquote>\n", 33)));
  EXPECT_EQ(Markdown(Times("- ", 34) + "a\n" + Times("  ", 34) + "b\n\n"),
            Crlf(Times("<ul>\n<li>\n", 32) + "<ul>\n<li>- a\nb</li>\n</ul>\n" + Times("</li>\n</ul>\n", 32)));
}

TEST(MarkdownHeadings, OnlyTopLevelHeadingsAreRegistered) {
  TMarkdownConverter converter;
  converter.SetGiveIdToHeader(true);
  const TConversion conversion = converter.Convert("x\n\nTitle\n===\n> # Quoted\n\n- # Listed\n\n## Title");
  const std::string& html = conversion.Html;
  EXPECT_EQ(html, Crlf("<p>x</p>\n<h1 id=\"Title\">Title</h1>\n<blockquote>\n<h1>Quoted</h1>\n</blockquote>\n"
                       "<ul>\n<li><h1>Listed</h1>\n</li>\n</ul>\n<h2 id=\"Title-1\">Title</h2>\n"));
  const auto& list = conversion.Headings;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Line, 2);
  EXPECT_EQ(list[0].Level, 1);
  EXPECT_EQ(list[1].Line, 8);
  EXPECT_EQ(list[1].Id, "Title-1");
}

TEST(MarkdownHeadings, SetHeaderFillsListWithoutInlinePass) {
  TMarkdownConverter converter;
  converter.SetGiveIdToHeader(true);
  const auto list = converter.ScanHeadings("# *One*\n\ntext\n\n## Two ##");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Caption, "*One*");
  EXPECT_EQ(list[1].Caption, "Two");
  EXPECT_EQ(list[1].Line, 4);
}

TEST(MarkdownHeadings, NoIdsWithoutGiveIdToHeader) {
  TMarkdownConverter converter;
  const TConversion conversion = converter.Convert("# a");
  EXPECT_EQ(conversion.Html, Crlf("<h1>a</h1>\n"));
  EXPECT_TRUE(conversion.Headings.empty());
}

TEST(MarkdownConverter, SecondConversionGivesSameOutput) {
  TMarkdownConverter converter;
  const std::string page = "[a]: /x\n\n[a] text[^1]\n\n[^1]: n";
  std::string first = converter.WikiToHtml(page);
  EXPECT_EQ(converter.WikiToHtml(page), first);
}

}  // namespace
}  // namespace brisko::test
