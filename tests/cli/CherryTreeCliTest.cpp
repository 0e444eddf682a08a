#include "cli/CliTestSupport.h"
#include "storage/Connection.h"

namespace {

using namespace clitest;

class CherryTreeCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "notes.wiki").string();
    ctb_ = (dir_ / "notes.ctb").string();
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
  }

  // The document of tests/data with `extra` statements run after it.
  void MakeDocument(const std::string& extra = "") {
    brisko::TConnection db;
    db.Open(ctb_, brisko::TOpenMode::Create);
    db.Execute(ReadFile(fs::path(BRISKO_TEST_DATA_DIR) / "peers/cherrytree.sql") + extra);
  }

  std::string Ok(const std::vector<std::string>& args) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }

  std::string Titles() {
    std::string titles;
    std::istringstream lines(Ok({"pages", wiki_}));
    for (std::string line; std::getline(lines, line);) titles += line.substr(line.rfind('\t') + 1) + "\n";
    return titles;
  }

  std::string wiki_, ctb_;
};

TEST_F(CherryTreeCliTest, TheNodeTreeBecomesMarkdownStylePagesWithTheirLinksBoxesTablesAndImages) {
  MakeDocument();
  const std::string before = ReadFile(ctb_);
  const Result r = Run({"import", wiki_, ctb_, "--from", "cherrytree"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Imported 5 pages, 2 attachments and 2 links.\n"
            "link that found no page: Home → node 99\n"
            "not converted: Home: file L2V0Yy9wYXNzd2Q=\n");
  EXPECT_EQ(ReadFile(ctb_), before);
  // Siblings in the tree's order; a "/" in a name does not make a level.
  EXPECT_EQ(Titles(), "Plain_notes\nHome\nProjects\nProjects/Script\nProjects/Brisko\n");
  EXPECT_EQ(Ok({"show", wiki_, "Home"}),
            "# Home\nPlain \\*text\\* ünï and **bold**, *italic* <u>under</u> ~~gone~~ `` x = `1` ``\n"
            "See [[the wiki|Projects/Brisko]], [site](https://example.com/a), lost, a file.\n"
            "Logo: ![](image1.png) and a box:\n```python\nprint(1)\n```\n\n"
            "| A | B |\n| --- | --- |\n| 1 | 2 \\| 3 |\n\nEnd");
  EXPECT_EQ(Ok({"show", wiki_, "Projects/Brisko"}), "Back to [[Home]].[notes.txt](notes.txt)");
  EXPECT_EQ(Ok({"show", wiki_, "Projects/Script"}), "```python\nprint('hi')\n```\n");
  EXPECT_EQ(Ok({"show", wiki_, "Plain_notes"}), "```\njust *text* & more\n```\n");
  EXPECT_EQ(Ok({"links", wiki_, "Home", "--to"}), "Projects/Brisko\n");
  EXPECT_EQ(Ok({"links", wiki_, "Projects/Brisko", "--to"}), "Home\n");
  EXPECT_EQ(Ok({"extract", wiki_, "Home", "image1.png"}), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  EXPECT_EQ(Ok({"extract", wiki_, "Projects/Brisko", "notes.txt"}), "notes");
  const std::string rendered = Ok({"render", wiki_, "Home"});
  EXPECT_NE(rendered.find("<img alt=\"\" src=\"image1.png\" />"), std::string::npos) << rendered;
}

TEST_F(CherryTreeCliTest, OnlyWebLinksLeadOutOfTheWiki) {
  MakeDocument(
      "UPDATE node SET txt = '<node><rich_text link=\"webs javascript:alert(1)\">run</rich_text>"
      "<rich_text> </rich_text><rich_text link=\"webs mailto:a@example.com\">mail</rich_text></node>' "
      "WHERE node_id = 2;");
  const Result r = Run({"import", wiki_, ctb_, "--from", "cherrytree"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("not converted: Projects: webs javascript:alert(1)\n"), std::string::npos) << r.out;
  EXPECT_EQ(Ok({"show", wiki_, "Projects"}), "run [mail](mailto:a@example.com)");
}

TEST_F(CherryTreeCliTest, FilesThatAreNoDocumentAndBrokenTextGetAClearMessage) {
  WriteFile(ctb_, "not a database at all");
  Result r = Run({"import", wiki_, ctb_, "--from", "cherrytree"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("not a CherryTree document (.ctb): " + ctb_), std::string::npos) << r.err;
  r = Run({"import", wiki_, wiki_, "--from", "cherrytree"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("not a CherryTree document (.ctb): " + wiki_), std::string::npos) << r.err;

  fs::remove(ctb_);
  MakeDocument("UPDATE node SET txt = '<node><rich_text>open' WHERE node_id = 2;");
  r = Run({"import", wiki_, ctb_, "--from", "cherrytree"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("Projects: XML at byte"), std::string::npos) << r.err;
  // The pages before the broken one are whole.
  EXPECT_EQ(Titles(), "Plain_notes\nHome\n");
}

}  // namespace
