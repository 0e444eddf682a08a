// brisko-cli convert with the Markdown-style notation: page links resolved against a wiki.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class MarkdownCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("brisko-cli-markdown-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  int Cli(const std::string& arguments, const std::string& input = "") {
    std::ofstream(dir_ / "in", std::ios::binary) << input;
    std::string command = Quote(BRISKO_CLI_PATH) + " " + arguments + " <" + Quote((dir_ / "in").string()) + " >" +
                          Quote((dir_ / "out").string()) + " 2>/dev/null";
    int status = std::system(command.c_str());
    std::ifstream out(dir_ / "out", std::ios::binary);
    output_.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(MarkdownCliTest, PageLinksResolveAgainstTheWiki) {
  const std::string wiki = Quote((dir_ / "w.wiki").string());
  ASSERT_EQ(Cli("new " + wiki), 0);
  ASSERT_EQ(Cli("add " + wiki + " " + Quote("ホーム")), 0);
  ASSERT_EQ(Cli("convert --notation markdown --wiki " + wiki, "[[ホーム]] [[戻る|ホーム]] [[Missing]]\n"), 0);
  EXPECT_EQ(output_,
            "<p><a href=\"wikipage://%E3%83%9B%E3%83%BC%E3%83%A0\">ホーム</a> "
            "<a href=\"wikipage://%E3%83%9B%E3%83%BC%E3%83%A0\">戻る</a> [[Missing]]</p>\r\n");
}

TEST_F(MarkdownCliTest, WithoutWikiPageLinksStayText) {
  ASSERT_EQ(Cli("convert --notation markdown", "[[Home]]"), 0);
  EXPECT_EQ(output_, "<p>[[Home]]</p>\r\n");
}

}  // namespace
