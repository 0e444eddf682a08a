#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class RenderCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "render & view.wiki").string();
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
    ASSERT_EQ(Run({"add", wiki_, "Home"}, "# Home & more\n\nSee [[A + B <C>]].\n").code, 0);
    ASSERT_EQ(Run({"add", wiki_, "A + B <C>", "--notation", "pukiwiki"}, "*Other\n").code, 0);
  }

  std::string wiki_;
};

TEST_F(RenderCliTest, RendersThePageIntoTheDefaultTemplate) {
  const Result r = Run({"render", wiki_, "Home"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("<title>Home</title>"), std::string::npos);
  EXPECT_NE(r.out.find("<html lang=\"ja\">"), std::string::npos);
  EXPECT_NE(r.out.find("href=\"brisko://app/css/light/style.css\""), std::string::npos);
  EXPECT_NE(r.out.find("<div id=\"content\">\r\n<h1 id="), std::string::npos);
  EXPECT_NE(r.out.find("href=\"wikipage://A%20+%20B%20%3CC%3E\""), std::string::npos) << r.out;
  // The nonce of the policy is the nonce of the script.
  const std::size_t policy = r.out.find("'nonce-");
  ASSERT_NE(policy, std::string::npos);
  const std::string nonce = r.out.substr(policy + 7, 36);
  EXPECT_NE(r.out.find("<script nonce=\"" + nonce + "\">"), std::string::npos);
}

TEST_F(RenderCliTest, ResolvesEveryFormOfPageLinkAsTheWholeWikiWould) {
  ASSERT_EQ(Run({"add", wiki_, "A & B"}, "x").code, 0);
  ASSERT_EQ(Run({"add", wiki_, "a_b"}, "x").code, 0);
  struct Case {
    std::string notation, text;
    std::vector<std::string> links;  // hrefs in order
  };
  // Links whose text is decoded before the lookup ("&amp;", a backslash) and links looked up as written.
  const std::vector<Case> cases{
      {"markdown",
       "[[Home]] [[shown|Home]] [[Missing]] [[A &amp; B]] [[a\\_b]] [[x|Missing]]",
       {"wikipage://Home", "wikipage://Home", "wikipage://A%20&amp;%20B", "wikipage://a_b"}},
      {"markdown",
       "[[Home]] [[shown|a_b]] [[Missing]] [[x|Missing]] [[[Home]]]",
       {"wikipage://Home", "wikipage://a_b", "wikipage://Home"}},
      {"pukiwiki",
       "[[Home]] [[alias>A & B]] [[Missing]] [[a_b]]",
       {"wikipage://Home", "wikipage://A%20&amp;%20B", "wikipage://a_b"}},
      {"pukiwiki", "[[Home]] [[alias>a_b]] [[Missing]] [[x>Missing]]", {"wikipage://Home", "wikipage://a_b"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string title = "Links " + std::to_string(++n);
    ASSERT_EQ(Run({"add", wiki_, title, "--notation", c.notation}, c.text).code, 0);
    const Result r = Run({"render", wiki_, title});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> links;
    for (std::size_t at = r.out.find("href=\"wikipage://"); at != std::string::npos;
         at = r.out.find("href=\"wikipage://", at + 1)) {
      links.push_back(r.out.substr(at + 6, r.out.find('"', at + 6) - at - 6));
    }
    EXPECT_EQ(links, c.links) << c.text;
  }
}

TEST_F(RenderCliTest, ChoosesTheDesignAndTemplateByName) {
  const Result r = Run({"render", wiki_, "A + B <C>", "--design", "DARK", "--template", "default"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("href=\"brisko://app/css/dark/style.css\""), std::string::npos);
  EXPECT_NE(r.out.find("<title>A + B &lt;C&gt;</title>"), std::string::npos);
}

TEST_F(RenderCliTest, RefusesWhatDoesNotExist) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"render", wiki_, "Nowhere"}, 1, "brisko-cli: no page named \"Nowhere\"\n"},
      {{"render", wiki_, "Home", "--design", "none"}, 1, "brisko-cli: css folder not found: 'none'\n"},
      {{"render", wiki_, "Home", "--template", "none"}, 1, "brisko-cli: template folder not found: 'none'\n"},
      {{"render", (dir_ / "missing.wiki").string(), "Home"}, 1, ""},
      {{"render", wiki_}, 2, ""},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.back();
    EXPECT_TRUE(r.out.empty()) << c.args.back();
    if (!c.message.empty()) {
      EXPECT_EQ(r.err, c.message);
    }
  }
}

}  // namespace
