#include <sqlite3.h>

#include "TempWiki.h"
#include "storage/DatabaseError.h"
#include "storage/Document.h"

namespace brisko::testing {
namespace {

using DocumentTest = WikiTest;

constexpr const char* kOld = "2000-01-01 00:00:00";

TEST_F(DocumentTest, MakeCreatesOnlyTheThreeTablesAndTheVersion) {
  TStatement select(
      wiki_.Connection(),
      "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
  std::vector<std::string> objects;
  while (select.Step()) objects.push_back(select.ColumnText(0));
  EXPECT_EQ(objects, (std::vector<std::string>{"table contents", "table documents", "table schemata"}));
  EXPECT_EQ(Schema().AppName(), "Brisko");
  EXPECT_EQ(QueryText("SELECT value FROM schemata WHERE key = 'DataVersion'"), "1");
  EXPECT_TRUE(Store().AllOrderBySortOrder().empty());
}

TEST_F(DocumentTest, MakeAgainChangesNothing) {
  AddPage("Home", 10, "text");
  wiki_.Connection().Execute(std::string("UPDATE schemata SET updated_at = '") + kOld + "'");
  wiki_.Make(file_);
  EXPECT_EQ(QueryInt(std::string("SELECT COUNT(*) FROM schemata WHERE updated_at <> '") + kOld + "'"), 0);
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), std::vector<std::string>{"Home"});
}

TEST_F(DocumentTest, SaveStoresFlagsNotationAndTextAndReadsBackTheRow) {
  struct Case {
    bool readOnly, protection;
    int storedReadOnly, storedProtection;
  } cases[] = {{true, false, 1, 0}, {false, true, 0, 1}, {false, false, 0, 0}};
  int n = 0;
  for (const Case& c : cases) {
    TDocument page(wiki_);
    page.SetTitle("Page " + std::to_string(++n));
    page.SetSortOrder(n);
    page.SetNotation(TNotation::Pukiwiki);
    page.SetReadOnly(c.readOnly);
    page.SetDeletionProtection(c.protection);
    page.SetContent("body " + std::to_string(n));
    wiki_.Transaction([&] { page.Save(); });
    ASSERT_GT(page.Id(), 0);
    std::string where = " WHERE id = " + std::to_string(page.Id());
    EXPECT_EQ(QueryInt("SELECT read_only FROM documents" + where), c.storedReadOnly);
    EXPECT_EQ(QueryInt("SELECT deletion_protection FROM documents" + where), c.storedProtection);
    EXPECT_EQ(QueryInt("SELECT notation FROM documents" + where), 2);
    auto stored = Store().FindById(page.Id());
    EXPECT_EQ(stored->Title(), page.Title());
    EXPECT_EQ(stored->ReadOnly(), c.readOnly);
    EXPECT_EQ(stored->DeletionProtection(), c.protection);
    EXPECT_EQ(stored->Content(), "body " + std::to_string(n));
  }
}

TEST_F(DocumentTest, EmptyTextIsStoredAsEmptyString) {
  std::int32_t id = AddPage("Empty", 1, "");
  EXPECT_EQ(QueryText("SELECT typeof(content) FROM contents WHERE id = " + std::to_string(id)), "text");
  EXPECT_EQ(Store().FindById(id)->Content(), "");
}

TEST_F(DocumentTest, DuplicateTitleFailsAndLeavesNoRowBehind) {
  AddPage("Home", 10, "first");
  try {
    AddPage("Home", 20, "second");
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_UNIQUE) << e.what();
  }
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM documents"), 1);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM contents"), 1);
  EXPECT_EQ(QueryText("SELECT content FROM contents"), "first");
}

TEST_F(DocumentTest, TitlesDifferingInCaseAreDistinct) {
  AddPage("Home", 10);
  EXPECT_NO_THROW(AddPage("home", 20));
}

