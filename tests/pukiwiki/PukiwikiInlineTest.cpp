#include <gtest/gtest.h>

#include "PukiwikiTestSupport.h"

namespace brisko::test {
namespace {

std::string P(const std::string& html) { return "<p>" + html + "</p>\r\n"; }

class PukiwikiInline : public testing::TestWithParam<TConversionCase> {};

TEST_P(PukiwikiInline, ConvertsToExactHtml) { EXPECT_EQ(ConvertPage(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Emphasis, PukiwikiInline,
    testing::Values(
        TConversionCase{"Bold", "''bold''", P("<strong>bold</strong>")},
        TConversionCase{"Italic", "'''it'''", P("<em>it</em>")},
        TConversionCase{"Strike", "%%gone%%", P("<del>gone</del>")},
        TConversionCase{"Inserted", "%%%new%%%", P("<ins>new</ins>")},
        TConversionCase{"FiveMarks", "'''''both'''''", P("<strong><em>both</em></strong>")},
        TConversionCase{"FiveMarksItalicOutside", "'''''a'' b'''", P("<em><strong>a</strong> b</em>")},
        TConversionCase{"ItalicInsideBold", "''a '''b''' c''", P("<strong>a <em>b</em> c</strong>")},
        TConversionCase{"ThreeOpenTwoClose", "'''x''", P("'<strong>x</strong>")},
        TConversionCase{"NeverAcrossLines", "''x\ny''", P("''x\r\ny''")},
        TConversionCase{"Unclosed", "''x", P("''x")},
        TConversionCase{"LoneMarkerInside", "''a'b''", P("<strong>a'b</strong>")},
        TConversionCase{"LonePercentInside", "%%a%b%%", P("<del>a%b</del>")},
        TConversionCase{"FourMarksNeverOpen", "''''x''''", P("'<em>x</em>'")},
        TConversionCase{"UnmatchedThreeClosesTwoAtEnd", "''x'''", P("<strong>x</strong>'")},
        TConversionCase{"StrikeInsideBold", "''a %%b%% c''", P("<strong>a <del>b</del> c</strong>")},
        TConversionCase{"MarkupEscapedInside", "''<b>''", P("<strong>&lt;b&gt;</strong>")}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    LineBreaks, PukiwikiInline,
    testing::Values(
        TConversionCase{"TildeAtLineEnd", "line one~\nline two", P("line one<br />\r\nline two")},
        TConversionCase{"TildeInsideLineStays", "a~b", P("a~b")},
        TConversionCase{"TableCellKeepsTilde", "|a~|",
                        "<table>\r\n<tbody>\r\n<tr>\r\n<td>a~</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n"},
        TConversionCase{"TermKeepsTilde", ":a~|b~",
                        "<dl class=\"list1\">\r\n<dt>a~</dt>\r\n<dd>b<br />\r\n</dd>\r\n</dl>\r\n"},
        TConversionCase{"TrailingBlanksRemoved", "text   \nmore \t", P("text\r\nmore")}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    CharacterReferences, PukiwikiInline,
    testing::Values(TConversionCase{"Named", "&copy;", P("\u00A9")},
                    TConversionCase{"OwnReplacesStandard", "&smile;", P("\U0001F60A")},
                    TConversionCase{"OwnHeart", "&heart;&worried;", P("\u2764\U0001F61F")},
                    TConversionCase{"HexLowerCase", "&#x41;", P("A")},
                    TConversionCase{"Decimal", "&#65;", P("A")},
                    TConversionCase{"HexUpperCaseXIsText", "&#X41;", P("&amp;#X41;")},
                    TConversionCase{"HexUpperCaseDigitsAreText", "&#x4A;", P("&amp;#x4A;")},
                    TConversionCase{"BeyondBmp", "&#x1f600;", P("\U0001F600")},
                    TConversionCase{"UnknownName", "&unknownname;", P("&amp;unknownname;")},
                    TConversionCase{"LoneAmpersand", "a & b", P("a &amp; b")},
                    TConversionCase{"EscapedAgain", "&lt;&amp;", P("&lt;&amp;")},
                    TConversionCase{"NoCharacterAtZero", "&#0;&#xd800;&#x110000;", P("\uFFFD\uFFFD\uFFFD")}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    UrlsAndFootnotes, PukiwikiInline,
    testing::Values(
        TConversionCase{"Url", "see http://host/a?b=1&c=2 now",
                        P("see <a href=\"http://host/a?b=1&amp;c=2\">http://host/a?b=1&amp;c=2</a> now")},
        TConversionCase{"Image", "see https://host/pic.PNG",
                        P("see <a href=\"https://host/pic.PNG\"><img alt=\"https://host/pic.PNG\" "
                          "src=\"https://host/pic.PNG\" /></a>")},
        TConversionCase{"InsideWord", "xhttp://host", P("x<a href=\"http://host\">http://host</a>")},
        TConversionCase{"CapitalScheme", "HTTP://H", P("<a href=\"HTTP://H\">HTTP://H</a>")},
        TConversionCase{"SchemeOnlyIsText", "http:// x", P("http:// x")},
        // The address ends at the first byte outside its characters; a caseless "s" also
        // matches U+017F; a scheme repeated inside a word links from its last start.
        TConversionCase{"UrlEndsBeforeOtherBytes", "http://a.b/c\u65E5 x:y",
                        P("<a href=\"http://a.b/c\">http://a.b/c</a>\u65E5 x:y")},
        TConversionCase{"UrlEndsAtColon", "HTTPS://a:b", P("<a href=\"HTTPS://a\">HTTPS://a</a>:b")},
        TConversionCase{"LongSInScheme", "http\u017F://h x",
                        P("<a href=\"http%C5%BF://h\">http\u017F://h</a> x")},
        TConversionCase{"LongSInLinkTarget", "[[x>http\u017F://h]]", P("<a href=\"http%C5%BF://h\">x</a>")},
        TConversionCase{"SchemeTwice", "httphttp://a", P("http<a href=\"http://a\">http://a</a>")},
        TConversionCase{
            "Footnote", "a((note))",
            P("a<a class=\"fnref\" href=\"#fn-1\" id=\"fnref-1\">*1</a>") +
                "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-1\">note\r\n"
                "<a class=\"fnarrow\" href=\"#fnref-1\">\u21A9</a></li>\r\n</ol>\r\n</section>\r\n"},
        TConversionCase{
            "NestedFootnote", "((a ((b)) c))",
            P("<a class=\"fnref\" href=\"#fn-1\" id=\"fnref-1\">*1</a>") +
                "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-1\">a "
                "<a class=\"fnref\" href=\"#fn-2\" id=\"fnref-2\">*2</a> c\r\n"
                "<a class=\"fnarrow\" href=\"#fnref-1\">\u21A9</a></li>\r\n<li id=\"fn-2\">b\r\n"
                "<a class=\"fnarrow\" href=\"#fnref-2\">\u21A9</a></li>\r\n</ol>\r\n</section>\r\n"},
        TConversionCase{
            "FootnoteMarkupInSection", "((''x''))",
            P("<a class=\"fnref\" href=\"#fn-1\" id=\"fnref-1\">*1</a>") +
                "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-1\"><strong>x</strong>\r\n"
                "<a class=\"fnarrow\" href=\"#fnref-1\">\u21A9</a></li>\r\n</ol>\r\n</section>\r\n"},
        TConversionCase{"UnclosedFootnote", "((a", P("((a")},
        TConversionCase{"FootnoteStopsAtLineEnd", "((a\nb))", P("((a\r\nb))")},
        TConversionCase{"SingleParentheses", "(a)", P("(a)")}),
    CaseName);

std::string Item(const std::string& html) {
  return "<ul class=\"list1\">\r\n<li>" + html + "</li>\r\n</ul>\r\n";
}

// Single-line texts of items, cells and headings, where text with nothing to convert is taken
// as it is: a lone marker stays, while a blank or a break mark at the end still counts.
INSTANTIATE_TEST_SUITE_P(
    TextsOfOneLine, PukiwikiInline,
    testing::Values(
        TConversionCase{"LoneMarkersStay", "- a'b 5% (c) [d] e~f h", Item("a'b 5% (c) [d] e~f h")},
        TConversionCase{"BlanksAtEndDropped", "- a \t", Item("a")},
        TConversionCase{"BreakMarkAtEnd", "- a~", Item("a<br />\r\n")},
        TConversionCase{"DoubledMarker", "- a''b''", Item("a<strong>b</strong>")},
        TConversionCase{"AddressInCell", "|x http://h|",
                        "<table>\r\n<tbody>\r\n<tr>\r\n<td>x <a href=\"http://h\">http://h</a></td>\r\n"
                        "</tr>\r\n</tbody>\r\n</table>\r\n"},
        TConversionCase{"HeadingEndingInBlank", "* Title ", "<h2 id=\"Title-\">Title</h2>\r\n"},
        TConversionCase{
            "PictureEndings", "- http://h/a.gif http://h/b.JPEG http://h/c.pngx",
            Item("<a href=\"http://h/a.gif\"><img alt=\"http://h/a.gif\" src=\"http://h/a.gif\" /></a> "
                 "<a href=\"http://h/b.JPEG\"><img alt=\"http://h/b.JPEG\" src=\"http://h/b.JPEG\" /></a> "
                 "<a href=\"http://h/c.pngx\">http://h/c.pngx</a>")},
        TConversionCase{"ReferencesWithTooManyDigits", "- &#12345678;&#x1F60000;&#;",
                        Item("&amp;#12345678;&amp;#x1F60000;&amp;#;")},
        // The break ending the note joins with the link back to its reference.
        TConversionCase{
            "FootnoteEndingInBreak", "a((x~))",
            P("a<a class=\"fnref\" href=\"#fn-1\" id=\"fnref-1\">*1</a>") +
                "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-1\">x<br />\r\n"
                "<a class=\"fnarrow\" href=\"#fnref-1\">\u21A9</a></li>\r\n</ol>\r\n</section>\r\n"}),
    CaseName);

TEST(PukiwikiLinks, PageAndExternalLinks) {
  const TPageList pages{{"Home", "wikipage://Home"}, {"A&B", "wikipage://A%26B"}};
  const struct {
    const char* input;
    std::string expected;
  } cases[] = {
      {"[[Home]]", P("<a href=\"wikipage://Home\">Home</a>")},
      {"[[Start>Home]]", P("<a href=\"wikipage://Home\">Start</a>")},
      {"[[>Home]]", P("<a href=\"wikipage://Home\">Home</a>")},
      {"[[Nowhere]]", P("[[Nowhere]]")},
      {"[[A&B]]", P("<a href=\"wikipage://A%26B\">A&amp;B</a>")},
      {"[[''Go''>Home]]", P("<a href=\"wikipage://Home\"><strong>Go</strong></a>")},
      {"[[Docs>https://host/x]]", P("<a href=\"https://host/x\">Docs</a>")},
      // The bracket link fails; the address inside is still an address.
      {"[[https://host/x]]", P("[[<a href=\"https://host/x\">https://host/x</a>]]")},
      {"[[Docs>https://host/a b]]", P("[[Docs&gt;<a href=\"https://host/a\">https://host/a</a> b]]")},
      {"[[Home", P("[[Home")},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertPage(c.input, &pages), c.expected) << c.input;
}

TEST(PukiwikiLinks, NoPageListNoPageLinks) { EXPECT_EQ(ConvertPage("[[Home]]"), P("[[Home]]")); }

TEST(PukiwikiFootnotes, ReferencesNumberedInOrder) {
  std::string html = ConvertPage("a((x)) b((y))\n\nc((z))");
  EXPECT_NE(html.find("href=\"#fn-1\" id=\"fnref-1\">*1</a> b<a class=\"fnref\" href=\"#fn-2\""),
            std::string::npos);
  EXPECT_NE(html.find("<li id=\"fn-3\">z"), std::string::npos);
}

}  // namespace
}  // namespace brisko::test
