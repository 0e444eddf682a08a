/*
 * Checks the exact HTML that PukiWiki block markup turns into: headings, lists, quotes,
 * definitions, preformatted text, rules, alignment and comma tables. The tables of cases all feed
 * one parameterised test, which converts each input through ConvertPage and compares the whole
 * output. The single tests at the end drive a TPukiwikiConverter themselves, because they look at
 * its node tree or heading list after the conversion. There the heading id option is set before
 * the page is converted, since the list is filled during that call.
 */
#include <gtest/gtest.h>

#include "PukiwikiTestSupport.h"

namespace brisko::test {
namespace {

// Holds no state. Every table below is an instantiation of the same test, and its prefix, such as
// Lists or Quotes, keeps the test names apart.
class PukiwikiBlock : public testing::TestWithParam<TConversionCase> {};

// The comparison covers every byte, so the place of each CR LF and the order of attributes count.
// Inputs may use other line ends; the output has CR LF.
TEST_P(PukiwikiBlock, ConvertsToExactHtml) { EXPECT_EQ(ConvertPage(GetParam().input), GetParam().expected); }

// One plain case for each kind of block. The heading has an id here although a new converter gives
// none (see NoIdsWhenTurnedOff), so ConvertPage has to turn ids on.
INSTANTIATE_TEST_SUITE_P(
    Rendered, PukiwikiBlock,
    testing::Values(TConversionCase{"HeadingThenParagraph", "* Title\r\ntext",
                                    "<h2 id=\"Title\">Title</h2>\r\n<p>text</p>\r\n"},
                    TConversionCase{"BulletList", "- a", "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n"},
                    TConversionCase{"Quote", "> q", "<blockquote>\r\n<p>q</p>\r\n</blockquote>\r\n"},
                    TConversionCase{"Definition", ":t|d",
                                    "<dl class=\"list1\">\r\n<dt>t</dt>\r\n<dd>d</dd>\r\n</dl>\r\n"},
                    TConversionCase{"Preformatted", " code", "<pre>code</pre>\r\n"},
                    TConversionCase{"HorizontalRule", "----", "<hr />\r\n"},
                    TConversionCase{"AlignedBlock", "CENTER:text",
                                    "<div style=\"text-align:center\">text</div>\r\n"}),
    CaseName);

// One to three markers give h2 to h4. In "**** Title" three are consumed and the caption is "*
// Title"; its id drops the asterisk and turns the blank into a hyphen, which gives "-Title". A
// heading also closes an open list or paragraph without a blank line before it. A tilde after the
// marker wraps the text in a paragraph, and such a heading gets no id.
INSTANTIATE_TEST_SUITE_P(
    Headings, PukiwikiBlock,
    testing::Values(
        // Only three markers count; the fourth belongs to the text.
        TConversionCase{"FourMarkers", "**** Title", "<h4 id=\"-Title\">* Title</h4>\r\n"},
        TConversionCase{"Levels", "* a\n** b\n*** c",
                        "<h2 id=\"a\">a</h2>\r\n<h3 id=\"b\">b</h3>\r\n<h4 id=\"c\">c</h4>\r\n"},
        TConversionCase{"AfterListItemAtTop", "- a\n* H",
                        "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n<h2 id=\"H\">H</h2>\r\n"},
        TConversionCase{"ParagraphHeadingHasNoId", "* ~ x", "<h2><p>x</p>\r\n</h2>\r\n"},
        TConversionCase{"EndsParagraph", "a\n* H\nb", "<p>a</p>\r\n<h2 id=\"H\">H</h2>\r\n<p>b</p>\r\n"}),
    CaseName);

// The number of markers, at most three, is the level and appears in the class, so "+++ a" opens a
// single list of class list3 with no lists around it. A fourth plus is text, but four hyphens are
// a rule, so the rule has to be recognised before the list. An item of the other kind at the same
// level closes the list and starts a new one beside it. A line without a marker joins the item
// above.
INSTANTIATE_TEST_SUITE_P(
    Lists, PukiwikiBlock,
    testing::Values(
        TConversionCase{
            "Nested", "- a\n-- b\n- c",
            "<ul class=\"list1\">\r\n<li>a\r\n<ul class=\"list2\">\r\n<li>b</li>\r\n</ul>\r\n</li>\r\n"
            "<li>c</li>\r\n</ul>\r\n"},
        TConversionCase{
            "KindChangeMakesSibling", "- a\n+ b",
            "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n<ol class=\"list1\">\r\n<li>b</li>\r\n</ol>\r\n"},
        TConversionCase{"RuleBeforeList", "---- x\n- a\n---- b",
                        "<hr />\r\n<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n<hr />\r\n"},
        TConversionCase{"FourthPlusIsText", "+++ a\n++++ b",
                        "<ol class=\"list3\">\r\n<li>a</li>\r\n<li>+ b</li>\r\n</ol>\r\n"},
        TConversionCase{"PlainLineContinuesItem", "- a\nb",
                        "<ul class=\"list1\">\r\n<li>a\r\nb</li>\r\n</ul>\r\n"},
        TConversionCase{"TildeItemIsParagraph", "-~a",
                        "<ul class=\"list1\">\r\n<li><p>a</p>\r\n</li>\r\n</ul>\r\n"},
        TConversionCase{"BlankLineEndsList", "- a\n\nb",
                        "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n<p>b</p>\r\n"}),
    CaseName);

// Each ">" line starts its own paragraph, and a plain line joins the one before. "<" leaves as
// many levels as it has markers: in "> a\n>> b\n<< c" the "<<" closes the level 2 quote, so c
// lands in the level 1 quote. Text after an exit becomes a paragraph at the top or in a quote, but
// bare text in a list item.
INSTANTIATE_TEST_SUITE_P(
    Quotes, PukiwikiBlock,
    testing::Values(
        TConversionCase{"ParagraphsAndExit", "> q1\n> q2\ncont\n<back",
                        "<blockquote>\r\n<p>q1</p>\r\n<p>q2\r\ncont</p>\r\n</blockquote>\r\n<p>back</p>\r\n"},
        TConversionCase{"ExitWithoutText", "> q\n<\nafter",
                        "<blockquote>\r\n<p>q</p>\r\n</blockquote>\r\n<p>after</p>\r\n"},
        // No level-1 quote encloses the level-2 one, so "<" is text of its paragraph.
        TConversionCase{"DeepAtTopLevel", ">> deep\n<x",
                        "<blockquote>\r\n<p>deep\r\n&lt;x</p>\r\n</blockquote>\r\n"},
        TConversionCase{
            "NestedLevels", "> a\n>> b\n<< c",
            "<blockquote>\r\n<p>a</p>\r\n<blockquote>\r\n<p>b</p>\r\n</blockquote>\r\n<p>c</p>\r\n"
            "</blockquote>\r\n"},
        TConversionCase{"TildeDropped", ">~ q", "<blockquote>\r\n<p>q</p>\r\n</blockquote>\r\n"},
        TConversionCase{"LessThanOutsideQuoteIsText", "<a>", "<p>&lt;a&gt;</p>\r\n"},
        TConversionCase{"QuoteInListItem", "- a\n> q\n<\nb",
                        "<ul class=\"list1\">\r\n<li>a\r\n<blockquote>\r\n<p>q</p>\r\n</blockquote>\r\n"
                        "b</li>\r\n</ul>\r\n"},
        TConversionCase{"ExitIntoListItemMakesText", "- a\n> q\n< b",
                        "<ul class=\"list1\">\r\n<li>a\r\n<blockquote>\r\n<p>q</p>\r\n</blockquote>\r\n"
                        "b</li>\r\n</ul>\r\n"}),
    CaseName);

// Whether a list goes inside the detail depends on its level. After the level 1 definition
// ":term|detail", the level 1 "- item" stands beside it, while the level 2 "-- item" is put into
// the dd. The bar is what makes a line a definition; an empty term or detail leaves out its
// element.
INSTANTIATE_TEST_SUITE_P(
    Definitions, PukiwikiBlock,
    testing::Values(
        TConversionCase{"ListBeside", ":term|detail\n- item",
                        "<dl class=\"list1\">\r\n<dt>term</dt>\r\n<dd>detail</dd>\r\n</dl>\r\n"
                        "<ul class=\"list1\">\r\n<li>item</li>\r\n</ul>\r\n"},
        TConversionCase{"ListInside", ":term|detail\n-- item",
                        "<dl class=\"list1\">\r\n<dt>term</dt>\r\n<dd>detail\r\n<ul class=\"list2\">\r\n"
                        "<li>item</li>\r\n</ul>\r\n</dd>\r\n</dl>\r\n"},
        TConversionCase{"DetailOnly", ":|only detail",
                        "<dl class=\"list1\">\r\n<dd>only detail</dd>\r\n</dl>\r\n"},
        TConversionCase{"WithoutBarIsParagraph", ":term", "<p>:term</p>\r\n"},
        TConversionCase{
            "SameLevelReusesList", ":a|1\n:b|2",
            "<dl class=\"list1\">\r\n<dt>a</dt>\r\n<dd>1</dd>\r\n<dt>b</dt>\r\n<dd>2</dd>\r\n</dl>\r\n"},
        TConversionCase{"EmptyDetailVanishes", ":a|", "<dl class=\"list1\">\r\n<dt>a</dt>\r\n</dl>\r\n"},
        TConversionCase{
            "BesideListItem", "- a\n:t|d",
            "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n<dl class=\"list1\">\r\n<dt>t</dt>\r\n"
            "<dd>d</dd>\r\n</dl>\r\n"}),
    CaseName);

// A leading blank marks preformatted text and is removed, while a leading tab is kept. So two
// blanks give a pre holding one blank, but a line of one blank only ends the paragraph. A "//"
// line disappears without ending the paragraph around it. "~b" starts a new paragraph, whereas a
// tilde alone on its line adds a break to the current one. In "a\rb\r\n\nc" the CR, the CR LF and
// the LF each end a line, which leaves an empty line before c.
INSTANTIATE_TEST_SUITE_P(
    OtherBlocks, PukiwikiBlock,
    testing::Values(TConversionCase{"PreformattedTab", "\tcode", "<pre>\tcode</pre>\r\n"},
                    TConversionCase{"PreformattedJoined", " a\n b", "<pre>a\r\nb</pre>\r\n"},
                    TConversionCase{"PreformattedEscapedOnly", " ''<x>''", "<pre>''&lt;x&gt;''</pre>\r\n"},
                    TConversionCase{"LongRule", "------ x", "<hr />\r\n"},
                    TConversionCase{"RuleLeavesList", "- a\n----",
                                    "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n<hr />\r\n"},
                    TConversionCase{"AlignLowerCaseIsText", "center:text", "<p>center:text</p>\r\n"},
                    TConversionCase{"AlignEmptyMakesNothing", "CENTER:", ""},
                    TConversionCase{"AlignRightContinues", "RIGHT: a\nb",
                                    "<div style=\"text-align:right\">a\r\nb</div>\r\n"},
                    TConversionCase{"CommentKeepsParagraph", "a\n// note\nb", "<p>a\r\nb</p>\r\n"},
                    TConversionCase{"BlankLineEndsParagraph", "a\n\nb", "<p>a</p>\r\n<p>b</p>\r\n"},
                    TConversionCase{"UnknownPluginIsText", "#unknown(1)", "<p>#unknown(1)</p>\r\n"},
                    TConversionCase{"ExplicitParagraph", "a\n~b", "<p>a</p>\r\n<p>b</p>\r\n"},
                    TConversionCase{"LoneTildeIsBreak", "a\n~", "<p>a\r\n<br />\r\n</p>\r\n"},
                    TConversionCase{"BlanksLineIsPreformatted", "  ", "<pre> </pre>\r\n"},
                    TConversionCase{"SingleBlankEndsParagraph", "a\n \nb", "<p>a</p>\r\n<p>b</p>\r\n"},
                    TConversionCase{"LineEndings", "a\rb\r\n\nc", "<p>a\r\nb</p>\r\n<p>c</p>\r\n"},
                    TConversionCase{"EmptyPage", "", ""}),
    CaseName);

// "==" widens the cell to its left instead of making one. Blanks around a field choose the
// alignment: on both sides center, only before it right, none no style. Rows share a table while
// their field counts agree, so a row of three after a row of two starts another table. A comment
// line between rows does not split the table, and quotes around a field protect its commas and are
// then removed.
INSTANTIATE_TEST_SUITE_P(
    CommaTables, PukiwikiBlock,
    testing::Values(
        TConversionCase{"SpanJoinsLeft", ",a,==,b",
                        "<table>\r\n<tbody>\r\n<tr>\r\n<td colspan=\"2\">a</td>\r\n<td>b</td>\r\n</tr>\r\n"
                        "</tbody>\r\n</table>\r\n"},
        TConversionCase{
            "SpanAtEnd", ",a,==",
            "<table>\r\n<tbody>\r\n<tr>\r\n<td colspan=\"2\">a</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n"},
        TConversionCase{
            "Alignment", ", x ,y, z",
            "<table>\r\n<tbody>\r\n<tr>\r\n<td style=\"text-align:center\">x</td>\r\n<td>y</td>\r\n"
            "<td style=\"text-align:right\">z</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n"},
        TConversionCase{
            "FieldCountChangeStartsTable", ",a,b\n,c,d,e",
            "<table>\r\n<tbody>\r\n<tr>\r\n<td>a</td>\r\n<td>b</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n"
            "<table>\r\n<tbody>\r\n<tr>\r\n<td>c</td>\r\n<td>d</td>\r\n<td>e</td>\r\n</tr>\r\n</tbody>\r\n"
            "</table>\r\n"},
        TConversionCase{
            "QuotedComma", ",\"a,b\",c\n// skipped\n,d,e\nafter",
            "<table>\r\n<tbody>\r\n<tr>\r\n<td>a,b</td>\r\n<td>c</td>\r\n</tr>\r\n<tr>\r\n<td>d</td>\r\n"
            "<td>e</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n<p>after</p>\r\n"},
        TConversionCase{"CellsHaveInlineMarkup", ",''b''",
                        "<table>\r\n<tbody>\r\n<tr>\r\n<td><strong>b</strong></td>\r\n</tr>\r\n</tbody>\r\n</"
                        "table>\r\n"}),
    CaseName);

// The tree itself, where the HTML cannot show the difference.
TEST(PukiwikiBlockTree, DeepQuoteAtTopLevelIsOneQuote) {
  TPukiwikiConverter converter;
  // The HTML is ignored; the call is needed because it builds the tree read below.
  converter.WikiToHtml(">> deep");
  const TWikiNode* root = converter.Root();
  ASSERT_EQ(root->ChildCount(), 1u);
  EXPECT_EQ(root->Child(0)->NodeType, TNodeType::BlockQuote);
  // The node remembers the two markers although only one quote was made. This is what tells it
  // apart from a level 1 quote.
  EXPECT_EQ(root->Child(0)->NestLevel, 2);
}

// SetHeader fills the heading list without producing HTML. Level is the number of the h element,
// so three counted markers give 4.
TEST(PukiwikiBlockTree, FourthHeadingMarkerBelongsToText) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetHeader("**** Title");
  ASSERT_EQ(converter.Header().HeaderList().size(), 1u);
  EXPECT_EQ(converter.Header().HeaderList()[0].Caption, "* Title");
  EXPECT_EQ(converter.Header().HeaderList()[0].Level, 4);
}

TEST(PukiwikiHeadings, RegisteredWithLineIndexAndUniqueIds) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  converter.SetHeader("text\r\n* Intro\r\n- item\r\n** Intro\r\n* ~ not listed\r\n*** Q&A / FAQ");
  const auto& list = converter.Header().HeaderList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Id, "Intro");
  EXPECT_EQ(list[0].Line, 1);
  EXPECT_EQ(list[0].Level, 2);
  EXPECT_EQ(list[1].Id, "Intro-1");
  EXPECT_EQ(list[1].Line, 3);
  EXPECT_EQ(list[1].Level, 3);
  EXPECT_EQ(list[2].Id, "QA--FAQ");
  EXPECT_EQ(list[2].Line, 5);
}

// Ids are off in a new converter, and then the heading list stays empty as well.
TEST(PukiwikiHeadings, NoIdsWhenTurnedOff) {
  TPukiwikiConverter converter;
  EXPECT_EQ(converter.WikiToHtml("* Title"), "<h2>Title</h2>\r\n");
  EXPECT_TRUE(converter.Header().HeaderList().empty());
}

// Were the list kept between conversions, the second one would find "A" taken, give the id "A-1"
// and leave two entries.
TEST(PukiwikiHeadings, EachConversionStartsAFreshList) {
  TPukiwikiConverter converter;
  converter.SetGiveIdToHeader(true);
  EXPECT_EQ(converter.WikiToHtml("* A"), converter.WikiToHtml("* A"));
  EXPECT_EQ(converter.Header().HeaderList().size(), 1u);
}

}  // namespace
}  // namespace brisko::test
