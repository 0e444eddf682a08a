#include "cli/CliTestSupport.h"

namespace {

using namespace clitest;

class MarkdownFolderCliTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    wiki_ = (dir_ / "notes.wiki").string();
    out_ = dir_ / "vault";
    ASSERT_EQ(Run({"new", wiki_}).code, 0);
    fs::create_directories(out_);
  }

  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    const Result r = Run(args, input);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }

  void AddPage(const std::string& title, const std::string& notation, const std::string& text) {
    Ok({"add", wiki_, title, "--notation", notation}, text);
  }

  void Attach(const std::string& title, const std::string& name, const std::string& bytes) {
    const fs::path file = dir_ / "upload";
    WriteFile(file, bytes);
    Ok({"attach", wiki_, title, file.string(), "--name", name});
  }

  // Titles of a wiki, one per line.
  std::string Titles(const std::string& wiki) {
    std::string titles;
    std::istringstream lines(Ok({"pages", wiki}));
    for (std::string line; std::getline(lines, line);) titles += line.substr(line.rfind('\t') + 1) + "\n";
    return titles;
  }

  std::string wiki_;
  fs::path out_;
};

// A folder of notes by title prefix that the vault import reads back into the same wiki.
TEST_F(MarkdownFolderCliTest, ExportedNotesComeBackAsTheSamePagesTextsAndAttachments) {
  const std::string png(
      "\x89PNG\r\n\x1a\n\0\x01"
      "binary",
      16);
  AddPage("Home", "markdown",
          "# Home\n[[Projects/Brisko]] and [[the plan|Projects/Brisko]] and [[v1.2 notes]] `[[Home]]`\n"
          "![](logo.png) [notes](notes.pdf) [todo](todo.md)\n```\n[[Projects]]\n```\n");
  AddPage("Projects", "markdown", "Another logo: ![](logo.png)\n");
  AddPage("Projects/Brisko", "markdown", "Back [[home|Home]] [[to do|Not yet]].\r\n![](logo.png)\r\n");
  AddPage("v1.2 notes", "markdown", "");
  AddPage("Wiki page", "pukiwiki", "*Head\n[[Home]] [[start>Home]] [[Nowhere]]\n");
  AddPage("Plain", "text", "a [[Home]] *c*\n");
  // A rule that a vault would read as front matter, a shown text equal to the title, an escaped name
  // and a file named by a reference definition.
  AddPage(
      "Rule", "markdown",
      "---\ntitle: no\n---\n[[Home|Home]] ![](my%20logo.png \"Logo\") ![][chart]\n\n[chart]: chart.svg\n");
  Attach("Rule", "my logo.png", "spaced");
  Attach("Rule", "chart.svg", "<svg/>");
  Attach("Home", "logo.png", png);
  Attach("Home", "notes.pdf", "%PDF notes");
  Attach("Projects", "logo.png", "another logo");
  Attach("Projects/Brisko", "logo.png", "a third logo");
  // Files no text refers to, and files named like notes.
  Attach("Home", "todo.md", "# not a page\n");
  Attach("Home", "extra.bin", std::string("\0\xff", 2));
  Attach("Projects/Brisko", "draft.md", "draft\n");
  Attach("Wiki page", "data.csv", "a,b\n");

  EXPECT_EQ(Ok({"export", wiki_, out_.string(), "--markdown-folder"}),
            "Exported 7 pages and 10 attachments.\n");
  // What a vault reads: its own link form, files shown beside the notes, the others in a folder of the note.
  EXPECT_EQ(
      ReadFile(out_ / "Home.md"),
      "# Home\n[[Projects/Brisko]] and [[Projects/Brisko|the plan]] and [[v1.2 notes.md|v1.2 notes]] "
      "`[[Home]]`\n![](logo.png) [notes](notes.pdf) [todo](Home%20files/todo.md)\n```\n[[Projects]]\n```\n");
  EXPECT_EQ(ReadFile(out_ / "Wiki page.md"), "*Head\n[[Home]] [[Home|start]] [[Nowhere]]\n");
  EXPECT_EQ(ReadFile(out_ / "Plain.md"), "```\na [[Home]] *c*\n```\n");
  EXPECT_EQ(ReadFile(out_ / "Rule.md"),
            "---\n---\n---\ntitle: no\n---\n[[Home|Home]] ![](my%20logo.png \"Logo\") ![][chart]\n\n[chart]: "
            "chart.svg\n");
  EXPECT_EQ(ReadFile(out_ / "Projects.md"), "Another logo: ![](Projects%20files/logo.png)\n");
  EXPECT_EQ(ReadFile(out_ / "Projects/Brisko.md"),
            "Back [[Home|home]] [[Not yet|to do]].\r\n![](logo.png)\r\n");
  EXPECT_EQ(ReadFile(out_ / "logo.png"), png);
  EXPECT_EQ(ReadFile(out_ / "Projects files/logo.png"), "another logo");
  EXPECT_EQ(ReadFile(out_ / "Projects/logo.png"), "a third logo");
  for (const char* file : {"Home files/todo.md", "Home files/extra.bin", "Projects/Brisko files/draft.md",
                           "Wiki page files/data.csv"})
    EXPECT_TRUE(fs::is_regular_file(out_ / file)) << file;

  const std::string back = (dir_ / "back.wiki").string();
  Ok({"new", back});
  const Result r = Run({"import", back, out_.string(), "--from", "vault"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Imported 7 pages, 10 attachments and 7 links.");
  EXPECT_EQ(Titles(back), "Home\nPlain\nProjects\nProjects/Brisko\nRule\nWiki page\nv1.2 notes\n");
  for (const char* title : {"Home", "Projects", "Projects/Brisko", "Rule", "v1.2 notes"})
    EXPECT_EQ(Ok({"show", back, title}), Ok({"show", wiki_, title})) << title;
  for (const char* title :
       {"Home", "Projects", "Projects/Brisko", "Rule", "v1.2 notes", "Wiki page", "Plain"}) {
    // Name, size, type and SHA-256 of every file, then every file's bytes.
    const std::string listed = Ok({"attachments", wiki_, title});
    EXPECT_EQ(Ok({"attachments", back, title}), listed) << title;
    std::istringstream lines(listed);
    for (std::string line; std::getline(lines, line);) {
      const std::string name = line.substr(0, line.find('\t'));
      EXPECT_EQ(Ok({"extract", back, title, name}), Ok({"extract", wiki_, title, name})) << title << name;
    }
  }
  EXPECT_EQ(Ok({"show", back, "Wiki page"}), "*Head\n[[Home]] [[start|Home]] [[Nowhere]]\n");
  EXPECT_EQ(Ok({"links", back, "Home", "--to"}), "Projects/Brisko\nv1.2 notes\n");
}

// A folder whose notes all sit one level down is still read as a vault.
TEST_F(MarkdownFolderCliTest, PagesThatAllHavePrefixesComeBackToo) {
  AddPage("Journal/2027-01-03", "markdown", "day\n");
  AddPage("Journal/2027-01-04", "markdown", "[[Journal/2027-01-03]]\n");
  Ok({"export", wiki_, out_.string(), "--markdown-folder"});
  const std::string back = (dir_ / "back.wiki").string();
  Ok({"new", back});
  EXPECT_EQ(Ok({"import", back, out_.string(), "--from", "vault"}),
            "Imported 2 pages, 0 attachments and 1 links.\n");
  EXPECT_EQ(Titles(back), "Journal/2027-01-03\nJournal/2027-01-04\n");
}

TEST_F(MarkdownFolderCliTest, TitlesBecomeSafeNamesInsideTheFolder) {
  for (const char* title : {"../up", "a:b?", "Case", "case", ".hidden/x", "/lead", "Case files/x"})
    AddPage(title, "markdown", "t\n");
  AddPage("Links", "markdown", "[[../up]] [[case]]\n");
  Ok({"export", wiki_, out_.string(), "--markdown-folder"});
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir_))
    if (entry.is_regular_file() && entry.path().extension() == ".md")
      files.push_back(entry.path().lexically_relative(out_).generic_string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Case files_/x.md", "Case.md", "Links.md", "_/lead.md",
                                             "__/up.md", "_hidden/x.md", "a_b_.md", "case (2).md"}));
  EXPECT_EQ(ReadFile(out_ / "Links.md"), "[[__/up|../up]] [[case (2)|case]]\n");
}

TEST_F(MarkdownFolderCliTest, NothingIsWrittenThroughALinkOrIntoAMissingFolder) {
  AddPage("Projects/Brisko", "markdown", "text\n");
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  fs::create_symlink(outside, out_ / "Projects");
  Result r = Run({"export", wiki_, out_.string(), "--markdown-folder"});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(fs::is_empty(outside));

  r = Run({"export", wiki_, (dir_ / "missing").string(), "--markdown-folder"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
  r = Run({"export", wiki_, out_.string(), "--markdown-folder", "--html"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("--html"), std::string::npos) << r.err;
}

}  // namespace
