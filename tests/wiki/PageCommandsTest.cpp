#include "storage/TempWiki.h"
#include "wiki/PageCommands.h"

namespace brisko::testing {
namespace {

class PageCommandsTest : public WikiTest {
 protected:
  // Pages "p0", "p1", ... with these sort orders, loaded as the page list.
  TDocumentList Pages(const std::vector<int>& sortOrders) {
    for (std::size_t i = 0; i < sortOrders.size(); ++i)
      AddPage("p" + std::to_string(i), sortOrders[i], "text " + std::to_string(i));
    wiki_.Connection().Execute("UPDATE documents SET updated_at = '2000-01-01 00:00:00'");
    return Store().AllOrderBySortOrder();
  }
  static std::vector<int> ListOrders(const TDocumentList& pages) {
    std::vector<int> orders;
    for (const auto& page : pages) orders.push_back(page->SortOrder());
    return orders;
  }
  std::unique_ptr<TDocument> NewPage(const std::string& title, int sortOrder) {
    auto page = std::make_unique<TDocument>(wiki_);
    page->SetTitle(title);
    page->SetSortOrder(sortOrder);
    return page;
  }
  long long RowsWritten() {
    return QueryInt("SELECT COUNT(*) FROM documents WHERE updated_at <> '2000-01-01 00:00:00'");
  }
};

TEST_F(PageCommandsTest, InsertionPushesFollowingPagesOnlyUpToTheFirstGap) {
  TDocumentList pages = Pages({10, 11, 12, 30});
  int index = TPageCommands::InsertPage(wiki_, pages, 0, NewPage("new", 11));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Titles(pages), (std::vector<std::string>{"p0", "new", "p1", "p2", "p3"}));
  EXPECT_EQ(ListOrders(pages), (std::vector<int>{10, 11, 12, 13, 30}));
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), Titles(pages));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 11, 12, 13, 30}));
  EXPECT_EQ(QueryText("SELECT updated_at FROM documents WHERE title = 'p3'"), "2000-01-01 00:00:00");
  EXPECT_EQ(QueryText("SELECT updated_at FROM documents WHERE title = 'p0'"), "2000-01-01 00:00:00");
  EXPECT_EQ(QueryText("SELECT content FROM contents WHERE id = " + std::to_string(pages[1].Id())), "");
}

TEST_F(PageCommandsTest, FailingPushLeavesNewPageUnsavedAndTheListAsItWas) {
  TDocumentList pages = Pages({10, 11, 12});
  wiki_.Connection().Execute("DELETE FROM documents WHERE title = 'p2'");  // behind the list's back
  EXPECT_THROW(TPageCommands::InsertPage(wiki_, pages, 0, NewPage("new", 11)), ERecordNotFoundException);
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), (std::vector<std::string>{"p0", "p1"}));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 11}));
  EXPECT_EQ(ListOrders(pages), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(pages.size(), 3u);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM contents WHERE content = ''"), 0);
}

TEST_F(PageCommandsTest, ProtectedOrReadOnlyPagesAreNotDeleted) {
  TDocumentList pages = Pages({10, 20});
  pages[0].SetDeletionProtection(true);
  pages[1].SetReadOnly(true);
  wiki_.Transaction([&] {
    pages[0].Update();
    pages[1].Update();
  });
  EXPECT_THROW(TPageCommands::DeletePage(wiki_, pages, 0), EPageNotDeletable);
  EXPECT_THROW(TPageCommands::DeletePage(wiki_, pages, 1), EPageNotDeletable);
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM documents"), 2);
}

TEST_F(PageCommandsTest, DeletionRemovesBothRowsAndNamesThePageToShowNext) {
  TDocumentList pages = Pages({10, 20, 30});
  EXPECT_EQ(TPageCommands::DeletePage(wiki_, pages, 1), 1);  // the next page moves into the index
  EXPECT_EQ(TPageCommands::DeletePage(wiki_, pages, 1), 0);  // the last one: the new last page
  EXPECT_EQ(TPageCommands::DeletePage(wiki_, pages, 0), -1);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM documents"), 0);
  EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM contents"), 0);
}

TEST_F(PageCommandsTest, DraggingGivesTheMovedRangeConsecutiveSortOrders) {
  struct Case {
    int source, target;
    std::vector<std::string> titles;
    std::vector<int> orders;
  } cases[] = {
      {3, 1, {"p0", "p3", "p1", "p2"}, {10, 20, 21, 22}},
      {0, 2, {"p1", "p2", "p0", "p3"}, {10, 11, 12, 40}},
      {1, 2, {"p0", "p2", "p1", "p3"}, {10, 20, 21, 40}},
  };
  for (const Case& c : cases) {
    wiki_.Connection().Execute("DELETE FROM documents; DELETE FROM contents;");
    TDocumentList pages = Pages({10, 20, 30, 40});
    EXPECT_TRUE(TPageCommands::MovePage(wiki_, pages, c.source, c.target));
    EXPECT_EQ(Titles(pages), c.titles);
    EXPECT_EQ(ListOrders(pages), c.orders);
    EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), c.titles);
    EXPECT_EQ(SortOrders(), c.orders);
  }
}

TEST_F(PageCommandsTest, DropOntoItselfOrNowhereChangesNothing) {
  TDocumentList pages = Pages({10, 20, 30});
  EXPECT_FALSE(TPageCommands::MovePage(wiki_, pages, 1, 1));
  EXPECT_FALSE(TPageCommands::MovePage(wiki_, pages, 1, -1));
  EXPECT_FALSE(TPageCommands::MovePage(wiki_, pages, 1, 3));
  EXPECT_EQ(Titles(pages), (std::vector<std::string>{"p0", "p1", "p2"}));
  EXPECT_EQ(RowsWritten(), 0);
}

TEST_F(PageCommandsTest, NotationChangeIsStored) {
  TDocumentList pages = Pages({10});
  EXPECT_FALSE(TPageCommands::SetNotation(wiki_, pages[0], TNotation::Markdown));
  EXPECT_TRUE(TPageCommands::SetNotation(wiki_, pages[0], TNotation::Pukiwiki));
  EXPECT_EQ(Store().FindById(pages[0].Id())->Notation(), TNotation::Pukiwiki);
}

TEST(RandomPageTest, ChoosesAnotherIndex) {
  std::mt19937 generator(7);
  EXPECT_EQ(TPageCommands::RandomOtherIndex(0, -1, generator), std::nullopt);
  EXPECT_EQ(TPageCommands::RandomOtherIndex(1, 0, generator), std::nullopt);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(TPageCommands::RandomOtherIndex(2, 0, generator), 1);
  for (int i = 0; i < 200; ++i) {
    std::optional<int> index = TPageCommands::RandomOtherIndex(5, 3, generator);
    ASSERT_TRUE(index);
    EXPECT_NE(*index, 3);
    EXPECT_GE(*index, 0);
    EXPECT_LT(*index, 5);
  }
}

}  // namespace
}  // namespace brisko::testing
