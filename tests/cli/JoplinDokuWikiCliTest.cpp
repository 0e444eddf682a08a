#include "cli/CliTestSupport.h"
#include "io/TarTestSupport.h"

namespace {

using namespace clitest;

const fs::path kPeers = fs::path(BRISKO_TEST_DATA_DIR) / "peers";

class JoplinDokuWikiCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "notes.wiki").string();
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
  }

  std::string Ok(const std::vector<std::string>& args) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }

  // The last column of each line that `command` prints.
  std::string Column(const std::vector<std::string>& command, bool last) {
    std::string names;
    std::istringstream lines(Ok(command));
    for (std::string line; std::getline(lines, line);)
      names += (last ? line.substr(line.rfind('\t') + 1) : line.substr(0, line.find('\t'))) + "\n";
    return names;
  }
  std::string Titles() { return Column({"pages", wiki_}, true); }
  std::string AttachmentNames(const std::string& title) {
    return Column({"attachments", wiki_, title}, false);
  }

  std::string wiki_;
};

// The export folder as the format documents it, and the same folder packed as a JEX archive.
TEST_F(JoplinDokuWikiCliTest, AJoplinExportComesInWithNotebooksResourcesLinksAndTags) {
  const std::string jex = (dir_ / "notes.jex").string();
  WriteFile(jex, brisko::testing::TarOfFolder(kPeers / "joplin"));
  for (const std::string& source : {(kPeers / "joplin").string(), jex}) {
    SCOPED_TRACE(source);
    fs::remove(wiki_);
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
    const Result r = Run({"import", wiki_, source, "--from", "joplin"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Imported 3 pages, 3 attachments and 3 links.\n"
              "1 encrypted items were skipped.\n"
              "link that found no page: Inbox/Welcome → :/bbbb0000000000000000000000000009\n"
              "link that found no page: Inbox/Welcome → :/bbbb0000000000000000000000000003\n"
              "not converted: Inbox/Welcome: :/bbbb0000000000000000000000000002\n");
    EXPECT_EQ(Titles(), "Inbox/Welcome\nWork/Plans/Roadmap\nWork/Plans/Roadmap (2)\n");
    EXPECT_EQ(Ok({"show", wiki_, "Inbox/Welcome"}),
              "# Welcome\n\n"
              "Read [[the roadmap|Work/Plans/Roadmap]] and [[the other one|Work/Plans/Roadmap (2)]].\n"
              "![diagram](diagram.png) [spec](<spec v1.pdf>) <img src=\"diagram.png\" width=\"50\">\n"
              "<a href=\":/bbbb0000000000000000000000000002\">in HTML</a>\n"
              "[gone](:/bbbb0000000000000000000000000009) [secret](:/bbbb0000000000000000000000000003)\n"
              "`[code](:/bbbb0000000000000000000000000002)`\n"
              "```\n[block](:/bbbb0000000000000000000000000002)\n```");
    // Tags come first, sorted, as text.
    EXPECT_EQ(Ok({"show", wiki_, "Work/Plans/Roadmap"}),
              "Tags: 2027 \\<goals>, planning\n\nBack [[home|Inbox/Welcome]].");
    EXPECT_EQ(Ok({"links", wiki_, "Inbox/Welcome", "--to"}), "Work/Plans/Roadmap\nWork/Plans/Roadmap (2)\n");
    EXPECT_EQ(Ok({"links", wiki_, "Work/Plans/Roadmap", "--to"}), "Inbox/Welcome\n");
    EXPECT_EQ(AttachmentNames("Inbox/Welcome"), "diagram.png\nspec v1.pdf\n");
    EXPECT_EQ(AttachmentNames("Work/Plans/Roadmap (2)"), "diagram.png\n");
    EXPECT_EQ(Ok({"extract", wiki_, "Inbox/Welcome", "spec v1.pdf"}), "spec");
    const std::string rendered = Ok({"render", wiki_, "Inbox/Welcome"});
    EXPECT_NE(rendered.find("<img alt=\"diagram\" src=\"diagram.png\" />"), std::string::npos) << rendered;
    EXPECT_NE(Ok({"render", wiki_, "Work/Plans/Roadmap"}).find("Tags: 2027 &lt;goals&gt;, planning"),
              std::string::npos);
  }
}

// A DokuWiki as its syntax page documents it, chosen by its own folder or by its data folder.
TEST_F(JoplinDokuWikiCliTest, ADokuWikiBecomesMarkdownStylePagesWithNamespacesAsPrefixes) {
  for (const fs::path& source : {kPeers / "dokuwiki", kPeers / "dokuwiki" / "data"}) {
    SCOPED_TRACE(source);
    fs::remove(wiki_);
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
    const Result r = Run({"import", wiki_, source.string(), "--from", "dokuwiki"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Imported 4 pages, 3 attachments and 10 links.\n"
              "link that found no page: start → Nowhere\n"
              "not converted: start: [[wp>DokuWiki]]\n"
              "not converted: start: ~~NOTOC~~\n"
              "not converted: start: <WRAP>\n"
              "not converted: start: </WRAP>\n"
              "file not found: start: wiki:missing.png\n");
    EXPECT_EQ(Titles(), "projects/brisko/plan\nstart\nwiki/start\nwiki/syntax\n");
    EXPECT_EQ(
        Ok({"show", wiki_, "start"}),
        "# Welcome\n\n"
        "This wiki has **bold**, *italic*, <u>underlined</u> and `mono` text, a footnote[^1] and ~~old~~ "
        "words.\\\nA new line, a <sub>sub</sub> and [www.example.com](http://www.example.com).\n\n"
        "- [[the syntax|wiki/syntax]]\n- [[wiki:|wiki/start]]\n  - "
        "[[projects:brisko:plan|projects/brisko/plan]]\n"
        "1. first\n1. second\n\n"
        "| Page | Link |\n| --- | --- |\n| Plan | [[plan\\|projects/brisko/plan]] |\n"
        "| **Web** | [site](https://example.com/a_b) |\n\n"
        "```python\nprint(\"[[not a link]]\")\n```\n\n"
        "![The logo](logo.png) [https://example.com/remote.png](https://example.com/remote.png)\n"
        "\\[\\[wp>DokuWiki\\]\\] \\~\\~NOTOC\\~\\~ \\<WRAP>box\\</WRAP> a \\< b \\& c \\*stars\\* # not a "
        "heading\n"
        "[[Nowhere|nowhere]] {{wiki:missing.png}}\n\n"
        "[^1]: Written from the **syntax** page.\n");
    EXPECT_EQ(Ok({"show", wiki_, "wiki/syntax"}),
              "### Syntax\n\n```\npreformatted <b>line</b>\nsecond line\n```\n\n"
              "See [[home|start]] and [[.:start|wiki/start]].\n\n```php\n<?php echo 1;\n```\n\n"
              "[the manual](manual.pdf)\n");
    // "syntax" from "wiki:start" is in its namespace; ":start" and "..:..:wiki:syntax" are not.
    EXPECT_EQ(Ok({"links", wiki_, "wiki/start", "--to"}), "start\nwiki/syntax\n");
    EXPECT_EQ(Ok({"links", wiki_, "projects/brisko/plan", "--to"}), "wiki/syntax\n");
    EXPECT_EQ(Ok({"links", wiki_, "wiki/syntax", "--from"}), "projects/brisko/plan\nstart\nwiki/start\n");
    EXPECT_EQ(AttachmentNames("start"), "logo.png\n");
    EXPECT_EQ(AttachmentNames("wiki/syntax"), "manual.pdf\n");
    EXPECT_EQ(AttachmentNames("projects/brisko/plan"), "diagram.png\n");
    const std::string rendered = Ok({"render", wiki_, "start"});
    EXPECT_NE(rendered.find("<img alt=\"The logo\" src=\"logo.png\" />"), std::string::npos) << rendered;
    // What the wiki's text shows as text stays text in the view.
    EXPECT_EQ(rendered.find("<WRAP"), std::string::npos) << rendered;
    EXPECT_NE(Ok({"render", wiki_, "projects/brisko/plan"}).find("<img alt=\"\" src=\"diagram.png\" />"),
              std::string::npos);
  }
}

}  // namespace
