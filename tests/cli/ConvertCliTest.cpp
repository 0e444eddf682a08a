#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class ConvertCliTest : public CliTest {
 protected:
  Result Run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "convert");
    return CliTest::Run(args, input);
  }
};

TEST_F(ConvertCliTest, PlainTextByteForByte) {
  Result r = Run({"--notation", "text"}, "see http://host/a?b=1&c=2 now");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "<pre class=\"text\">see <a href=\"http://host/a?b=1&amp;c=2\">http://host/a?b=1&c=2</a> "
            "now</pre>\r\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(ConvertCliTest, LineBreaksOfThePageAreKept) {
  Result r = Run({"--notation", "text"}, "a\r\nb\nc");
  EXPECT_EQ(r.out, "<pre class=\"text\">a\r\nb\nc</pre>\r\n");
}

TEST_F(ConvertCliTest, EmptyPagePrintsNothing) {
  Result r = Run({"--notation", "text"}, "");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(ConvertCliTest, ReadsTheFileArgument) {
  WriteFile(dir_ / "page & notes.txt", "x<y");
  Result r = Run({"--notation", "text", (dir_ / "page & notes.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "<pre class=\"text\">x&lt;y</pre>\r\n");
}

TEST_F(ConvertCliTest, Refusals) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string errorPart;
  };
  const Case cases[] = {
      {{"--notation", "rst"}, 2, "unknown notation 'rst'"},
      {{"--notation", "text", (dir_ / "missing.txt").string()}, 1, "cannot read"},
      {{"--notation", "text", "--plugins", (dir_ / "no-plugins").string()}, 1, "plugin folder not found"},
      {{"--notation", "text", "--wiki", (dir_ / "missing.wiki").string()}, 1, "brisko-cli: "},
      {{"--notation", "text", "a", "b"}, 2, "unexpected argument 'b'"},
      {{"--bogus"}, 2, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args, "x");
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ConvertCliTest, PlainTextHasNoHeadings) {
  Result r = Run({"--notation", "text", "--headings"}, "# Title\r\n*Title");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(ConvertCliTest, WikiTitlesAreRead) {
  ASSERT_EQ(
      std::system((ShellQuote(BRISKO_CLI_PATH) + " new " + ShellQuote((dir_ / "w.wiki").string())).c_str()),
      0);
  Result r = Run({"--notation", "text", "--wiki", (dir_ / "w.wiki").string()}, "x");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "<pre class=\"text\">x</pre>\r\n");
}

TEST_F(ConvertCliTest, HeadingsListAndIds) {
  struct Case {
    const char* notation;
    const char* text;
    const char* headings;
  };
  const Case cases[] = {
      {"markdown", "# Intro\n\n# Intro\n", "1\tIntro\t0\tIntro\n1\tIntro-1\t2\tIntro\n"},
      {"pukiwiki", "*Intro\n\n**Q&A / FAQ\n", "2\tIntro\t0\tIntro\n3\tQA--FAQ\t2\tQ&A / FAQ\n"},
  };
  for (const Case& c : cases) {
    Result list = Run({"--notation", c.notation, "--headings"}, c.text);
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, c.headings) << c.notation;
    Result html = Run({"--notation", c.notation}, c.text);
    EXPECT_NE(html.out.find(" id=\""), std::string::npos) << html.out;
    Result plain = Run({"--notation", c.notation, "--no-heading-ids"}, c.text);
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.out.find(" id="), std::string::npos) << plain.out;
    EXPECT_EQ(Run({"--notation", c.notation, "--no-heading-ids", "--headings"}, c.text).out, "");
  }
}

TEST_F(ConvertCliTest, MarkdownIsTheDefault) {
  Result r = Run({}, "*a*");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "<p><em>a</em></p>\r\n");
}

TEST_F(ConvertCliTest, PluginsFromTheGivenFolder) {
  fs::create_directories(dir_ / "plugins");
  WriteFile(
      dir_ / "plugins" / "hello.json",
      R"({"FFormatVersion":1,"FPlugin":{"FName":"Hello"},"FProcess":{"FKind":"fixed","FValue":"<b>hi</b>"}})");
  Result r = Run({"--notation", "pukiwiki", "--plugins", (dir_ / "plugins").string()}, "#hello\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("<b>hi</b>"), std::string::npos) << r.out;
  Result without = Run({"--notation", "pukiwiki", "--plugins", dir_.string()}, "#hello\n");
  EXPECT_EQ(without.out.find("<b>hi</b>"), std::string::npos) << without.out;
}

TEST_F(ConvertCliTest, WikiTitlesBecomePageLinks) {
  const std::string wiki = (dir_ / "w.wiki").string();
  const std::string cli = ShellQuote(BRISKO_CLI_PATH);
  ASSERT_EQ(std::system((cli + " new " + ShellQuote(wiki)).c_str()), 0);
  ASSERT_EQ(std::system((cli + " add " + ShellQuote(wiki) + " 'My Page' </dev/null").c_str()), 0);
  Result r = Run({"--notation", "pukiwiki", "--wiki", wiki}, "[[My Page]]\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("href=\"wikipage://My%20Page\""), std::string::npos) << r.out;
}

}  // namespace
