// Inputs built to make a naive parser quadratic, recursive without bound or stuck. Each must
// finish; times are measured by bench_markdown in a release build, never asserted here.
#include <gtest/gtest.h>

#include <string>

#include "MarkdownTestSupport.h"

namespace brisko::test {
namespace {

constexpr std::size_t kMegabyte = 1 << 20;

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

struct TPathological {
  const char* Name;
  // Built when its test runs, so that listing or running one case does not build them all.
  std::string (*Page)();
};

class MarkdownPathological : public ::testing::TestWithParam<TPathological> {};

TEST_P(MarkdownPathological, Finishes) {
  // Page links and footnotes are looked up only when the wiki has pages and the page footnotes.
  const TPageList pages{{"a", "wikipage://a"}};
  const std::string html = Markdown(GetParam().Page() + "\n\n[^a]: note", &pages);
  EXPECT_FALSE(html.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MarkdownPathological,
    ::testing::Values(
        TPathological{"StarRun", [] { return "a " + Repeat("*", kMegabyte); }},
        TPathological{"StarRunBeforeWord", [] { return Repeat("*", kMegabyte) + "a"; }},
        TPathological{"StarRunsAroundWord",
                      [] { return Repeat("*", kMegabyte) + "a" + Repeat("*", kMegabyte); }},
        TPathological{"UnderscoreRun", [] { return "a " + Repeat("_", kMegabyte); }},
        TPathological{"UnclosedOpeners", [] { return Repeat("*a ", kMegabyte); }},
        TPathological{"OpenersWithOneCloser", [] { return Repeat("*a ", kMegabyte) + "a*"; }},
        TPathological{"UnderscoreOpenersStarClosers",
                      [] { return Repeat("_a ", kMegabyte / 2) + Repeat("a* ", kMegabyte / 2); }},
        TPathological{"BracketRun", [] { return Repeat("[", kMegabyte); }},
        TPathological{"NestedBrackets",
                      [] { return Repeat("[", kMegabyte / 2) + "a" + Repeat("]", kMegabyte / 2) + "(u)"; }},
        TPathological{"NestedLinks",
                      [] { return Repeat("[", kMegabyte / 8) + "a" + Repeat("](u)", kMegabyte / 8); }},
        TPathological{"NestedImages",
                      [] { return Repeat("![", kMegabyte / 8) + "a" + Repeat("](u)", kMegabyte / 8); }},
        TPathological{"LessThanRun", [] { return Repeat("<", kMegabyte); }},
        TPathological{"LessThanRunClosed", [] { return Repeat("<", kMegabyte) + ">"; }},
        TPathological{"UnclosedComments", [] { return Repeat("<!-- ", kMegabyte); }},
        TPathological{"UnclosedTags", [] { return Repeat("<a b=\"", kMegabyte); }},
        TPathological{"BackquoteRun", [] { return "a " + Repeat("`", kMegabyte); }},
        TPathological{"BackquoteRunsOfGrowingLength",
                      [] {
                        std::string page;
                        for (std::size_t n = 1; page.size() < kMegabyte; ++n)
                          page += std::string(n % 2000, '`') + "a";
                        return page;
                      }},
        TPathological{"GreaterThanRun", [] { return Repeat(">", kMegabyte); }},
        TPathological{"NestedQuoteLines", [] { return Repeat(">", 5000) + "\n" + Repeat(">", 5000) + " a"; }},
        TPathological{"NestedLists", [] { return Repeat("- ", kMegabyte / 2) + "a"; }},
        TPathological{"DeepIndentedLists",
                      [] {
                        std::string page;
                        for (std::size_t i = 0; i < 2000; ++i) page += std::string(i * 2, ' ') + "- a\n";
                        return page;
                      }},
        TPathological{"UnterminatedFence", [] { return "```\n" + Repeat("a\n", kMegabyte / 2); }},
        TPathological{"UnterminatedHtmlBlock", [] { return "<div>\n" + Repeat("a\n", kMegabyte / 2); }},
        TPathological{"UnterminatedCommentBlock", [] { return "<!--\n" + Repeat("a\n\n", kMegabyte / 3); }},
        TPathological{"ManyDefinitionLines", [] { return Repeat("[a]: /u\n", kMegabyte / 8) + "[a]"; }},
        TPathological{"UnclosedDefinitionTitles", [] { return Repeat("[a]: /u 'x\n", kMegabyte / 10); }},
        TPathological{"Ampersands", [] { return Repeat("&", kMegabyte) + ";"; }},
        TPathological{"TildeOpeners", [] { return Repeat("~~a ", kMegabyte / 4); }},
        TPathological{"PipeTable", [] { return "a|b\n-|-\n" + Repeat("|", kMegabyte); }},
        TPathological{"PageLinkOpeners", [] { return Repeat("[[a", kMegabyte / 3); }},
        TPathological{"NestedPageLinkOpeners", [] { return Repeat("[[a|", kMegabyte / 4) + "a]]"; }},
        TPathological{"FootnoteOpeners", [] { return Repeat("[^a", kMegabyte / 3); }},
        TPathological{"NestedFootnoteOpeners", [] { return Repeat("[^a", kMegabyte / 3) + "]"; }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MarkdownDepth, DeepQuotesStayTextPastTheLimit) {
  std::string html = Markdown(Repeat(">", 1000) + " a");
  EXPECT_NE(html.find("<p>"), std::string::npos);
  EXPECT_NE(html.find("&gt;"), std::string::npos);
}

TEST(MarkdownDepth, DeepEmphasisStaysTextPastTheLimit) {
  std::string html = Markdown(Repeat("*", 1000) + "a" + Repeat("*", 1000));
  EXPECT_NE(html.find("<strong>"), std::string::npos);
  EXPECT_NE(html.find("**a**"), std::string::npos);
}

}  // namespace
}  // namespace brisko::test
