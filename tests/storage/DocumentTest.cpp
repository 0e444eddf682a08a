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
      TDataBaseCommon::Connection(),
      "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
  std::vector<std::string> objects;
  while (select.Step()) objects.push_back(select.ColumnText(0));
  EXPECT_EQ(objects, (std::vector<std::string>{"table contents", "table documents", "table schemata"}));
  EXPECT_EQ(TDocument::AppName(), "Brisko");
  EXPECT_EQ(QueryText("SELECT value FROM schemata WHERE key = 'DataVersion'"), "1");
  EXPECT_TRUE(TDocument::AllOrderBySortOrder().empty());
}

TEST_F(DocumentTest, MakeAgainChangesNothing) {
  AddPage("Home", 10, "text");
  TDataBaseCommon::Connection().Execute(std::string("UPDATE schemata SET updated_at = '") + kOld + "'");
  TDocument().Make(file_);
  EXPECT_EQ(QueryInt(std::string("SELECT COUNT(*) FROM schemata WHERE updated_at <> '") + kOld + "'"), 0);
  EXPECT_EQ(Titles(TDocument::AllOrderBySortOrder()), std::vector<std::string>{"Home"});
}

TEST_F(DocumentTest, SaveStoresFlagsNotationAndTextAndReadsBackTheRow) {
  struct Case {
    bool readOnly, protection;
    int storedReadOnly, storedProtection;
  } cases[] = {{true, false, 1, 0}, {false, true, 0, 1}, {false, false, 0, 0}};
  int n = 0;
  for (const Case& c : cases) {
    TDocument page;
    page.SetTitle("Page " + std::to_string(++n));
    page.SetSortOrder(n);
    page.SetNotation(TNotation::Pukiwiki);
    page.SetReadOnly(c.readOnly);
    page.SetDeletionProtection(c.protection);
    page.SetContent("body " + std::to_string(n));
    TDataBaseCommon::Transaction([&] { page.Save(); });
    ASSERT_GT(page.Id(), 0);
    std::string where = " WHERE id = " + std::to_string(page.Id());
    EXPECT_EQ(QueryInt("SELECT read_only FROM documents" + where), c.storedReadOnly);
    EXPECT_EQ(QueryInt("SELECT deletion_protection FROM documents" + where), c.storedProtection);
    EXPECT_EQ(QueryInt("SELECT notation FROM documents" + where), 2);
    auto stored = TDocument::FindById(page.Id());
    EXPECT_EQ(stored->Title(), page.Title());
    EXPECT_EQ(stored->ReadOnly(), c.readOnly);
    EXPECT_EQ(stored->DeletionProtection(), c.protection);
    EXPECT_EQ(stored->Content(), "body " + std::to_string(n));
  }
}

TEST_F(DocumentTest, EmptyTextIsStoredAsEmptyString) {
  std::int32_t id = AddPage("Empty", 1, "");
  EXPECT_EQ(QueryText("SELECT typeof(content) FROM contents WHERE id = " + std::to_string(id)), "text");
  EXPECT_EQ(TDocument::FindById(id)->Content(), "");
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
    TDocument::FindById(99);
    ADD_FAILURE();
  } catch (const ERecordNotFoundException& e) {
    EXPECT_STREQ(e.what(), "Document not found. [99]");
  }
  std::int32_t id = AddPage("Gone", 10, "");
  auto page = TDocument::FindById(id);
  TDataBaseCommon::Connection().Execute("DELETE FROM contents");
  try {
    page->Content();
    ADD_FAILURE();
  } catch (const ERecordNotFoundException& e) {
    EXPECT_EQ(e.what(), "Cannot be found content. [" + std::to_string(id) + "]");
  }
  TDataBaseCommon::Transaction([&] { TDocument::DeleteByIdWithContent(id); });
  page->SetTitle("Renamed");
  try {
    TDataBaseCommon::Transaction([&] { page->Update(); });
    ADD_FAILURE();
  } catch (const ERecordNotFoundException& e) {
    EXPECT_EQ(e.what(), "Document not found. [" + std::to_string(id) + "]");
  }
}

TEST_F(DocumentTest, TextIsLoadedLazilyAndAnUnsavedEditIsNotReplacedByTheStoredText) {
  std::int32_t id = AddPage("Home", 10, "stored");
  auto pages = TDocument::AllOrderBySortOrder();
  TDocument& page = pages[0];
  EXPECT_EQ(page.Id(), id);
  EXPECT_EQ(page.Content(), "stored");
  page.SetContent("edited");
  EXPECT_TRUE(page.ContentModified());
  EXPECT_EQ(page.Content(), "edited");
  TDataBaseCommon::Transaction([&] { page.Update(); });
  EXPECT_EQ(TDocument::FindById(id)->Content(), "edited");
}

TEST_F(DocumentTest, ClearingTextThatWasNeverLoadedReachesTheFile) {
  std::int32_t id = AddPage("Home", 10, "stored");
  auto page = TDocument::FindById(id);
  page->SetContent("");
  TDataBaseCommon::Transaction([&] { page->Update(); });
  EXPECT_EQ(TDocument::FindById(id)->Content(), "");
}

