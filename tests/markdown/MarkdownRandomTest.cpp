// Random pages over the characters that matter to the notation: every one converts, twice
// to the same HTML, without throwing, and the tree that readers of links get writes that HTML too.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "MarkdownTestSupport.h"

namespace brisko::test {
namespace {

// The tree of a page as the link reader takes it, written by the tree writer.
class TTreeMarkdown final : public TMarkdownConverter {
 public:
  std::string TreeHtml(const std::string& page) {
    Parse(page);
    return RenderNode(*FRoot);
  }
};

TEST(MarkdownRandomPages, ConvertWithoutErrors) {
  static const std::string kAlphabet = "**__[[]]()<>!!``~~\\&#;|-+:.= \n\n\t\"'/hxa1^@{}?";
  static const char* kWords[] = {"http://a.b/", "<!--",
                                 "-->",         "<div>",
                                 "</div>",      "<span a=\"1\">",
                                 "```",         "[^1]",
                                 "[^1]: n\n",   "[a]: /u 't'\n",
                                 "[[Home]]",    "&amp;",
                                 "&#x41;",      "    ",
                                 "> ",          "- ",
                                 "1. ",         "| a | b |\n|---|---|\n",
                                 "<?x?>",       "<![CDATA[",
                                 "# ",          "===\n"};
  std::mt19937 random(20261214);
  const TPageList pages{{"Home", "wikipage://Home"}, {"a", "wikipage://a"}};
  TTreeMarkdown converter;
  converter.SetPageList(&pages);
  converter.SetGiveIdToHeader(true);
  for (int round = 0; round < 3000; ++round) {
    std::string page;
    std::size_t length = random() % 120;
    while (page.size() < length) {
      if (random() % 5 == 0)
        page += kWords[random() % std::size(kWords)];
      else
        page += kAlphabet[random() % kAlphabet.size()];
    }
    std::string first;
    ASSERT_NO_THROW(first = converter.WikiToHtml(page)) << page;
    ASSERT_EQ(converter.WikiToHtml(page), first) << page;
    ASSERT_EQ(converter.TreeHtml(page), first) << page;
    ASSERT_NO_THROW(converter.SetHeader(page)) << page;
  }
}

}  // namespace
}  // namespace brisko::test
