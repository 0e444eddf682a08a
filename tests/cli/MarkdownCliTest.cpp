// brisko-cli convert with the Markdown-style notation: page links resolved against a wiki.
#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

using MarkdownCliTest = CliTest;

TEST_F(MarkdownCliTest, PageLinksResolveAgainstTheWiki) {
  const std::string wiki = (dir_ / "w.wiki").string();
  ASSERT_EQ(Run({"new", wiki}).code, 0);
  ASSERT_EQ(Run({"add", wiki, "ホーム"}).code, 0);
  Result r =
      Run({"convert", "--notation", "markdown", "--wiki", wiki}, "[[ホーム]] [[戻る|ホーム]] [[Missing]]\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // The address holds the title as percent-encoded UTF-8, and a label after the bar replaces only
  // the shown text. A title the wiki lacks stays as typed.
  EXPECT_EQ(r.out,
            "<p><a href=\"wikipage://%E3%83%9B%E3%83%BC%E3%83%A0\">ホーム</a> "
            "<a href=\"wikipage://%E3%83%9B%E3%83%BC%E3%83%A0\">戻る</a> [[Missing]]</p>\r\n");
}

TEST_F(MarkdownCliTest, WithoutWikiPageLinksStayText) {
  // With no wiki there are no titles to look up. The output ends in CR LF though the input has no
  // line end.
  Result r = Run({"convert", "--notation", "markdown"}, "[[Home]]");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "<p>[[Home]]</p>\r\n");
}

}  // namespace
