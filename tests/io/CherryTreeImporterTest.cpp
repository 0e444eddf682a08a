#include "io/IoTestSupport.h"
#include "io/peers/CherryTreeImporter.h"
#include "io/peers/CherryXml.h"
#include "storage/Connection.h"
#include "util/TextFile.h"
#include "wiki/SessionAttachments.h"

namespace brisko::testing {
namespace {

class CherryTreeImporterTest : public IoTest {
 protected:
  std::filesystem::path Document() {
    const std::filesystem::path path = folder_.path() / "notes.ctb";
    TConnection db;
    db.Open(path, TOpenMode::Create);
    db.Execute(
        ReadFileBytes((std::filesystem::path(BRISKO_TEST_DATA_DIR) / "peers/cherrytree.sql").string()));
    return path;
  }
};

TEST_F(CherryTreeImporterTest, ACancelledImportKeepsEveryPageItWroteWhole) {
  const std::filesystem::path ctb = Document();
  const TPeerReport report = TCherryTreeImporter(session_).Import(
      ctb, TPageExists::Overwrite, [&](std::size_t done, std::size_t total, const std::string&) {
        EXPECT_EQ(total, 5u);
        return done == 2 ? TIoStep::Cancel : TIoStep::Continue;
      });
  EXPECT_TRUE(report.Cancelled);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Plain_notes", "Home"}));
  EXPECT_EQ(report.Pages, 2u);
  EXPECT_EQ(report.Attachments, 1u);
  EXPECT_NE(StoredText(Page("Home")).find("\n\nEnd"), std::string::npos);
  EXPECT_EQ(session_.Attachments().List(session_.IndexOfTitle("Home")).size(), 1u);
}

TEST_F(CherryTreeImporterTest, TheXmlReaderRefusesWhatIsNotWellFormed) {
  const TXmlNode node = ParseXml(
      "<?xml version=\"1.0\"?>\n<!-- c --><node a='1' b=\"&lt;&amp;&#x263A;\"><rich_text>x "
      "&#65;&gt;</rich_text>"
      "<![CDATA[<raw>]]><e/></node>\n");
  EXPECT_EQ(node.Name, "node");
  EXPECT_EQ(*node.Attribute("b"), "<&\u263A");
  EXPECT_EQ(node.AllText(), "x A><raw>");
  ASSERT_EQ(node.Children.size(), 3u);
  EXPECT_EQ(node.Children[2].Name, "e");

  for (const char* bad :
       {"", "text", "<a>", "<a></b>", "<a><b></a></b>", "<a>&nbsp;</a>", "<a>&#0;</a>", "<a>&#xD800;</a>",
        "<a x=1/>", "<a x='<'/>", "<a/><b/>", "<a/>tail", "</a>", "<!DOCTYPE a><a/>", "<a><!-- open</a>"})
    EXPECT_THROW(ParseXml(bad), EXmlError) << bad;
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  EXPECT_THROW(ParseXml(deep), EXmlError);
}

}  // namespace
}  // namespace brisko::testing
