#include <unistd.h>

#include "io/IoTestSupport.h"
#include "io/peers/PeerFormats.h"
#include "io/peers/VaultImporter.h"
#include "io/peers/ZimImporter.h"
#include "wiki/SessionAttachments.h"

namespace brisko::testing {
namespace {

class PeerImporterTest : public IoTest {
 protected:
  std::vector<std::string> AttachmentNames(const std::string& title) {
    std::vector<std::string> names;
    for (const TAttachment& a : session_.Attachments().List(session_.IndexOfTitle(title)))
      names.push_back(a.Name);
    return names;
  }
};

TEST_F(PeerImporterTest, ACancelledImportKeepsEveryPageItWroteWhole) {
  for (const char* name : {"a", "b", "c", "d"}) {
    Write(std::string("vault/") + name + ".md", std::string("text of ") + name + " ![[" + name + ".png]]\n");
    Write(std::string("vault/img/") + name + ".png", name);
  }
  std::vector<std::size_t> seen;
  const TPeerReport report =
      TVaultImporter(session_).Import(folder_.path() / "vault", TPageExists::Overwrite,
                                      [&](std::size_t done, std::size_t total, const std::string&) {
                                        EXPECT_EQ(total, 4u);
                                        seen.push_back(done);
                                        return done == 2 ? TIoStep::Cancel : TIoStep::Continue;
                                      });
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(report.Pages, 2u);
  EXPECT_EQ(report.Attachments, 2u);
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(StoredText(Page(name)), std::string("text of ") + name + " ![](" + name + ".png)\n");
    EXPECT_EQ(AttachmentNames(name), std::vector<std::string>{std::string(name) + ".png"});
  }
  EXPECT_EQ(report.Message().rfind("インポートを中止しました。2 件のページを書き込みました。\r\n", 0), 0u)
      << report.Message();
}

// Nothing outside the chosen folder is read: not by "..", not by an absolute path, not through
// a symbolic link to a file or to a folder.
TEST_F(PeerImporterTest, PathsThatLeaveTheFolderAreNotRead) {
  const std::filesystem::path secret = Write("outside/secret.png", "secret");
  Write("outside/Stolen.md", "stolen");
  Write("zim/notebook.zim", "");
  Write("zim/Page.txt",
        "{{./../../outside/secret.png}} {{" + secret.string() + "}} {{./link.png}} [[./dir/Stolen.md]]\n");
  std::filesystem::create_directories(folder_.path() / "zim/Page");
  std::filesystem::create_symlink(secret, folder_.path() / "zim/Page/link.png");
  std::filesystem::create_directory_symlink(folder_.path() / "outside", folder_.path() / "zim/Page/dir");
  std::filesystem::create_directory_symlink(folder_.path() / "outside", folder_.path() / "zim/Linked");
  const TPeerReport report = TZimImporter(session_).Import(folder_.path() / "zim", TPageExists::Overwrite);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Page"});
  EXPECT_EQ(AttachmentNames("Page"), std::vector<std::string>{});
  EXPECT_EQ(report.MissingFiles.size(), 4u);

  Write("vault/Note.md", "![](../outside/secret.png) ![[secret.png]] [x](/" + secret.string() + ")\n");
  std::filesystem::create_directory_symlink(folder_.path() / "outside", folder_.path() / "vault/Linked");
  const TPeerReport vault = TVaultImporter(session_).Import(folder_.path() / "vault", TPageExists::Overwrite);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Page", "Note"}));
  EXPECT_EQ(AttachmentNames("Note"), std::vector<std::string>{});
  EXPECT_EQ(vault.MissingFiles.size(), 3u);
}

TEST_F(PeerImporterTest, FilesOfOneNameFromTwoFoldersGetNamesOfTheirOwn) {
  Write("vault/Note.md", "![](a/pic.png) ![](b/pic.png) ![](a/pic.png)\n");
  Write("vault/a/pic.png", "first");
  Write("vault/b/pic.png", "second");
  TVaultImporter(session_).Import(folder_.path() / "vault", TPageExists::Overwrite);
  EXPECT_EQ(StoredText(Page("Note")), "![](pic.png) ![](<pic (2).png>) ![](pic.png)\n");
  EXPECT_EQ(AttachmentNames("Note"), (std::vector<std::string>{"pic (2).png", "pic.png"}));
  // Imported again, the same files are kept rather than added twice.
  const TPeerReport again = TVaultImporter(session_).Import(folder_.path() / "vault", TPageExists::Overwrite);
  EXPECT_EQ(again.Attachments, 2u);
  EXPECT_EQ(AttachmentNames("Note"), (std::vector<std::string>{"pic (2).png", "pic.png"}));
}

TEST_F(PeerImporterTest, FrontMatterAndHeadersAreReadAsTheFormatsWriteThem) {
  struct Case {
    std::string text, expected;
  };
  const std::vector<Case> vault = {
      {"---\na: 1\n---\nbody\n", "```yaml\na: 1\n```\nbody\n"},
      {"---\r\na: 1\r\n...\r\nbody", "```yaml\na: 1\r\n```\nbody"},
      {"---\ncode: ```x```\n---\n", "````yaml\ncode: ```x```\n````\n"},
      {"---\nnot closed\n", "---\nnot closed\n"},
      {"text\n---\na: 1\n---\n", "text\n---\na: 1\n---\n"},
  };
  for (std::size_t i = 0; i < vault.size(); ++i) Write("vault/" + std::to_string(i) + ".md", vault[i].text);
  TVaultImporter(session_).Import(folder_.path() / "vault", TPageExists::Overwrite);
  for (std::size_t i = 0; i < vault.size(); ++i)
    EXPECT_EQ(StoredText(Page(std::to_string(i))), vault[i].expected) << vault[i].text;

  const std::vector<Case> zim = {
      {"Content-Type: text/x-zim-wiki\nWiki-Format: zim 0.6\n\nbody\n", "body\n"},
      {"Content-Type: text/x-zim-wiki\r\nWiki-Format: zim 0.6\r\n\r\nbody\r\n", "body\r\n"},
      {"Just: text\n", "Just: text\n"},
      {"'''\nnot closed\n", "```\nnot closed\n```\n"},
      {"== five ==\n======= seven =======\n", "##### five\n======= seven =======\n"},
  };
  Write("zim/notebook.zim", "");
  for (std::size_t i = 0; i < zim.size(); ++i) Write("zim/z" + std::to_string(i) + ".txt", zim[i].text);
  TZimImporter(session_).Import(folder_.path() / "zim", TPageExists::Overwrite);
  for (std::size_t i = 0; i < zim.size(); ++i)
    EXPECT_EQ(StoredText(Page("z" + std::to_string(i))), zim[i].expected) << zim[i].text;
}

// The window names the format before importing; each layout that also holds Markdown files must
// not be taken for a vault.
TEST_F(PeerImporterTest, TheFormatIsToldFromWhatTheSourceHolds) {
  const std::filesystem::path data = std::filesystem::path(BRISKO_TEST_DATA_DIR) / "peers";
  Write("vault/Note.md", "text");
  Write("zim/notebook.zim", "[Notebook]\n");
  Write("zim/Home.md", "text");
  Write("doku/data/pages/start.txt", "====== Start ======");
  Write("doku/README.md", "text");
  Write("other/notes.txt", "text");
  Write("file.ctb", "not an SQLite file");
  const struct {
    std::filesystem::path Source;
    TPeerFormat Expected;
  } cases[] = {
      {folder_.path() / "vault", TPeerFormat::Vault},
      {folder_.path() / "zim", TPeerFormat::Zim},
      {folder_.path() / "doku", TPeerFormat::DokuWiki},
      {folder_.path() / "doku" / "data", TPeerFormat::DokuWiki},
      {data / "dokuwiki", TPeerFormat::DokuWiki},
      {data / "joplin", TPeerFormat::Joplin},
      {folder_.path() / "other", TPeerFormat::None},
      {folder_.path() / "file.ctb", TPeerFormat::None},
      {folder_.path() / "missing", TPeerFormat::None},
      {{}, TPeerFormat::None},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectPeerFormat(c.Source), c.Expected) << c.Source;
}

// Code stays as written, and the text after it is converted again: a closing fence line ends
// in its line break, which must not keep the block open.
TEST_F(PeerImporterTest, TextAfterAFencedBlockIsConvertedAgain) {
  Write("vault/.obsidian/app.json", "{}");
  Write("vault/Note.md",
        "```\n[[in code]]\n```\nafter ![[pic.png]]\n~~~~\n![[pic.png]]\n~~~\n~~~~\nend [[Other]]\n");
  Write("vault/Other.md", "x");
  Write("vault/pic.png", "png");
  const TPeerReport report =
      TVaultImporter(session_).Import(folder_.path() / "vault", TPageExists::Overwrite);
  EXPECT_EQ(StoredText(*session_.PageByTitle("Note")),
            "```\n[[in code]]\n```\nafter ![](pic.png)\n~~~~\n![[pic.png]]\n~~~\n~~~~\nend [[Other]]\n");
  EXPECT_EQ(AttachmentNames("Note"), std::vector<std::string>{"pic.png"});
  EXPECT_EQ(report.LinksMade, 1u);
}

}  // namespace
}  // namespace brisko::testing
