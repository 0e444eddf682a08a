// Tables, definitions, links, page links, footnotes and raw HTML of the Markdown-style notation.
#include <gtest/gtest.h>

#include "MarkdownTestSupport.h"

namespace brisko::test {
namespace {

class MarkdownLinks : public ::testing::TestWithParam<TCase> {};

TEST_P(MarkdownLinks, ConvertsToExpectedHtml) {
  const TCase& c = GetParam();
  const TPageList pages{{"Home", "wikipage://Home"}, {"A&B", "wikipage://A%26B"}};
  EXPECT_EQ(Markdown(c.Input, &pages), Crlf(c.Expected)) << c.Name;
}

const TCase kLinkCases[] = {
    // Tables.
    {"TableAlignments", "a | b | c | d\n--- | :-: | ---: | :---\n1 | 2 | 3 | 4",
     "<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"center\">b</th>\n<th "
     "align=\"right\">c</th>\n<th>d</th>\n"
     "</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n<td align=\"center\">2</td>\n<td align=\"right\">3</td>\n"
     "<td>4</td>\n</tr>\n</tbody>\n</table>\n"},
    {"HeaderWithMoreCellsIsNoTable", "a | b | c\n--- | ---", "<p>a | b | c\n--- | ---</p>\n"},
    {"SingleCellHeaderIsNoTable", "| a |\n| --- |", "<p>| a |\n| --- |</p>\n"},
    {"PipedHeaderIsTable", "| a | b |\n| --- | --- |",
     "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"},
    {"BodyRowsPaddedAndCut", "a | b\n--- | ---\n1 | 2 | 3\n1\n   \nx | *y*\n\nafter",
     "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n"
     "<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n<tr>\n<td>1</td>\n<td></td>\n</tr>\n<tr>\n<td></td>\n<td></td>\n</"
     "tr>\n"
     "<tr>\n<td>x</td>\n<td><em>y</em></td>\n</tr>\n</tbody>\n</table>\n<p>after</p>\n"},
    {"EscapedPipeStaysInCell", "a \\| b | c\n--- | ---",
     "<table>\n<thead>\n<tr>\n<th>a | b</th>\n<th>c</th>\n</tr>\n</thead>\n</table>\n"},
    {"TableInterruptsParagraph", "p\na | b\n- | -",
     "<p>p</p>\n<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n"},
    {"QuoteEndsTable", "a | b\n- | -\n> q",
     "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n</table>\n<blockquote>\n<p>q</p>\n</"
     "blockquote>\n"},
    {"TableCellsUseLaterDefinition", "a | [x]\n- | -:\n[x] | b\n\n[x]: /u",
     "<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"right\"><a href=\"/u\">x</a></th>\n</tr>\n</thead>\n"
     "<tbody>\n<tr>\n<td><a href=\"/u\">x</a></td>\n<td align=\"right\">b</td>\n</tr>\n</tbody>\n</table>\n"},
    {"ListItemsUseLaterDefinition", "- a [x]\n- b [x]\n- c\n\n[x]: /u",
     "<ul>\n<li>a <a href=\"/u\">x</a></li>\n<li>b <a href=\"/u\">x</a></li>\n<li>c</li>\n</ul>\n"},
    {"TableInQuote", "> a | b\n> :- | :-:\n> 1 | 2",
     "<blockquote>\n<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"center\">b</th>\n</tr>\n</thead>\n"
     "<tbody>\n<tr>\n<td>1</td>\n<td align=\"center\">2</td>\n</tr>\n</tbody>\n</table>\n</blockquote>\n"},
    // Link reference definitions.
    {"DefinitionWithTitle", "[foo]: /url \"title\"\n\n[foo]",
     "<p><a href=\"/url\" title=\"title\">foo</a></p>\n"},
    {"FirstDefinitionWins", "[foo]: /url\n[FOO]: /other\n\n[Foo]", "<p><a href=\"/url\">Foo</a></p>\n"},
    {"LabelsNormalised", "[Foo  Bar]: /u\n\n[foo bar]", "<p><a href=\"/u\">foo bar</a></p>\n"},
    {"TitleOnNextLineAtEnd", "[foo]: /url\n'the title'\n\n[foo]",
     "<p><a href=\"/url\" title=\"the title\">foo</a></p>\n"},
    {"TitleLineBeforeDefinitionDropped", "[foo]: /url\n'title'\n[bar]: /b\n\n[foo]",
     "<p>'title'\n[bar]: /b</p>\n<p><a href=\"/url\">foo</a></p>\n"},
    {"TrailingTextIsNoDefinition", "[foo]: /url trailing\n\n[foo]",
     "<p>[foo]: /url trailing</p>\n<p>[foo]</p>\n"},
    {"IndentedNextLineIsNoDefinition", "[foo]: /url\n  more", "<p>[foo]: /url\nmore</p>\n"},
    {"DefinitionCannotInterruptParagraph", "p\n[foo]: /url\n\n[foo]",
     "<p>p\n[foo]: /url</p>\n<p>[foo]</p>\n"},
    {"BracketedDestination", "[a]: <b c> 'd'\n\n[a]", "<p><a href=\"b%20c\" title=\"d\">a</a></p>\n"},
    {"ConsecutiveDefinitions", "[a]: /1\n[b]: /2\n\n[a][b]", "<p><a href=\"/2\">a</a></p>\n"},
    {"DefinitionLaterInPage", "[x]\n\n[x]: /late", "<p><a href=\"/late\">x</a></p>\n"},
    // Links and images.
    {"InlineLinkWithTitle", "[a](b \"t\")", "<p><a href=\"b\" title=\"t\">a</a></p>\n"},
    {"DestinationSurroundedBySpaces", "[a]( b )", "<p><a href=\"b\">a</a></p>\n"},
    {"BracketedDestinationWithSpace", "[a](<b c>)", "<p><a href=\"b%20c\">a</a></p>\n"},
    {"InnerLinkWins", "[a [b](c)](d)", "<p>[a <a href=\"c\">b</a>](d)</p>\n"},
    {"UndefinedFullReferenceIsText", "[x]: /x\n\n[x][y]", "<p>[x][y]</p>\n"},
    {"ShortcutReference", "[x]: /x\n\n[x]", "<p><a href=\"/x\">x</a></p>\n"},
    {"CollapsedReference", "[x]: /x\n\n[X][]", "<p><a href=\"/x\">X</a></p>\n"},
    {"CollapsedReferenceNeedsDefinition", "[*x*][]", "<p>[<em>x</em>][]</p>\n"},
    {"NestedParensInDestination", "[a](b(c)d)", "<p><a href=\"b(c)d\">a</a></p>\n"},
    {"EscapesResolvedInDestination", "[a](b\\)c &amp; d)", "<p>[a](b)c &amp; d)</p>\n"},
    {"EscapedParenInDestination", "[a](b\\)c)", "<p><a href=\"b)c\">a</a></p>\n"},
    {"TitleEscapedForAttribute", "[a](b 'x\"y')", "<p><a href=\"b\" title=\"x&quot;y\">a</a></p>\n"},
    {"Image", "![alt *x*](i.png \"t\")", "<p><img alt=\"alt x\" src=\"i.png\" title=\"t\" /></p>\n"},
    {"ImageInsideLink", "[![b](i.png)](u)", "<p><a href=\"u\"><img alt=\"b\" src=\"i.png\" /></a></p>\n"},
    {"LinkAroundAutolinkIsNoLink", "[<http://x.com>](u)",
     "<p>[<a href=\"http://x.com\">http://x.com</a>](u)</p>\n"},
    {"BareUrlRunsToWhiteSpace", "[http://x.com](u)",
     "<p>[<a href=\"http://x.com%5D(u)\">http://x.com](u)</a></p>\n"},
    {"UnclosedBracketIsText", "[a", "<p>[a</p>\n"},
    // Autolinks.
    {"UriAutolink", "<tel:123>", "<p><a href=\"tel:123\">tel:123</a></p>\n"},
    {"MailAutolink", "<a.b@c.org>", "<p><a href=\"mailto:a.b@c.org\">a.b@c.org</a></p>\n"},
    {"AutolinkEscapesText", "<http://a.com/?a=1&b=2>",
     "<p><a href=\"http://a.com/?a=1&amp;b=2\">http://a.com/?a=1&amp;b=2</a></p>\n"},
    {"LessThanInsideIsNoAutolink", "<http://a<b>", "<p>&lt;<a href=\"http://a\">http://a</a><b></p>\n"},
    // Page links.
    {"PageLink", "[[Home]]", "<p><a href=\"wikipage://Home\">Home</a></p>\n"},
    {"PageLinkShownText", "[[Start|Home]]", "<p><a href=\"wikipage://Home\">Start</a></p>\n"},
    {"PageLinkEmptyShownText", "[[|Home]]", "<p><a href=\"wikipage://Home\">Home</a></p>\n"},
    {"ExternalPageLink", "[[Doc|https://x.org/a]]", "<p><a href=\"https://x.org/a\">Doc</a></p>\n"},
    {"MissingPageStaysText", "[[Missing]]", "<p>[[Missing]]</p>\n"},
    {"PageTitleWithEntity", "[[A&amp;B]]", "<p><a href=\"wikipage://A%26B\">A&amp;B</a></p>\n"},
    // Footnotes.
    {"FootnoteReferences", "a[^n] b[^N]\n\n[^n]: note",
     "<p>a<a class=\"fnref\" href=\"#fn-n\" id=\"fnref-n\">[1]</a> b<a class=\"fnref\" href=\"#fn-n\" "
     "id=\"fnref-n-2\">[1]</a></p>\n"
     "<section class=\"footnotes\">\n<ol>\n<li id=\"fn-n\">note\n<a class=\"fnarrow\" "
     "href=\"#fnref-n\">\xE2\x86\xA9</a>\n"
     "<a class=\"fnarrow\" href=\"#fnref-n-2\">\xE2\x86\xA9<sup>2</sup></a></li>\n</ol>\n</section>\n"},
    {"UndefinedFootnoteStaysText", "a[^x]", "<p>a[^x]</p>\n"},
    {"FootnoteCaptionOverLines", "a[^1]\n\n[^1]: one\n  two\nafter",
     "<p>a<a class=\"fnref\" href=\"#fn-1\" id=\"fnref-1\">[1]</a></p>\n<p>after</p>\n"
     "<section class=\"footnotes\">\n<ol>\n<li id=\"fn-1\">one<br />\ntwo\n<a class=\"fnarrow\" "
     "href=\"#fnref-1\">\xE2\x86\xA9</a></li>\n"
     "</ol>\n</section>\n"},
    {"FootnoteInsideLinkTextCountsOnce", "[a[^1]](u)\n\n[^1]: n",
     "<p>[a<a class=\"fnref\" href=\"#fn-1\" id=\"fnref-1\">[1]</a>](u)</p>\n<section "
     "class=\"footnotes\">\n<ol>\n"
     "<li id=\"fn-1\">n\n<a class=\"fnarrow\" href=\"#fnref-1\">\xE2\x86\xA9</a></li>\n</ol>\n</section>\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MarkdownPageLinks, NotRecognisedWithoutPageList) {
  EXPECT_EQ(Markdown("[[Home]]"), Crlf("<p>[[Home]]</p>\n"));
}

}  // namespace
}  // namespace brisko::test
