#include <unistd.h>

#include "io/IoTestSupport.h"
#include "io/TarTestSupport.h"
#include "io/peers/DokuWikiImporter.h"
#include "io/peers/JoplinImporter.h"
#include "wiki/SessionAttachments.h"

namespace brisko::testing {
namespace {

std::string Id(int n) {
  std::string id = std::to_string(n);
  return std::string(32 - id.size(), '0') + id;
}

// An item as the format writes it: title, empty line, body, empty line, then the properties.
std::string Item(int type, int id, const std::string& title, const std::string& body,
                 const std::string& props = "") {
  std::string text = title + "\n\n" + (body.empty() ? "" : body + "\n\n");
  if (props.find("encryption_applied") == std::string::npos) text += "encryption_applied: 0\n";
  return text + props + "id: " + Id(id) + "\ntype_: " + std::to_string(type);
}

class JoplinDokuWikiTest : public IoTest {
 protected:
  std::vector<std::string> AttachmentNames(const std::string& title) {
    std::vector<std::string> names;
    for (const TAttachment& a : session_.Attachments().List(session_.IndexOfTitle(title)))
      names.push_back(a.Name);
    return names;
  }

  // Imports DokuWiki pages given as id and text; returns the report.
  TPeerReport Doku(const std::vector<std::pair<std::string, std::string>>& pages) {
    for (const auto& [id, text] : pages) {
      std::string path = id;
      for (char& c : path)
        if (c == ':') c = '/';
      Write("doku/data/pages/" + path + ".txt", text);
    }
    return TDokuWikiImporter(session_).Import(folder_.path() / "doku", TPageExists::Overwrite);
  }
};

TEST_F(JoplinDokuWikiTest, ACancelledImportKeepsEveryPageItWroteWhole) {
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "p" + std::to_string(n);
    Write("joplin/" + Id(n) + ".md",
          Item(1, n, name, "text of " + name + " ![](:/" + Id(10 + n) + ")", "parent_id: \n"));
    Write("joplin/" + Id(10 + n) + ".md", Item(4, 10 + n, name + ".png", "", "file_extension: png\n"));
    Write("joplin/resources/" + Id(10 + n) + ".png", name);
    Write("doku/data/pages/" + name + ".txt", "**text** of " + name + " {{" + name + ".png}}\n");
    Write("doku/data/media/" + name + ".png", name);
  }
  Write("notes.jex", TarOfFolder(folder_.path() / "joplin"));
  struct Case {
    std::string name;
    std::function<TPeerReport(const TIoProgress&)> import;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"jex",
       [&](const TIoProgress& p) {
         return TJoplinImporter(session_).Import(folder_.path() / "notes.jex", TPageExists::Overwrite, p);
       },
       "text of % ![](%.png)"},
      {"dokuwiki",
       [&](const TIoProgress& p) {
         return TDokuWikiImporter(session_).Import(folder_.path() / "doku", TPageExists::Overwrite, p);
       },
       "**text** of % ![](%.png)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& title : Titles()) session_.DeletePage(session_.IndexOfTitle(title));
    const TPeerReport report = c.import([&](std::size_t done, std::size_t total, const std::string&) {
      EXPECT_EQ(total, 4u);
      return done == 2 ? TIoStep::Cancel : TIoStep::Continue;
    });
    EXPECT_TRUE(report.Cancelled);
    EXPECT_EQ(report.Pages, 2u);
    EXPECT_EQ(report.Attachments, 2u);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"p1", "p2"}));
    for (const std::string name : {"p1", "p2"}) {
      std::string expected = c.expected;
      for (std::size_t at; (at = expected.find('%')) != std::string::npos;) expected.replace(at, 1, name);
      EXPECT_EQ(StoredText(Page(name)), expected);
      EXPECT_EQ(AttachmentNames(name), std::vector<std::string>{name + ".png"});
      EXPECT_EQ(session_.Attachments().Content(session_.IndexOfTitle(name), name + ".png"), name);
    }
  }
}

