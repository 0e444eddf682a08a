#include <sstream>

#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class HistoryCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "h.wiki").string();
    Ok({"new", wiki_});
    Ok({"add", wiki_, "Page"}, "one\n");
    Ok({"set", wiki_, "Page", "--text"}, "one\ntwo\n");
    Ok({"set", wiki_, "Page", "--text"}, "one\ntwo\n");  // unchanged: no version
    Ok({"set", wiki_, "Page", "--text"}, "one\nthree\n");
  }
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  // The columns of each listed version but the time.
  std::vector<std::string> Listed(const std::string& title) {
    std::vector<std::string> rows;
    std::istringstream lines(Ok({"history", wiki_, title}));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> cells;
      std::istringstream fields(line);
      for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
      EXPECT_EQ(cells.size(), 5u) << line;
      EXPECT_EQ(cells.size() > 1 ? cells[1].size() : 0u, 19u) << line;
      if (cells.size() == 5) rows.push_back(cells[0] + " " + cells[2] + " " + cells[3] + " " + cells[4]);
    }
    return rows;
  }
  std::string wiki_;
};

TEST_F(HistoryCliTest, ListsShowsAndRestoresVersions) {
  EXPECT_EQ(Listed("Page"), (std::vector<std::string>{"1 4 1 saved", "2 8 1 saved"}));
  EXPECT_EQ(Ok({"history", wiki_, "Page", "--show", "2"}), "one\ntwo\n");
  EXPECT_EQ(Ok({"history", wiki_, "Page", "--restore", "1"}), "");
  EXPECT_EQ(Ok({"show", wiki_, "Page"}), "one\n");
  // The restore kept the text it replaced.
  EXPECT_EQ(Listed("Page"), (std::vector<std::string>{"1 4 1 saved", "2 8 1 saved", "3 10 2 saved"}));
}

TEST_F(HistoryCliTest, ADeletedPageIsFoundByItsTitleAndRestored) {
  Ok({"delete", wiki_, "Page"});
  EXPECT_EQ(Listed("Page"), (std::vector<std::string>{"1 4 1 saved", "2 8 1 saved", "3 10 2 deleted"}));
  EXPECT_EQ(Ok({"history", wiki_, "Page", "--restore", "2"}), "");
  EXPECT_EQ(Ok({"show", wiki_, "Page"}), "one\ntwo\n");
  EXPECT_EQ(Listed("Page").size(), 4u);
}

TEST_F(HistoryCliTest, RefusesWhatIsNoVersionOfThePage) {
  Ok({"add", wiki_, "Other"}, "x");
  Ok({"set", wiki_, "Other", "--text"}, "y");
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"history", wiki_, "Other", "--show", "1"}, 1, "no version 1 of \"Other\""},
      {{"history", wiki_, "Page", "--restore", "99"}, 1, "no version 99"},
      {{"history", wiki_, "Missing"}, 1, "no page named \"Missing\""},
      {{"history", wiki_, "Page", "--show", "x"}, 2, "option --show takes one of 1, 2, 3 ..., not 'x'"},
      {{"history", wiki_, "Page", "--show", "1", "--restore", "1"},
       2,
       "--show and --restore exclude each other"},
  };
  for (const auto& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Ok({"show", wiki_, "Page"}), "one\nthree\n");
}

}  // namespace
