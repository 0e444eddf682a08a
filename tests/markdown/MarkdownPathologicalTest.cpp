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
  std::string Page;
};

class MarkdownPathological : public ::testing::TestWithParam<TPathological> {};

TEST_P(MarkdownPathological, Finishes) {
  // Page links and footnotes are looked up only when the wiki has pages and the page footnotes.
  const TPageList pages{{"a", "wikipage://a"}};
  const std::string html = Markdown(GetParam().Page + "\n\n[^a]: note", &pages);
  EXPECT_FALSE(html.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MarkdownPathological,
    ::testing::Values(
        TPathological{"StarRun", "a " + Repeat("*", kMegabyte)},
        TPathological{"StarRunBeforeWord", Repeat("*", kMegabyte) + "a"},
        TPathological{"StarRunsAroundWord", Repeat("*", kMegabyte) + "a" + Repeat("*", kMegabyte)},
        TPathological{"UnderscoreRun", "a " + Repeat("_", kMegabyte)},
        TPathological{"UnclosedOpeners", Repeat("*a ", kMegabyte)},
        TPathological{"OpenersWithOneCloser", Repeat("*a ", kMegabyte) + "a*"},
        TPathological{"UnderscoreOpenersStarClosers", Repeat("_a ", kMegabyte / 2) + Repeat("a* ", kMegabyte / 2)},
        TPathological{"BracketRun", Repeat("[", kMegabyte)},
        TPathological{"NestedBrackets", Repeat("[", kMegabyte / 2) + "a" + Repeat("]", kMegabyte / 2) + "(u)"},
        TPathological{"NestedLinks", Repeat("[", kMegabyte / 8) + "a" + Repeat("](u)", kMegabyte / 8)},
        TPathological{"NestedImages", Repeat("![", kMegabyte / 8) + "a" + Repeat("](u)", kMegabyte / 8)},
        TPathological{"LessThanRun", Repeat("<", kMegabyte)},
        TPathological{"LessThanRunClosed", Repeat("<", kMegabyte) + ">"},
        TPathological{"UnclosedComments", Repeat("<!-- ", kMegabyte)},
        TPathological{"UnclosedTags", Repeat("<a b=\"", kMegabyte)},
        TPathological{"BackquoteRun", "a " + Repeat("`", kMegabyte)},
        TPathological{"BackquoteRunsOfGrowingLength", [] {
                        std::string page;
                        for (std::size_t n = 1; page.size() < kMegabyte; ++n) page += std::string(n % 2000, '`') + "a";
                        return page;
                      }()},
        TPathological{"GreaterThanRun", Repeat(">", kMegabyte)},
        TPathological{"NestedQuoteLines", Repeat(">", 5000) + "\n" + Repeat(">", 5000) + " a"},
        TPathological{"NestedLists", Repeat("- ", kMegabyte / 2) + "a"},
        TPathological{"DeepIndentedLists", [] {
                        std::string page;
                        for (std::size_t i = 0; i < 2000; ++i) page += std::string(i * 2, ' ') + "- a\n";
                        return page;
                      }()},
        TPathological{"UnterminatedFence", "```\n" + Repeat("a\n", kMegabyte / 2)},
        TPathological{"UnterminatedHtmlBlock", "<div>\n" + Repeat("a\n", kMegabyte / 2)},
        TPathological{"UnterminatedCommentBlock", "<!--\n" + Repeat("a\n\n", kMegabyte / 3)},
        TPathological{"ManyDefinitionLines", Repeat("[a]: /u\n", kMegabyte / 8) + "[a]"},
        TPathological{"UnclosedDefinitionTitles", Repeat("[a]: /u 'x\n", kMegabyte / 10)},
        TPathological{"Ampersands", Repeat("&", kMegabyte) + ";"},
        TPathological{"TildeOpeners", Repeat("~~a ", kMegabyte / 4)},
        TPathological{"PipeTable", "a|b\n-|-\n" + Repeat("|", kMegabyte)},
        TPathological{"PageLinkOpeners", Repeat("[[a", kMegabyte / 3)},
        TPathological{"NestedPageLinkOpeners", Repeat("[[a|", kMegabyte / 4) + "a]]"},
        TPathological{"FootnoteOpeners", Repeat("[^a", kMegabyte / 3)},
        TPathological{"NestedFootnoteOpeners", Repeat("[^a", kMegabyte / 3) + "]"}),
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
