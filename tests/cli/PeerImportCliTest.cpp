#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class PeerImportCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "notes.wiki").string();
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
  }

  void Put(const std::string& relative, const std::string& bytes) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    WriteFile(path, bytes);
  }

  std::string Ok(const std::vector<std::string>& args) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }

  // The last column of each line that `command` prints.
  std::string LastColumns(const std::vector<std::string>& command) {
    std::string names;
    std::istringstream lines(Ok(command));
    for (std::string line; std::getline(lines, line);) names += line.substr(line.rfind('\t') + 1) + "\n";
    return names;
  }
  std::string Titles() { return LastColumns({"pages", wiki_}); }

  // Names of the page's attachments, one per line.
  std::string AttachmentNames(const std::string& title) {
    std::string names;
    std::istringstream lines(Ok({"attachments", wiki_, title}));
    for (std::string line; std::getline(lines, line);) names += line.substr(0, line.find('\t')) + "\n";
    return names;
  }

  std::string wiki_;
};

// Written as the vault format documents it: wiki links with aliases and headings, embeds found
// anywhere in the vault, Markdown links to notes and files, front matter, folders.
TEST_F(PeerImportCliTest, AVaultComesInWithItsLinksImagesAndFolders) {
  Put("vault/.obsidian/app.json", "{}");
  Put("vault/Home.md",
      "---\ntags: [start]\n---\n# Home\n"
      "[[Brisko]] [[Brisko|the wiki]] [[Brisko#Goals]] [[Brisko#Goals|goals]] [[Nowhere]]\n"
      "![[logo.png]] ![[logo.png|300]] [spec](files/spec%20v1.pdf) [back](Projects/Brisko.md)\n"
      "![[Brisko]] `[[in code]]`\n```\n[[in a block]]\n```\n");
  Put("vault/Projects/Brisko.md", "Goals\n![](../files/chart.png) and [[Home|home]].\n");
  Put("vault/files/logo.png", "logo");
  Put("vault/files/chart.png", "chart");
  Put("vault/files/spec v1.pdf", "spec");
  Put("vault/.trash/Old.md", "gone");

  const Result r = Run({"import", wiki_, (dir_ / "vault").string(), "--from", "vault"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Imported 2 pages, 3 attachments and 6 links.\n"
            "link that found no page: Home → Nowhere\n"
            "not converted: Home: ![[Brisko]]\n");
  EXPECT_EQ(Titles(), "Home\nProjects/Brisko\n");
  EXPECT_EQ(Ok({"show", wiki_, "Home"}),
            "```yaml\ntags: [start]\n```\n# Home\n"
            "[[Brisko|Projects/Brisko]] [[the wiki|Projects/Brisko]] [[Brisko > Goals|Projects/Brisko]] "
            "[[goals|Projects/Brisko]] [[Nowhere]]\n"
            "![](logo.png) ![](logo.png) [spec](<spec v1.pdf>) [[back|Projects/Brisko]]\n"
            "![[Brisko]] `[[in code]]`\n```\n[[in a block]]\n```\n");
  EXPECT_EQ(Ok({"show", wiki_, "Projects/Brisko"}), "Goals\n![](chart.png) and [[home|Home]].\n");
  EXPECT_EQ(Ok({"links", wiki_, "Home", "--to"}), "Projects/Brisko\n");
  EXPECT_EQ(Ok({"links", wiki_, "Projects/Brisko", "--to"}), "Home\n");
  EXPECT_EQ(AttachmentNames("Home"), "logo.png\nspec v1.pdf\n");
  EXPECT_EQ(AttachmentNames("Projects/Brisko"), "chart.png\n");
  const std::string rendered = Ok({"render", wiki_, "Projects/Brisko"});
  // The view resolves a relative image name against the page's attachments.
  EXPECT_NE(rendered.find("<img alt=\"\" src=\"chart.png\" />"), std::string::npos) << rendered;
}

// Written as the Zim format documents it: header lines, the wiki syntax, links of every kind
// resolved in the page's namespace and then each one above it, files in the page's folder.
TEST_F(PeerImportCliTest, AZimNotebookBecomesMarkdownStylePagesWithNamespacesAsPrefixes) {
  const std::string header =
      "Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.4\nCreation-Date: 2020-05-01\n\n";
  Put("zim/notebook.zim", "[Notebook]\nname=Notes\n");
  Put("zim/Home.txt",
      header + "====== Home ======\n[[Projects:Brisko]] [[:Projects|all]] [[Nowhere]] x^{2}\n");
  Put("zim/Projects.txt", header + "[[+Brisko]] [[https://example.com/a|site]]\n");
  Put("zim/Projects/Brisko.txt",
      header +
          "===== Brisko =====\n**b** //i// __u__ ''c'' ~~s~~ https://example.com/x\n"
          "[ ] open\n[*] done\n[x] crossed\n[>] moved\n* item\n\t* sub\n"
          "{{./plan.png?width=300}} [[./notes.pdf|notes]] [[Home]] [[Brisko_Notes]] [[Plan]]\n"
          "'''\n**kept** [[Home]]\n'''\n");
  Put("zim/Projects/Brisko/plan.png", "plan");
  Put("zim/Projects/Brisko/notes.pdf", "notes");
  Put("zim/Projects/Brisko_Notes.txt", header + "[[Brisko]] ==== Not a heading\n");
  Put("zim/Plan.txt", "top-level plan\n");

  const Result r = Run({"import", wiki_, (dir_ / "zim").string(), "--from", "zim"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Imported 5 pages, 2 attachments and 7 links.\n"
            "link that found no page: Home → Nowhere\n"
            "not converted: Home: ^{2}\n");
  EXPECT_EQ(Titles(), "Home\nPlan\nProjects\nProjects/Brisko\nProjects/Brisko Notes\n");
  EXPECT_EQ(Ok({"show", wiki_, "Home"}),
            "# Home\n[[Projects:Brisko|Projects/Brisko]] [[all|Projects]] [[Nowhere]] x^{2}\n");
  EXPECT_EQ(Ok({"show", wiki_, "Projects"}), "[[Brisko|Projects/Brisko]] [site](https://example.com/a)\n");
  EXPECT_EQ(Ok({"show", wiki_, "Projects/Brisko"}),
            "## Brisko\n**b** *i* <u>u</u> `c` ~~s~~ https://example.com/x\n"
            "- [ ] open\n- [x] done\n- [ ] ~~crossed~~\n- [ ] → moved\n- item\n    - sub\n"
            "![](plan.png) [notes](notes.pdf) [[Home]] [[Brisko_Notes|Projects/Brisko Notes]] [[Plan]]\n"
            "```\n**kept** [[Home]]\n```\n");
  EXPECT_EQ(Ok({"show", wiki_, "Projects/Brisko Notes"}), "[[Brisko|Projects/Brisko]] ==== Not a heading\n");
  EXPECT_EQ(Ok({"links", wiki_, "Projects/Brisko", "--to"}), "Home\nProjects/Brisko Notes\nPlan\n");
  EXPECT_EQ(Ok({"links", wiki_, "Projects/Brisko", "--from"}), "Home\nProjects\nProjects/Brisko Notes\n");
  EXPECT_EQ(AttachmentNames("Projects/Brisko"), "notes.pdf\nplan.png\n");
}

TEST_F(PeerImportCliTest, CollidingTitlesFollowTheExistsRule) {
  Put("vault/Home.md", "new text");
  ASSERT_EQ(Run({"add", wiki_, "Home"}, "old text").code, 0);
  const std::string vault = (dir_ / "vault").string();
  EXPECT_EQ(Ok({"import", wiki_, vault, "--from", "vault", "--exists", "skip"}),
            "Imported 0 pages, 0 attachments and 0 links.\n1 existing pages were skipped.\n");
  EXPECT_EQ(Ok({"show", wiki_, "Home"}), "old text");
  Ok({"import", wiki_, vault, "--from", "vault", "--exists", "rename"});
  EXPECT_EQ(Ok({"show", wiki_, "Home_2"}), "new text");
  Ok({"import", wiki_, vault, "--from", "vault"});
  EXPECT_EQ(Ok({"show", wiki_, "Home"}), "new text");
}

TEST_F(PeerImportCliTest, WrongSourcesAndOptionsAreRefused) {
  Put("plain/readme.txt", "no notes here");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string plain = (dir_ / "plain").string();
  const std::vector<Case> cases = {
      {{"--from", "zim"}, "not a folder with notebook.zim: " + plain},
      {{"--from", "vault"}, "not a folder of Markdown notes: " + plain},
      {{"--from", "joplin"}, "not a Joplin export (a JEX file or an export folder): " + plain},
      {{"--from", "dokuwiki"}, "not a DokuWiki folder (data/pages): " + plain},
      {{"--from", "evernote"}, "evernote"},
      {{"--from", "vault", "--recursive"}, "--recursive"},
      {{"--from", "vault", "--notation", "text"}, "--notation"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"import", wiki_, plain};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = Run(args);
    EXPECT_NE(r.code, 0) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(Titles(), "");
}

}  // namespace
