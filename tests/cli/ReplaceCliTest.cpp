#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class ReplaceCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "rep & lace.wiki").string();
    Ok({"new", wiki_});
    Ok({"add", wiki_, "one"}, "tea and tea");
    Ok({"add", wiki_, "two"}, "Tea at 10:30");
    Ok({"add", wiki_, "tea room"}, "none");
    Ok({"add", wiki_, "locked"}, "tea");
    Ok({"set", wiki_, "locked", "--read-only", "on"});
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  std::string Texts() {
    std::string out;
    for (const char* title : {"one", "two", "tea room", "locked"}) out += Ok({"show", wiki_, title}) + "|";
    return out;
  }

  std::string wiki_;
};

TEST_F(ReplaceCliTest, SearchKeepsItsDefaultAndOffersRankedCountsAndLines) {
  EXPECT_EQ(Ok({"search", wiki_, "tea"}), "one\ntwo\ntea room\nlocked\n");
  EXPECT_EQ(Ok({"search", wiki_, "tea", "--ranked", "--counts"}), "1\ttea room\n2\tone\n1\ttwo\n1\tlocked\n");
  EXPECT_EQ(Ok({"search", wiki_, "t\\w+", "--regex", "--match-case", "--content-only", "--lines"}),
            "one\n\t1\ttea and tea\nlocked\n\t1\ttea\n");
}

TEST_F(ReplaceCliTest, ReplacePrintsCountsSkipsReadOnlyPagesAndDryRunWritesNothing) {
  const std::string before = Texts();
  Result dry = Run({"replace", wiki_, "tea", "coffee", "--dry-run"});
  EXPECT_EQ(dry.code, 0);
  EXPECT_EQ(dry.out, "2\tone\n1\ttwo\n");
  EXPECT_EQ(dry.err, "The read-only page \"locked\" was left as it is (matches: 1).\n");
  EXPECT_EQ(Texts(), before);

  EXPECT_EQ(Ok({"replace", wiki_, "(\\d+):(\\d+)", "$2 past $1", "--regex"}), "1\ttwo\n");
  EXPECT_EQ(Ok({"replace", wiki_, "Tea", "Coffee", "--match-case", "--pages", "one", "--pages", "two"}),
            "1\ttwo\n");
  EXPECT_EQ(Texts(), "tea and tea|Coffee at 30 past 10|none|tea|");
  EXPECT_EQ(Ok({"history", wiki_, "two"}).empty(), false);

  struct Bad {
    std::vector<std::string> args;
    int code;
    std::string message;
  } bad[] = {
      {{"replace", wiki_, "tea"}, 2, "missing REPLACEMENT"},
      {{"replace", wiki_, "(", "x", "--regex"}, 1, "missing closing parenthesis"},
      {{"replace", wiki_, "(t)", "$2", "--regex"}, 1, "group"},
      {{"replace", wiki_, "tea", "x", "--pages", "nobody"}, 1, "no page named \"nobody\""},
  };
  for (const Bad& b : bad) {
    Result r = Run(b.args);
    EXPECT_EQ(r.code, b.code) << b.message;
    EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Texts(), "tea and tea|Coffee at 30 past 10|none|tea|");
}

TEST_F(ReplaceCliTest, MessagesInJapanese) {
  locale_ = "ja_JP.UTF-8";
  Result r = Run({"replace", wiki_, "tea", "x"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "読み取り専用のページ「locked」は置換しませんでした（一致 1 件）。\n");
}

}  // namespace
