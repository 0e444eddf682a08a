// Inline elements of the Markdown-style notation, each case a one-paragraph page.
#include <gtest/gtest.h>

#include "MarkdownTestSupport.h"

namespace brisko::test {
namespace {

class MarkdownInline : public ::testing::TestWithParam<TCase> {};

TEST_P(MarkdownInline, ConvertsToExpectedHtml) {
  const TCase& c = GetParam();
  EXPECT_EQ(Markdown(c.Input), Crlf(c.Expected)) << c.Name;
}

const TCase kInlineCases[] = {
    // Hard breaks.
    {"BackslashBreak", "a\\\nb", "<p>a<br />\nb</p>\n"},
    {"TwoSpacesBreak", "a  \nb", "<p>a<br />\nb</p>\n"},
    {"ManySpacesBreakTrimmed", "a     \nb", "<p>a<br />\nb</p>\n"},
    {"TrailingSpacesAtEndGiveNothing", "a  ", "<p>a</p>\n"},
    {"EscapedBackslashIsNoBreak", "a\\\\\nb", "<p>a\\\nb</p>\n"},
    {"SpaceAtLineEndRemoved", "a \nb", "<p>a\nb</p>\n"},
    // Escapes and references.
    {"EscapedStars", "\\*not\\*", "<p>*not*</p>\n"},
    {"NamedReference", "&copy;", "<p>\xC2\xA9</p>\n"},
    {"ZeroReferenceIsReplacement", "&#0;", "<p>\xEF\xBF\xBD</p>\n"},
    {"UnknownReferenceEscaped", "&nosuch;", "<p>&amp;nosuch;</p>\n"},
    {"HexReferenceOutsideBmp", "&#x1F600;", "<p>\xF0\x9F\x98\x80</p>\n"},
    {"ReferenceToSpecialCharIsEscaped", "&lt;b&gt; &quot;", "<p>&lt;b&gt; &quot;</p>\n"},
    {"ReferenceBeyondUnicodeIsReplacement", "&#1114112;", "<p>\xEF\xBF\xBD</p>\n"},
    {"BackslashBeforeLetterStays", "\\a", "<p>\\a</p>\n"},
    {"HtmlSpecialsEscaped", "a < b & \"c\"", "<p>a &lt; b &amp; &quot;c&quot;</p>\n"},
    // Code spans.
    {"DoubleBackquoteSpanPassesSingle", "``a`b``", "<p><code>a`b</code></p>\n"},
    {"SpacePaddedSpanTrimmed", "` a `", "<p><code>a</code></p>\n"},
    {"LoneBackquoteIsText", "a ` b", "<p>a ` b</p>\n"},
    {"CodeSpanEscapesHtml", "`<a>&`", "<p><code>&lt;a&gt;&amp;</code></p>\n"},
    {"CodeSpanIgnoresBackslash", "`a\\`b", "<p><code>a\\</code>b</p>\n"},
    {"CodeSpanLineBreakIsSpace", "`a\nb`", "<p><code>a b</code></p>\n"},
    {"OnlySpacesSpanKept", "`  `", "<p><code>  </code></p>\n"},
    // Emphasis.
    {"TripleIsEmphasisAroundStrong", "***a***", "<p><em><strong>a</strong></em></p>\n"},
    {"StrongOpenerWithSingleCloser", "**a*", "<p>*<em>a</em></p>\n"},
    {"SingleOpenerWithStrongCloser", "*a**", "<p><em>a</em>*</p>\n"},
    {"IntrawordUnderscoresAreText", "snake_case_name", "<p>snake_case_name</p>\n"},
    {"IntrawordStarOpens", "*foo*bar", "<p><em>foo</em>bar</p>\n"},
    {"StrongUnderscore", "__a__", "<p><strong>a</strong></p>\n"},
    {"NestedEmphasisInStrong", "**a *b* c**", "<p><strong>a <em>b</em> c</strong></p>\n"},
    {"SpaceAfterOpenerIsNoEmphasis", "a * b*", "<p>a * b*</p>\n"},
    {"StarInsideTagAttributeSkipped", "*a <span title=\"*\">b*", "<p><em>a <span title=\"*\">b</em></p>\n"},
    {"StarInsideCodeSpanSkipped", "*a `*` b*", "<p><em>a <code>*</code> b</em></p>\n"},
    {"StarInsideLinkSkipped", "*a [*](u) b*", "<p><em>a <a href=\"u\">*</a> b</em></p>\n"},
    {"PunctuationFlanking", "a*\"b\"*", "<p>a*&quot;b&quot;*</p>\n"},
    {"NonBmpNeighbourIsNotPunctuation", "\xF0\x9F\x98\x80*a*", "<p>\xF0\x9F\x98\x80<em>a</em></p>\n"},
    {"UnicodePunctuationFlanking", "\xE3\x80\x8C*a*\xE3\x80\x8D",
     "<p>\xE3\x80\x8C<em>a</em>\xE3\x80\x8D</p>\n"},
    // Strikethrough.
    {"DoubleTildeDelete", "~~a~~", "<p><del>a</del></p>\n"},
    {"SingleTildeDelete", "~a~", "<p><del>a</del></p>\n"},
    {"TripleTildeIsText", "x ~~~a~~~", "<p>x ~~~a~~~</p>\n"},
    {"DeleteDoesNotCrossLines", "~~a\nb~~", "<p>~~a\nb~~</p>\n"},
    {"DeleteHoldsEmphasis", "~~*a*~~", "<p><del><em>a</em></del></p>\n"},
    // Bare URLs.
    {"BareUrlLinked", "see https://a.com/x?b=1&c=2 now",
     "<p>see <a href=\"https://a.com/x?b=1&amp;c=2\">https://a.com/x?b=1&amp;c=2</a> now</p>\n"},
    {"BareUrlUnbalancedParenOutside", "(http://a.com/x)",
     "<p>(<a href=\"http://a.com/x\">http://a.com/x</a>)</p>\n"},
    {"BareUrlBalancedParenInside", "http://a.com/x(y)",
     "<p><a href=\"http://a.com/x(y)\">http://a.com/x(y)</a></p>\n"},
    {"BareUrlAfterLetter", "xhttp://a.com", "<p>x<a href=\"http://a.com\">http://a.com</a></p>\n"},
    {"BareUrlCapitals", "HTTP://A.COM", "<p><a href=\"HTTP://A.COM\">HTTP://A.COM</a></p>\n"},
    {"BareUrlKeepsTrailingFullStop", "http://a.com.", "<p><a href=\"http://a.com.\">http://a.com.</a></p>\n"},
    // Tag filter and raw HTML.
    {"InlineScriptWrittenAsText", "a <script> b", "<p>a &lt;script> b</p>\n"},
    {"InlineSpanPassesThrough", "a <span class=\"x\">b</span>", "<p>a <span class=\"x\">b</span></p>\n"},
    {"DeclarationPassesThrough", "a <!DOCTYPE html> b", "<p>a <!DOCTYPE html> b</p>\n"},
    {"CommentPassesThrough", "a <!-- *x* --> b", "<p>a <!-- *x* --> b</p>\n"},
    {"UnclosedCommentIsText", "a <!-- b >", "<p>a &lt;!-- b &gt;</p>\n"},
    {"ProcessingInstruction", "a <?php x ?> b", "<p>a <?php x ?> b</p>\n"},
    {"BadAttributeIsText", "a <span =x> b", "<p>a &lt;span =x&gt; b</p>\n"},
    // Headings and tables are scanned too.
    {"HeadingInline", "# *a* `b`", "<h1><em>a</em> <code>b</code></h1>\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownInline, ::testing::ValuesIn(kInlineCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MarkdownInlineText, NulInsideTextBecomesReplacementCharacter) {
  EXPECT_EQ(Markdown(std::string("a\0b", 3)), Crlf("<p>a\xEF\xBF\xBD"
                                                   "b</p>\n"));
}

}  // namespace
}  // namespace brisko::test
