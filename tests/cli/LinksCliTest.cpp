/*
 * Checks how brisko-cli lists the links between pages and rewrites them when a page is renamed.
 * Each test builds a small wiki through the command line, with Ok for commands that must succeed
 * and Run where an exit code is expected to show a refusal. Page texts mix the notations, since
 * each has its own link syntax.
 */
#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class LinksCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "links.wiki").string();
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  std::string wiki_;
};

TEST_F(LinksCliTest, LinksToAndFrom) {
  Ok({"new", wiki_});
  // Guide is linked twice but listed once, and the link inside backticks is code and does not
  // count.
  Ok({"add", wiki_, "Home"}, "[[Guide]] [[Notes]] `[[Missing]]` [[Guide]]");
  Ok({"add", wiki_, "Guide"}, "[[Back|Home]]");
  Ok({"add", wiki_, "Notes", "--notation", "pukiwiki"}, "[[Home]] [[Up>Guide]]");
  // Text notation has no links, so Plain is missing from the pages that lead to Home.
  Ok({"add", wiki_, "Plain", "--notation", "text"}, "[[Home]]");
  EXPECT_EQ(Ok({"links", wiki_, "Home", "--to"}), "Guide\nNotes\n");
  EXPECT_EQ(Ok({"links", wiki_, "Home", "--from"}), "Guide\nNotes\n");
  EXPECT_EQ(Ok({"links", wiki_, "Guide", "--from"}), "Home\nNotes\n");
  EXPECT_EQ(Ok({"links", wiki_, "Plain", "--to"}), "");
  // Exactly one direction must be given, else the code is 2; an unknown page gives 1.
  EXPECT_EQ(Run({"links", wiki_, "Home"}).code, 2);
  EXPECT_EQ(Run({"links", wiki_, "Home", "--to", "--from"}).code, 2);
  EXPECT_EQ(Run({"links", wiki_, "Missing", "--to"}).code, 1);
}

TEST_F(LinksCliTest, SetTitleRewritesLinks) {
  Ok({"new", wiki_});
  Ok({"add", wiki_, "Plain text"}, "x");
  // Only the link target changes: the label "see", the code span and the longer title "Plain text
  // 2" must survive.
  Ok({"add", wiki_, "A"}, "[[Plain text]] [[see|Plain text]] `[[Plain text]]` [[Plain text 2]]");
  Ok({"add", wiki_, "B", "--notation", "pukiwiki"}, "[[go>Plain text]]");
  Ok({"set", wiki_, "Plain text", "--title", "Text", "--rewrite-links"});
  EXPECT_EQ(Ok({"show", wiki_, "A"}), "[[Text]] [[see|Text]] `[[Plain text]]` [[Plain text 2]]");
  EXPECT_EQ(Ok({"show", wiki_, "B"}), "[[go>Text]]");
  EXPECT_EQ(Ok({"links", wiki_, "Text", "--from"}), "A\nB\n");

  // Without the switch the other pages stay as they were.
  Ok({"set", wiki_, "Text", "--title", "Words"});
  EXPECT_EQ(Ok({"show", wiki_, "A"}), "[[Text]] [[see|Text]] `[[Plain text]]` [[Plain text 2]]");
  EXPECT_EQ(Ok({"links", wiki_, "Words", "--from"}), "");

  EXPECT_EQ(Run({"set", wiki_, "A", "--rewrite-links"}).code, 2);
  EXPECT_EQ(Run({"set", wiki_, "Words", "--title", "A", "--rewrite-links"}).code, 1);
}

}  // namespace