TEST_F(DocumentTest, UpdateWritesOnlyWhatChanged) {
  std::int32_t id = AddPage("Home", 10, "text");
  std::string where = " WHERE id = " + std::to_string(id);
  TDataBaseCommon::Connection().Execute(std::string("UPDATE documents SET updated_at = '") + kOld + "'");
  TDataBaseCommon::Connection().Execute(std::string("UPDATE contents SET updated_at = '") + kOld + "'");
  auto page = TDocument::FindById(id);
  TDataBaseCommon::Transaction([&] { page->Update(); });
  EXPECT_EQ(QueryText("SELECT updated_at FROM documents" + where), kOld);
  EXPECT_EQ(QueryText("SELECT updated_at FROM contents" + where), kOld);

  page->SetSortOrder(11);
  TDataBaseCommon::Transaction([&] { page->Update(); });
  EXPECT_NE(QueryText("SELECT updated_at FROM documents" + where), kOld);
  EXPECT_EQ(QueryText("SELECT updated_at FROM contents" + where), kOld);

  page->SetContent("new text");
  TDataBaseCommon::Transaction([&] { page->Update(); });
  EXPECT_NE(QueryText("SELECT updated_at FROM contents" + where), kOld);
  EXPECT_EQ(QueryText("SELECT content FROM contents" + where), "new text");
}

TEST_F(DocumentTest, SortByTitleUsesCodePointOrder) {
  AddPage("b", 1);
  AddPage("A", 2);
  AddPage("a", 3);
  TDocument::SortByTitle("ASC");
  auto pages = TDocument::AllOrderBySortOrder();
  EXPECT_EQ(Titles(pages), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 20, 30}));
  TDocument::SortByTitle("DESC");
  EXPECT_EQ(Titles(TDocument::AllOrderBySortOrder()), (std::vector<std::string>{"b", "a", "A"}));
}

TEST_F(DocumentTest, SortByUpdateTimeFollowsTheTimeTheTextWasWritten) {
  std::int32_t first = AddPage("first", 1, "1");
  AddPage("second", 2, "2");
  AddPage("third", 3, "3");
  TDataBaseCommon::Connection().Execute("UPDATE contents SET updated_at = '2001-01-0' || id || ' 00:00:00'");
  auto page = TDocument::FindById(first);
  page->SetContent("written last");
  TDataBaseCommon::Transaction([&] { page->Update(); });
  TDocument::SortByUpdatedAt("DESC");
  EXPECT_EQ(Titles(TDocument::AllOrderBySortOrder()), (std::vector<std::string>{"first", "third", "second"}));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 20, 30}));
  TDocument::SortByUpdatedAt("ASC");
  EXPECT_EQ(Titles(TDocument::AllOrderBySortOrder()), (std::vector<std::string>{"second", "third", "first"}));
}

TEST_F(DocumentTest, SortOrderOtherThanAscOrDescIsRefused) {
  AddPage("b", 1);
  for (const char* order : {"asc", "", "ASC; DROP TABLE documents", "DESC, id"})
    EXPECT_THROW(TDocument::SortByTitle(order), std::invalid_argument) << order;
  EXPECT_EQ(SortOrders(), std::vector<int>{1});
}

TEST_F(DocumentTest, FailingSortReportsTheReasonAndTheFileNotTheStatement) {
  AddPage("no text", 1);
  TDataBaseCommon::Connection().Execute("DELETE FROM contents");
  try {
    TDocument::SortByUpdatedAt("ASC");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("Cannot sort the pages. ", 0), 0u) << what;
    EXPECT_NE(what.find(TDataBaseCommon::Connection().Path().string()), std::string::npos) << what;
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
    TDocument::WriteSchemaValue("PrintPDFHeaderFooter", c.stored);
    EXPECT_EQ(TDocument::PrintPDFHeaderFooter(), c.expected) << c.stored;
  }
  TDocument::WriteSchemaValue("ExportCopyFolder", "yes");
  EXPECT_TRUE(TDocument::ExportCopyFolder());
  TDocument::WriteSchemaValue("PDFFooterType", "abc");
  EXPECT_EQ(TDocument::PDFFooterType(), 1);
  TDocument::SetPDFOrientation(1);
  EXPECT_EQ(QueryText("SELECT value FROM schemata WHERE key = 'PDFOrientation'"), "1");
  TDocument::SetExportEnablePageLink(false);
  EXPECT_EQ(QueryText("SELECT value FROM schemata WHERE key = 'ExportEnablePageLink'"), "0");
  EXPECT_EQ(TDocument::ExtensionMarkdown(), ".txt");
  TDocument::WriteSchemaValue("DataVersion", "abc");
  EXPECT_THROW(TDocument::DataVersion(), EConvertError);
}

TEST_F(DocumentTest, WritingTheStoredValueOrEmptyToAnAbsentKeyWritesNothing) {
  TDocument::SetLastOpenPage("Home");
  TDataBaseCommon::Connection().Execute(std::string("UPDATE schemata SET updated_at = '") + kOld + "'");
  TDocument::SetLastOpenPage("Home");
  EXPECT_EQ(QueryText("SELECT updated_at FROM schemata WHERE key = 'LastOpenPage'"), kOld);
  TDocument::SetLastOpenPage("Other");
  EXPECT_NE(QueryText("SELECT updated_at FROM schemata WHERE key = 'LastOpenPage'"), kOld);
  TDocument::SetPDFHeaderString("");
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM schemata WHERE key = 'PDFHeaderString'"), 0);
}

TEST_F(DocumentTest, ListFindsTitlesExactly) {
  AddPage("Home", 1);
  AddPage("home", 2);
  auto pages = TDocument::AllOrderBySortOrder();
  EXPECT_TRUE(pages.ContainsTitle("Home"));
  EXPECT_FALSE(pages.ContainsTitle("HOME"));
  EXPECT_FALSE(pages.ContainsTitle("Home "));
  ASSERT_NE(pages.FindByTitle("home"), nullptr);
  EXPECT_EQ(pages.FindByTitle("home")->SortOrder(), 2);
  EXPECT_EQ(pages.FindByTitle("none"), nullptr);
}

}  // namespace
}  // namespace brisko::testing