// Items read as the format writes them, whatever the line ends and however empty.
TEST_F(JoplinDokuWikiTest, JoplinItemsAreReadByTheirLayout) {
  const std::string folder = "parent_id: " + Id(90) + "\n";
  Write("j/" + Id(90) + ".md", Item(2, 90, "Loop", "", "parent_id: " + Id(91) + "\n"));
  Write("j/" + Id(91) + ".md", Item(2, 91, "Back", "", "parent_id: " + Id(90) + "\n"));
  Write("j/" + Id(1) + ".md", "Crlf\r\n\r\nline one\r\nline two\r\n\r\nid: " + Id(1) + "\r\ntype_: 1\r\n");
  Write("j/" + Id(2) + ".md", Item(1, 2, "", "no title", folder));
  Write("j/" + Id(3) + ".md", Item(1, 3, "Empty", "", folder));
  Write("j/" + Id(4) + ".md", Item(1, 4, "Trailing", "ends in blank lines\n\n", folder));
  Write("j/" + Id(5) + ".md", "not an item at all\n");
  Write("j/" + Id(6) + ".md",
        Item(1, 6, "Locked", "", "encryption_cipher_text: JED01\nencryption_applied: 1\n"));
  Write("j/" + Id(7) + ".md", Item(4, 7, "x.png", "", "encryption_applied: 1\n"));
  // A resource's name written into HTML stays inside its attribute.
  Write("j/" + Id(8) + ".md", Item(1, 8, "Html", "<img src=\":/" + Id(9) + "\">", folder));
  Write("j/" + Id(9) + ".md", Item(4, 9, "a\" onerror=\"x.png", "", "file_extension: png\n"));
  Write("j/resources/" + Id(9) + ".png", "png");
  ASSERT_TRUE(TJoplinImporter::IsExport(folder_.path() / "j"));
  const TPeerReport report = TJoplinImporter(session_).Import(folder_.path() / "j", TPageExists::Overwrite);
  EXPECT_EQ(report.Encrypted, 2u);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Back/Loop/Empty", "Back/Loop/Html", "Back/Loop/Trailing",
                                                "Back/Loop/Untitled", "Crlf"}));
  EXPECT_EQ(StoredText(Page("Back/Loop/Html")), "<img src=\"a&quot; onerror=&quot;x.png\">");
  EXPECT_EQ(AttachmentNames("Back/Loop/Html"), std::vector<std::string>{"a\" onerror=\"x.png"});
  EXPECT_EQ(StoredText(Page("Crlf")), "line one\nline two");
  EXPECT_EQ(StoredText(Page("Back/Loop/Untitled")), "no title");
  EXPECT_EQ(StoredText(Page("Back/Loop/Empty")), "");
  EXPECT_EQ(StoredText(Page("Back/Loop/Trailing")), "ends in blank lines\n\n");
  EXPECT_NE(report.Message().find("2 件"), std::string::npos) << report.Message();
}