TEST_F(DocumentTest, MissingRowsRaiseRecordNotFound) {
  try {
    Store().FindById(99);
    ADD_FAILURE();
  } catch (const ERecordNotFoundException& e) {
    EXPECT_STREQ(e.what(), "Document not found. [99]");
  }
  std::int32_t id = AddPage("Gone", 10, "");
  auto page = Store().FindById(id);
  wiki_.Connection().Execute("DELETE FROM contents");
  try {
    page->Content();
    ADD_FAILURE();
  } catch (const ERecordNotFoundException& e) {
    EXPECT_EQ(e.what(), "Cannot be found content. [" + std::to_string(id) + "]");
  }
  wiki_.Transaction([&] { Store().DeleteByIdWithContent(id); });
  page->SetTitle("Renamed");
  try {
    wiki_.Transaction([&] { page->Update(); });
    ADD_FAILURE();
  } catch (const ERecordNotFoundException& e) {
    EXPECT_EQ(e.what(), "Document not found. [" + std::to_string(id) + "]");
  }
}

TEST_F(DocumentTest, TextIsLoadedLazilyAndAnUnsavedEditIsNotReplacedByTheStoredText) {
  std::int32_t id = AddPage("Home", 10, "stored");
  auto pages = Store().AllOrderBySortOrder();
  TDocument& page = pages[0];
  EXPECT_EQ(page.Id(), id);
  EXPECT_EQ(page.Content(), "stored");
  page.SetContent("edited");
  EXPECT_TRUE(page.ContentModified());
  EXPECT_EQ(page.Content(), "edited");
  wiki_.Transaction([&] { page.Update(); });
  EXPECT_EQ(Store().FindById(id)->Content(), "edited");
}

TEST_F(DocumentTest, ClearingTextThatWasNeverLoadedReachesTheFile) {
  std::int32_t id = AddPage("Home", 10, "stored");
  auto page = Store().FindById(id);
  page->SetContent("");
  wiki_.Transaction([&] { page->Update(); });
  EXPECT_EQ(Store().FindById(id)->Content(), "");
}

TEST_F(DocumentTest, UpdateWritesOnlyWhatChanged) {
  std::int32_t id = AddPage("Home", 10, "text");
  std::string where = " WHERE id = " + std::to_string(id);
  wiki_.Connection().Execute(std::string("UPDATE documents SET updated_at = '") + kOld + "'");
  wiki_.Connection().Execute(std::string("UPDATE contents SET updated_at = '") + kOld + "'");
  auto page = Store().FindById(id);
  wiki_.Transaction([&] { page->Update(); });
  EXPECT_EQ(QueryText("SELECT updated_at FROM documents" + where), kOld);
  EXPECT_EQ(QueryText("SELECT updated_at FROM contents" + where), kOld);

  page->SetSortOrder(11);
  wiki_.Transaction([&] { page->Update(); });
  EXPECT_NE(QueryText("SELECT updated_at FROM documents" + where), kOld);
  EXPECT_EQ(QueryText("SELECT updated_at FROM contents" + where), kOld);

  page->SetContent("new text");
  wiki_.Transaction([&] { page->Update(); });
  EXPECT_NE(QueryText("SELECT updated_at FROM contents" + where), kOld);
  EXPECT_EQ(QueryText("SELECT content FROM contents" + where), "new text");
}

TEST_F(DocumentTest, SortByTitleUsesCodePointOrder) {
  AddPage("b", 1);
  AddPage("A", 2);
  AddPage("a", 3);
  Store().SortByTitle("ASC");
  auto pages = Store().AllOrderBySortOrder();
  EXPECT_EQ(Titles(pages), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 20, 30}));
  Store().SortByTitle("DESC");
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), (std::vector<std::string>{"b", "a", "A"}));
}

TEST_F(DocumentTest, SortByUpdateTimeFollowsTheTimeTheTextWasWritten) {
  std::int32_t first = AddPage("first", 1, "1");
  AddPage("second", 2, "2");
  AddPage("third", 3, "3");
  wiki_.Connection().Execute("UPDATE contents SET updated_at = '2001-01-0' || id || ' 00:00:00'");
  auto page = Store().FindById(first);
  page->SetContent("written last");
  wiki_.Transaction([&] { page->Update(); });
  Store().SortByUpdatedAt("DESC");
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 20, 30}));
  Store().SortByUpdatedAt("ASC");
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), (std::vector<std::string>{"second", "third", "first"}));
}

