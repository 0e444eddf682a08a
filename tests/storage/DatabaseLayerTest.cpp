#include <sqlite3.h>

#include "TempWiki.h"
#include "storage/DatabaseError.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"

namespace brisko::testing {
namespace {

using DatabaseLayerTest = WikiTest;

TEST_F(DatabaseLayerTest, ParameterAndColumnNamesIgnoreLetterCase) {
  std::int32_t id = AddPage("Home", 10);
  for (const char* name : {"id", "Id", ":ID", ":iD"}) {
    TStatement select(wiki_.Connection(), "SELECT title AS Title FROM documents WHERE id = :id;");
    select.Bind(name, id);
    ASSERT_TRUE(select.Step()) << name;
    EXPECT_EQ(select.ColumnText("TITLE"), "Home");
  }
}

TEST_F(DatabaseLayerTest, UnknownParameterIsAnError) {
  TStatement select(wiki_.Connection(), "SELECT 1 WHERE 1 = :One;");
  EXPECT_THROW(select.Bind("Two", 1), EDatabaseError);
}

TEST_F(DatabaseLayerTest, TransactionRollsBackEveryStatementAndRethrows) {
  EXPECT_THROW(wiki_.Transaction([&] {
    TDocument page(wiki_);
    page.SetTitle("Half");
    page.SetContent("text");
    page.Save();
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM documents"), 0);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM contents"), 0);
  EXPECT_FALSE(wiki_.Connection().InTransaction());
}

TEST_F(DatabaseLayerTest, NestedTransactionRollsBackOnlyItsOwnWork) {
  wiki_.Transaction([&] {
    AddPage("Outer", 10);
    EXPECT_THROW(wiki_.Transaction([&] {
      AddPage("Inner", 20);
      throw std::runtime_error("inner");
    }),
                 std::runtime_error);
  });
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), std::vector<std::string>{"Outer"});
}

TEST_F(DatabaseLayerTest, WriteLockOfAnotherConnectionFailsQuicklyWithClearMessage) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    AddPage("Blocked", 10);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.primaryCode(), SQLITE_BUSY);
    EXPECT_NE(std::string(e.what()).find("locked by another process"), std::string::npos) << e.what();
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM documents"), 0);
}

}  // namespace
}  // namespace brisko::testing