TEST_F(JoplinDokuWikiTest, DokuWikiSyntaxBecomesTheMarkdownStyle) {
  struct Case {
    std::string text, expected;
  };
  const std::vector<Case> cases = {
      {"====== One ======\n===== Two =====\n== Five ==\n======= Seven =======\n== ==\n",
       "# One\n## Two\n##### Five\n# Seven\n\n\\== ==\n"},
      {"**b //i// b** __u__ ''**raw** `x`'' <del>d</del> <sup>2</sup>\n",
       "**b *i* b** <u>u</u> `` **raw** `x` `` ~~d~~ <sup>2</sup>\n"},
      {"**open //open __open ''open\n", "\\*\\*open //open \\_\\_open ''open\n"},
      {"%%**not bold** <b>%% <nowiki>[[no link]]</nowiki>\n",
       "\\*\\*not bold\\*\\* \\<b> \\[\\[no link\\]\\]\n"},
      {"<script>alert(1)</script> <img src=x onerror=alert(1)>\n",
       "\\<script>alert(1)\\</script> \\<img src=x onerror=alert(1)>\n"},
      {"# a\n- b\n1. c\n> d\n", "\\# a\n\\- b\n1\\. c\n\n> d\n"},
      {"  * one\n    * two\n        * four\n  - ordered\n    - nested\n  *tight\n",
       "- one\n  - two\n    - four\n1. ordered\n   1. nested\n- tight\n"},
      {"para\n  * item\nafter\n", "para\n\n- item\n\nafter\n"},
      {"^ A ^ B ^\n| 1 | a|b%%|%% |\n| 2 | [[x|y]]\n",
       "| A | B |  |\n| --- | --- | --- |\n| 1 | a | b\\| |\n| 2 | [[y\\|x]] |  |\n"},
      {"| 1 | 2 |\n^ h | :::  |\n", "|  |  |\n| --- | --- |\n| 1 | 2 |\n| **h** | ::: |\n"},
      {"<code>\nx < y\n</code>\n<code c++>\n```\n</code> tail\n<file - a.txt>\nplain\n</file>\n",
       "```\nx < y\n```\n````c++\n```\n````\n\ntail\n\n```\nplain\n```\n"},
      // The language ends at the first ">", as the format reads it; the rest is code.
      {"<code \"><script>\">\nx\n</code>\n", "```\n<script>\">\nx\n```\n"},
      {"a((one)) b((**two**))\n", "a[^1] b[^2]\n\n[^1]: one\n[^2]: **two**\n"},
      {"line\\\\ next\\\\\nend \\\\x\n", "line\\\nnext\\\nend \\\\\\\\x\n"},
      {"see https://example.com/a_b?c=1. and <me@example.com> or mailto:x@y\n",
       "see <https://example.com/a_b?c=1>. and <me@example.com> or mailto:x@y\n"},
      {"[[https://example.com|web]] [[javascript:alert(1)|js]] [[me@example.com]] [[#intro]] "
       "[[\\\\srv\\x]]\n",
       "[web](https://example.com) [[js|javascript/alert_1]] <me@example.com> \\[\\[#intro\\]\\] "
       "\\[\\[\\\\\\\\srv\\\\x\\]\\]\n"},
      {"{{https://example.com/a.png|remote}} {{javascript:alert(1)}} {{tag>a b}}\n",
       "[remote](https://example.com/a.png) {{javascript:alert(1)}} {{tag>a b}}\n"},
      {"----\ntext\n    ----\n", "***\n\ntext\n\n***\n"},
  };
  std::vector<std::pair<std::string, std::string>> pages;
  for (std::size_t i = 0; i < cases.size(); ++i) pages.emplace_back("c" + std::to_string(i), cases[i].text);
  const TPeerReport report = Doku(pages);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(StoredText(Page("c" + std::to_string(i))), cases[i].expected) << cases[i].text;
  std::vector<std::string> notConverted;
  for (const auto& [page, text] : report.NotConverted) notConverted.push_back(page + ": " + text);
  EXPECT_EQ(notConverted, (std::vector<std::string>{"c15: [[#intro]]", "c15: [[\\\\srv\\x]]",
                                                    "c16: {{tag>a b}}", "c4: <script>", "c4: </script>",
                                                    "c4: <img src=x onerror=alert(1)>", "c9: :::"}));
}

