#include <sqlite3.h>

#include "storage/TempWiki.h"
#include "wiki/PageCommands.h"

namespace brisko::testing {
namespace {

constexpr const char* kUntouched = "2000-01-01 00:00:00";

// The statements and the page-by-page push that insertion and sorting used before they wrote only
// what moves: the reference the new writes are compared with.
constexpr const char* kReferenceSortByTitle =
    "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (ORDER BY title %s) * 10 AS rn FROM documents) UPDATE "
    "documents SET sort_order = (SELECT rn FROM ranked WHERE ranked.id = documents.id)";
constexpr const char* kReferenceSortByUpdatedAt =
    "WITH ranked AS (SELECT id, ROW_NUMBER() OVER (ORDER BY updated_at %s) * 10 AS rn FROM contents) UPDATE "
    "documents SET sort_order = (SELECT rn FROM ranked WHERE ranked.id = documents.id)";

void ReferenceInsert(TWikiFile& file, TDocumentList& pages, int selectedIndex,
                     std::unique_ptr<TDocument> page) {
  const std::size_t first = static_cast<std::size_t>(std::max(selectedIndex + 1, 0));
  file.Transaction([&] {
    page->Save();
    std::int32_t counter = page->SortOrder();
    for (std::size_t i = first; i < pages.size(); ++i) {
      ++counter;
      TDocument& next = pages[i];
      if (next.SortOrder() >= counter) break;
      next.SetSortOrder(counter);
      next.Update();
    }
  });
  pages.Insert(first, std::move(page));
}

void ReferenceSort(TWikiFile& file, const char* statement, const std::string& order) {
  std::string sql = statement;
  sql.replace(sql.find("%s"), 2, order);
  file.Connection().Execute(sql);
}

// Every row as "id:sort_order" with a mark for a row whose record was written.
std::vector<std::string> Rows(TWikiFile& file) {
  std::vector<std::string> rows;
  TStatement select(file.Connection(),
                    "SELECT id, sort_order, updated_at <> '2000-01-01 00:00:00' FROM documents ORDER BY id");
  while (select.Step())
    rows.push_back(std::to_string(select.ColumnInt(0)) + ":" + std::to_string(select.ColumnInt(1)) +
                   (select.ColumnInt(2) ? " written" : ""));
  return rows;
}

std::vector<std::int32_t> ListIds(const TDocumentList& pages) {
  std::vector<std::int32_t> ids;
  for (const auto& page : pages) ids.push_back(page->Id());
  return ids;
}

class PageOrderTest : public WikiTest {
 protected:
  // A few hundred pages with sort orders that repeat and leave short gaps, and texts written at a
  // handful of times, so that sorting by time meets equal keys; then a copy for the reference.
  void MakeWikis(std::mt19937& random) {
    std::uniform_int_distribution<int> sortOrder(0, 450);
    wiki_.Transaction([&] {
      for (int i = 0; i < 300; ++i) {
        TDocument page(wiki_);
        page.SetTitle((i % 3 ? "Page " : "page ") + std::to_string((i * 7919) % 300));
        page.SetSortOrder(sortOrder(random));
        page.SetNotation(TNotation::Markdown);
        page.SetContent("text " + std::to_string(i));
        page.Save();
      }
    });
    wiki_.Connection().Execute(std::string("UPDATE documents SET updated_at = '") + kUntouched + "'");
    wiki_.Connection().Execute(
        "UPDATE contents SET updated_at = '2001-01-0' || (1 + (id * 37) % 5) || ' 00:00:00'");
    wiki_.Close();
    reference_path_ = folder_.path() / "reference.wiki";
    std::filesystem::copy_file(file_, reference_path_);
    wiki_.Open(file_);
    reference_.Open(reference_path_);
  }
  void TearDown() override {
    reference_.Close();
    WikiTest::TearDown();
  }
  std::filesystem::path reference_path_;
  TWikiFile reference_;
};

TEST_F(PageOrderTest, InsertDeleteAndSortStoreWhatThePageByPageWritesStored) {
  std::mt19937 random(424242);
  MakeWikis(random);
  TDocumentList pages = TPageStore(wiki_).AllOrderBySortOrder();
  TDocumentList referencePages = TPageStore(reference_).AllOrderBySortOrder();
  ASSERT_EQ(ListIds(pages), ListIds(referencePages));
  // A few favourite places, so that insertions pile up and push their neighbours.
  const int places[] = {-1, 0, 5, 120, 298};
  const char* const orders[] = {"ASC", "DESC"};
  int inserted = 0;
  for (int step = 0; step < 200; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    const int count = static_cast<int>(pages.size());
    if (kind < 6) {
      int after = places[std::uniform_int_distribution<int>(0, 4)(random)];
      if (kind == 5) after = std::uniform_int_distribution<int>(-1, count - 1)(random);
      after = std::min(after, count - 1);
      const std::string title = "new " + std::to_string(inserted++);
      const std::int32_t sortOrder = TPageCommands::SortOrderAfter(pages, after);
      auto page = std::make_unique<TDocument>(wiki_);
      page->SetTitle(title);
      page->SetSortOrder(sortOrder);
      auto referencePage = std::make_unique<TDocument>(reference_);
      referencePage->SetTitle(title);
      referencePage->SetSortOrder(sortOrder);
      TPageCommands::InsertPage(wiki_, pages, after, std::move(page));
      ReferenceInsert(reference_, referencePages, after, std::move(referencePage));
      // Both texts get one time of their own, so that the two copies sort alike whether or not
      // the clock passed a second between the two saves.
      for (TWikiFile* file : {&wiki_, &reference_})
        file->Connection().Execute(
            "UPDATE contents SET updated_at = '2001-01-0" + std::to_string(1 + inserted % 6) +
            " 00:00:00' WHERE id = (SELECT id FROM documents WHERE title = '" + title + "')");
    } else if (kind < 8) {
      const int index = std::uniform_int_distribution<int>(0, count - 1)(random);
      TPageCommands::DeletePage(wiki_, pages, index);
      TPageCommands::DeletePage(reference_, referencePages, index);
    } else {
      const std::string order = orders[std::uniform_int_distribution<int>(0, 1)(random)];
      const TSortOrders orders =
          kind == 8 ? TPageStore(wiki_).SortByTitle(order) : TPageStore(wiki_).SortByUpdatedAt(order);
      ReferenceSort(reference_, kind == 8 ? kReferenceSortByTitle : kReferenceSortByUpdatedAt, order);
      ASSERT_TRUE(TPageCommands::PutInOrder(pages, orders));
      referencePages = TPageStore(reference_).AllOrderBySortOrder();
    }
    ASSERT_EQ(Rows(wiki_), Rows(reference_));
    ASSERT_EQ(ListIds(pages), ListIds(referencePages));
    ASSERT_EQ(ListIds(pages), ListIds(TPageStore(wiki_).AllOrderBySortOrder()));
  }
}

TEST_F(PageOrderTest, ListPutInOrderOnlyWhenItHoldsTheSortedPages) {
  AddPage("b", 1);
  AddPage("a", 2);
  TDocumentList pages = Store().AllOrderBySortOrder();
  const TSortOrders orders = Store().SortByTitle("ASC");
  TDocumentList stale = Store().AllOrderBySortOrder();
  stale.Delete(1);
  EXPECT_FALSE(TPageCommands::PutInOrder(stale, orders));
  EXPECT_EQ(Titles(stale), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(TPageCommands::PutInOrder(pages, {orders[0], orders[0]}));
  EXPECT_EQ(Titles(pages), (std::vector<std::string>{"b", "a"}));
  ASSERT_TRUE(TPageCommands::PutInOrder(pages, orders));
  EXPECT_EQ(Titles(pages), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(pages[1].SortOrder(), 20);
}

TEST_F(PageOrderTest, PagesWithNegativeIdsAreSortedToo) {
  wiki_.Connection().Execute(
      "INSERT INTO documents(id, title, sort_order, notation) VALUES(-7, 'b', 1, 0), (3, 'c', 2, 0), "
      "(-2147483648, 'a', 3, 0);"
      "INSERT INTO contents(id, content) VALUES(-7, ''), (3, ''), (-2147483648, '');");
  Store().SortByTitle("DESC");
  EXPECT_EQ(Titles(Store().AllOrderBySortOrder()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 20, 30}));
}

TEST_F(PageOrderTest, ASortWritesOnlyThePagesWhosePlaceChanges) {
  for (const auto& [title, sortOrder] :
       std::vector<std::pair<std::string, int>>{{"c", 30}, {"a", 10}, {"b", 5}})
    AddPage(title, sortOrder);
  const auto written = [&] { return sqlite3_total_changes(wiki_.Connection().Handle()); };
  const int before = written();
  Store().SortByTitle("ASC");
  EXPECT_EQ(written() - before, 1);  // only "b" moves, from 5 to 20
  EXPECT_EQ(SortOrders(), (std::vector<int>{10, 20, 30}));
  Store().SortByTitle("ASC");
  EXPECT_EQ(written() - before, 1);
}

}  // namespace
}  // namespace brisko::testing