TEST_F(DocumentTest, SortOrderOtherThanAscOrDescIsRefused) {
  AddPage("b", 1);
  for (const char* order : {"asc", "", "ASC; DROP TABLE documents", "DESC, id"})
    EXPECT_THROW(Store().SortByTitle(order), std::invalid_argument) << order;
  EXPECT_EQ(SortOrders(), std::vector<int>{1});
}

TEST_F(DocumentTest, FailingSortReportsTheReasonAndTheFileNotTheStatement) {
  AddPage("no text", 1);
  wiki_.Connection().Execute("DELETE FROM contents");
  try {
    Store().SortByUpdatedAt("ASC");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("Cannot sort the pages. ", 0), 0u) << what;
    EXPECT_NE(what.find(wiki_.Connection().Path().string()), std::string::npos) << what;
    EXPECT_EQ(what.find("SQL"), std::string::npos) << what;
    EXPECT_EQ(what.find("WITH ranked"), std::string::npos) << what;
  }
  EXPECT_EQ(SortOrders(), std::vector<int>{1});
}

TEST_F(DocumentTest, SchemaSettingsConvertStoredText) {
  struct Case {
    const char* stored;
    bool expected;  // default of PrintPDFHeaderFooter is true, of nothing here false
  } bools[] = {{"1", true},      {"-1", true},     {"true", true}, {"TRUE", true}, {"0", false},
               {"False", false}, {"fALSE", false}, {"yes", true},  {"", true},     {"12", true}};
  for (const Case& c : bools) {
    Schema().WriteValue("PrintPDFHeaderFooter", c.stored);
    EXPECT_EQ(Schema().PrintPDFHeaderFooter(), c.expected) << c.stored;
  }
  Schema().WriteValue("ExportCopyFolder", "yes");
  EXPECT_TRUE(Schema().ExportCopyFolder());
  Schema().WriteValue("PDFFooterType", "abc");
  EXPECT_EQ(Schema().PDFFooterType(), 1);
  Schema().SetPDFOrientation(1);
  EXPECT_EQ(QueryText("SELECT value FROM schemata WHERE key = 'PDFOrientation'"), "1");
  Schema().SetExportEnablePageLink(false);
  EXPECT_EQ(QueryText("SELECT value FROM schemata WHERE key = 'ExportEnablePageLink'"), "0");
  EXPECT_EQ(Schema().ExtensionMarkdown(), ".txt");
  Schema().WriteValue("DataVersion", "abc");
  EXPECT_THROW(Schema().DataVersion(), EConvertError);
}

TEST_F(DocumentTest, WritingTheStoredValueOrEmptyToAnAbsentKeyWritesNothing) {
  Schema().SetLastOpenPage("Home");
  wiki_.Connection().Execute(std::string("UPDATE schemata SET updated_at = '") + kOld + "'");
  Schema().SetLastOpenPage("Home");
  EXPECT_EQ(QueryText("SELECT updated_at FROM schemata WHERE key = 'LastOpenPage'"), kOld);
  Schema().SetLastOpenPage("Other");
  EXPECT_NE(QueryText("SELECT updated_at FROM schemata WHERE key = 'LastOpenPage'"), kOld);
  Schema().SetPDFHeaderString("");
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM schemata WHERE key = 'PDFHeaderString'"), 0);
}

TEST_F(DocumentTest, ListFindsTitlesExactly) {
  AddPage("Home", 1);
  AddPage("home", 2);
  auto pages = Store().AllOrderBySortOrder();
  EXPECT_TRUE(pages.ContainsTitle("Home"));
  EXPECT_FALSE(pages.ContainsTitle("HOME"));
  EXPECT_FALSE(pages.ContainsTitle("Home "));
  ASSERT_NE(pages.FindByTitle("home"), nullptr);
  EXPECT_EQ(pages.FindByTitle("home")->SortOrder(), 2);
  EXPECT_EQ(pages.FindByTitle("none"), nullptr);
}

}  // namespace
}  // namespace brisko::testing