// Links resolve as DokuWiki resolves them, from the page "a:b:here".
TEST_F(JoplinDokuWikiTest, DokuWikiLinksResolveByNamespace) {
  struct Case {
    std::string link, title;
  };
  const std::vector<Case> cases = {
      {"[[near]]", "a/b/near"},
      {"[[Near Page]]", "a/b/near_page"},
      {"[[a:b:near]]", "a/b/near"},
      {"[[other:page]]", "other/page"},
      {"[[:top]]", "top"},
      {"[[.:near]]", "a/b/near"},
      {"[[.near]]", "a/b/near"},
      {"[[..:up]]", "a/up"},
      {"[[..:..:top]]", "top"},
      {"[[..:..:..:..:top]]", "top"},
      {"[[other:]]", "other/start"},
      {"[[a:b:]]", "a/b/b"},
      {"[[a:]]", "a"},
      {"[[near#section]]", "a/b/near"},
      {"[[NEAR]]", "a/b/near"},
      {"[[Été]]", "a/b/été"},
  };
  std::vector<std::pair<std::string, std::string>> pages = {{"a:b:near", ""},
                                                            {"a:b:near_page", ""},
                                                            {"other:page", ""},
                                                            {"top", ""},
                                                            {"a:up", ""},
                                                            {"other:start", ""},
                                                            {"a:b:b", ""},
                                                            {"a", ""},
                                                            {"a:b:%C3%A9t%C3%A9", ""}};
  std::string text;
  for (const Case& c : cases) text += c.link + "\n";
  text += "[[%C3%A9t%C3%A9]]\n";
  pages.emplace_back("a:b:here", text);
  const TPeerReport report = Doku(pages);
  EXPECT_EQ(report.LinksMade, cases.size()) << report.Message();
  std::istringstream lines(StoredText(Page("a/b/here")));
  std::string line;
  for (const Case& c : cases) {
    std::getline(lines, line);
    EXPECT_NE(line.find("|" + c.title + "]]"), std::string::npos) << c.link << " gave " << line;
  }
  // Names on disk are percent-encoded; a link is not, so an encoded one names another page.
  ASSERT_EQ(report.Unresolved.size(), 1u);
  EXPECT_EQ(report.Unresolved[0].second, "%C3%A9t%C3%A9");
}

// Nothing outside the chosen folders is read: not pages or media through "..", nor through
// symbolic links, nor a Joplin resource that is a link.
TEST_F(JoplinDokuWikiTest, PathsThatLeaveTheSourceAreNotRead) {
  const std::filesystem::path secret = Write("outside/secret.png", "secret");
  Write("outside/stolen.txt", "stolen");
  Write("doku/data/pages/p.txt", "{{..:..:..:outside:secret.png}} {{link.png}} {{dir:secret.png}}\n");
  Write("doku/data/media/ok.png", "ok");
  std::filesystem::create_symlink(secret, folder_.path() / "doku/data/media/link.png");
  std::filesystem::create_directory_symlink(folder_.path() / "outside",
                                            folder_.path() / "doku/data/media/dir");
  std::filesystem::create_directory_symlink(folder_.path() / "outside",
                                            folder_.path() / "doku/data/pages/linked");
  const TPeerReport doku =
      TDokuWikiImporter(session_).Import(folder_.path() / "doku", TPageExists::Overwrite);
  EXPECT_EQ(Titles(), std::vector<std::string>{"p"});
  EXPECT_EQ(AttachmentNames("p"), std::vector<std::string>{});
  EXPECT_EQ(doku.MissingFiles.size(), 3u);

  Write("j/" + Id(1) + ".md", Item(1, 1, "Note", "![](:/" + Id(2) + ")"));
  Write("j/" + Id(2) + ".md", Item(4, 2, "secret.png", "", "file_extension: png\n"));
  std::filesystem::create_directories(folder_.path() / "j/resources");
  std::filesystem::create_symlink(secret, folder_.path() / "j/resources" / (Id(2) + ".png"));
  const TPeerReport joplin = TJoplinImporter(session_).Import(folder_.path() / "j", TPageExists::Overwrite);
  EXPECT_EQ(AttachmentNames("Note"), std::vector<std::string>{});
  EXPECT_EQ(joplin.MissingFiles.size(), 1u);
}

}  // namespace
}  // namespace brisko::testing
