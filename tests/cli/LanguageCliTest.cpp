#include <regex>
#include <sstream>

#include "CliTestSupport.h"

namespace clitest {
namespace {

// Kana, kanji and full-width forms.
bool HasJapanese(const std::string& text) {
  static const std::regex japanese("\xE3[\x81-\x83]|[\xE4-\xE9][\x80-\xBF]|\xEF[\xBC-\xBF]");
  return std::regex_search(text, japanese);
}

class LanguageCliTest : public CliTest {
 protected:
  // Successes and refusals of several commands, as one run each prints them.
  std::vector<Result> Runs() {
    const std::string wiki = (dir_ / "w.wiki").string();
    fs::create_directories(dir_ / "in");
    WriteFile(dir_ / "in" / ".txt", "x");
    fs::create_directories(dir_ / "out");
    std::vector<Result> runs;
    runs.push_back(Run({"new", wiki}));
    runs.push_back(Run({"add", wiki, "Page"}, "text"));
    runs.push_back(Run({"new", wiki}));
    runs.push_back(Run({"show", wiki, "Nope"}));
    runs.push_back(Run({"pages", wiki, "--bogus"}));
    runs.push_back(Run({"search", wiki, "a(", "--regex"}));
    runs.push_back(Run({"import", wiki, (dir_ / "in").string(), "--recursive"}));
    runs.push_back(Run({"export", wiki, (dir_ / "out").string()}));
    runs.push_back(Run({"export", wiki, (dir_ / "missing").string()}));
    runs.push_back(Run({"set", wiki, "Page", "--read-only", "maybe"}));
    runs.push_back(Run({"add", wiki, "Page"}, "again"));
    runs.push_back(Run({"add", wiki, ""}, "nameless"));
    return runs;
  }
};

TEST_F(LanguageCliTest, EnglishLocaleGivesNoJapaneseLine) {
  for (const char* locale : {"en_US.UTF-8", "C", "de_DE.UTF-8"}) {
    locale_ = locale;
    std::error_code ignored;
    fs::remove(dir_ / "w.wiki", ignored);
    const std::vector<Result> runs = Runs();
    for (const Result& r : runs) {
      EXPECT_FALSE(HasJapanese(r.out + r.err)) << locale << ":\n" << r.out << r.err;
    }
    EXPECT_EQ(runs[5].err, "brisko-cli: The search pattern is not valid: missing closing parenthesis\n");
    EXPECT_EQ(runs[7].out, "The files have been exported.\n");
    EXPECT_EQ(runs[10].err, "brisko-cli: The page name “Page” already exists. Please choose another name.\n");
  }
}

TEST_F(LanguageCliTest, JapaneseLocaleSpeaksJapaneseOnly) {
  locale_ = "ja_JP.UTF-8";
  const std::vector<Result> runs = Runs();
  // Every message line is Japanese; the usage line after a usage error is labelled in Japanese.
  for (const Result& r : runs) {
    std::istringstream lines(r.out + r.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(HasJapanese(line)) << line;
    }
  }
  EXPECT_EQ(runs[3].err, "brisko-cli: ページ「Nope」はありません\n");
  EXPECT_EQ(runs[5].err, "brisko-cli: 検索パターンが正しくありません: 閉じかっこがありません\n");
  EXPECT_EQ(runs[7].out, "ファイルを出力しました。\n");
  EXPECT_EQ(runs[10].err, "brisko-cli: ページ名「Page」は存在しています。ほかの名称にしてください。\n");
  EXPECT_EQ(runs[11].err, "brisko-cli: ページ名が空です。\n");
  EXPECT_EQ(runs[4].code, 2);
  EXPECT_NE(runs[4].err.find("\n使い方: brisko-cli pages FILE\n"), std::string::npos) << runs[4].err;
  // The synopses and summaries of --help are English, label and all.
  const Result help = Run({"pages", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.starts_with("usage: brisko-cli pages FILE\n")) << help.out;
  EXPECT_FALSE(HasJapanese(help.out)) << help.out;
}

TEST_F(LanguageCliTest, APageWithoutItsTextNamesThePageAndTheFile) {
  const std::string wiki = (dir_ / "w.wiki").string();
  ASSERT_EQ(Run({"new", wiki}).code, 0);
  ASSERT_EQ(Run({"add", wiki, "Lost"}, "text").code, 0);
  ASSERT_EQ(std::system(("sqlite3 " + ShellQuote(wiki) + " 'DELETE FROM contents;'").c_str()), 0);
  for (const char* command : {"show", "render"}) {
    const Result r = Run({command, wiki, "Lost"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "brisko-cli: The text of the page “Lost” is missing from the wiki. [" + wiki + "]\n");
  }
}

}  // namespace
}  // namespace clitest
