#include "storage/PageHistory.h"

#include <sqlite3.h>

#include <algorithm>

#include "storage/TempWiki.h"

namespace brisko::testing {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

class PageHistoryTest : public WikiTest {
 protected:
  void SetText(std::int32_t id, const std::string& text) {
    auto page = Store().FindById(id);
    page->SetContent(text);
    wiki_.Transaction([&] { page->Update(); });
  }
  // A page long enough that its versions are kept as differences.
  static std::string Page(const std::string& top, const std::string& middle, const std::string& bottom,
                          const char* end = "\n") {
    std::string text = top;
    for (int i = 0; i < 40; ++i)
      text += (i == 20 ? middle : "line " + std::to_string(i) + " of a long page") + end;
    return text + bottom;
  }
  long long Deltas(std::int32_t id) {
    return QueryInt("SELECT count(*) FROM page_history WHERE typeof(content) = 'blob' AND page_id = " +
                    std::to_string(id));
  }
  std::vector<std::string> Texts(std::int32_t id) {
    std::vector<std::string> texts;
    for (const TPageVersion& version : History().Versions(id))
      texts.push_back(*History().VersionText(version.Id));
    return texts;
  }
};

TEST_F(PageHistoryTest, EverySaveThatChangesTheTextKeepsThePreviousText) {
  const std::int32_t id = AddPage("Page", 10, "first");
  // A new wiki and a first page hold only the page tables.
  EXPECT_EQ(QueryInt("SELECT count(*) FROM sqlite_master WHERE name = 'page_history'"), 0);
  SetText(id, "second");
  SetText(id, "second");  // unchanged: nothing kept
  SetText(id, "third");
  EXPECT_EQ(Texts(id), (std::vector<std::string>{"first", "second"}));
  const auto versions = History().Versions(id);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].Title, "Page");
  EXPECT_EQ(versions[0].Size, 5);
  EXPECT_EQ(versions[0].Kind, TVersionKind::Replaced);
  EXPECT_EQ(versions[0].SavedAt.size(), 19u);
  EXPECT_LT(versions[0].Id, versions[1].Id);
  // The format stays the same for every other reader.
  EXPECT_EQ(Schema().DataVersion(), 1);
}

TEST_F(PageHistoryTest, AFailedSaveKeepsNoVersion) {
  const std::int32_t id = AddPage("Page", 10, "kept");
  auto page = Store().FindById(id);
  page->SetContent("lost");
  EXPECT_THROW(wiki_.Transaction([&] {
    page->Update();
    throw std::runtime_error("fails after the write");
  }),
               std::runtime_error);
  EXPECT_TRUE(Texts(id).empty());
  EXPECT_EQ(QueryText("SELECT content FROM contents"), "kept");
}

TEST_F(PageHistoryTest, ADeletedPageKeepsItsLastTextAndIsListed) {
  const std::int32_t gone = AddPage("Gone", 10, "old");
  const std::int32_t stays = AddPage("Stays", 20, "x");
  SetText(gone, "last words");
  wiki_.Transaction([&] { Store().DeleteByIdWithContent(gone); });
  EXPECT_EQ(Texts(gone), (std::vector<std::string>{"old", "last words"}));
  const auto deleted = History().DeletedPages();
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].PageId, gone);
  EXPECT_EQ(deleted[0].Title, "Gone");
  EXPECT_EQ(deleted[0].Notation, TNotation::Markdown);
  EXPECT_EQ(*History().VersionText(deleted[0].VersionId), "last words");
  // Given to a page made again, the versions leave the list of deleted pages.
  History().MoveVersions(gone, stays);
  EXPECT_TRUE(History().DeletedPages().empty());
  EXPECT_EQ(Texts(stays), (std::vector<std::string>{"old", "last words"}));
}

// Versions of one page: id, age in hours, size.
struct ThinCase {
  const char* rule;
  std::vector<std::tuple<int, double, int>> versions;
  std::int64_t currentSize;
  std::vector<std::int64_t> removed;
};

TEST(PageHistoryThinningTest, Rule) {
  const std::int64_t now = 1'800'000'000 / kDay * kDay + 12 * kHour;  // noon UTC
  const ThinCase cases[] = {
      {"all of the last day stay", {{1, 0.1, 10}, {2, 0.2, 10}, {3, 23.9, 10}}, 10, {}},
      {"one per hour from a day to a week: the newest of the hour",
       {{1, 30.1, 10}, {2, 30.5, 10}, {3, 30.9, 10}, {4, 31.5, 10}},
       10,
       {2, 3}},
      {"one per day after a week", {{1, 24 * 8 + 1, 10}, {2, 24 * 8 + 2, 10}, {3, 24 * 9 + 1, 10}}, 10, {2}},
      {"the size budget drops the oldest first",
       {{1, 1, 40'000}, {2, 2, 40'000}, {3, 3, 40'000}},
       1'000,  // budget: 64 KiB
       {2, 3}},
      {"the newest stays even when larger than the budget", {{1, 1, 200'000}, {2, 2, 10}}, 10, {2}},
      {"the budget grows with the page", {{1, 1, 40'000}, {2, 2, 40'000}, {3, 3, 40'000}}, 10'000, {}},
  };
  for (const ThinCase& c : cases) {
    SCOPED_TRACE(c.rule);
    std::vector<TThinningEntry> entries;
    for (const auto& [id, hours, size] : c.versions)
      entries.push_back({id, now - static_cast<std::int64_t>(hours * kHour), size});
    auto removed = TPageHistory::ThinOut(entries, now, c.currentSize);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, c.removed);
  }
}

TEST_F(PageHistoryTest, SavesThinTheStoredVersions) {
  const std::int32_t id = AddPage("Page", 10, "v0");
  SetText(id, "v1");
  SetText(id, "v2");
  // Two old versions from the same day long ago: one of them goes with the next save.
  wiki_.Connection().Execute(
      "UPDATE page_history SET saved_at = '2020-01-01 10:00:00' WHERE id = 1;"
      "UPDATE page_history SET saved_at = '2020-01-01 11:00:00' WHERE id = 2;");
  SetText(id, "v3");
  EXPECT_EQ(Texts(id), (std::vector<std::string>{"v1", "v2"}));
}

TEST_F(PageHistoryTest, ATextChangedByAReaderOfThePageTablesIsKeptAtTheNextSave) {
  const std::int32_t id = AddPage("Page", 10, "mine");
  wiki_.Connection().Close();
  // Another program that knows only the three tables, through the sqlite3 command.
  const std::string command = "sqlite3 '" + file_.string() +
                              "' \"UPDATE contents SET content = 'theirs', updated_at = CURRENT_TIMESTAMP; "
                              "INSERT INTO documents(title, sort_order, notation) VALUES('New', 20, 1); "
                              "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), 'added');\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  wiki_.Connection().Open(file_, TOpenMode::Existing);
  SetText(id, "mine again");
  EXPECT_EQ(Texts(id), (std::vector<std::string>{"theirs"}));
  const std::int32_t added =
      static_cast<std::int32_t>(QueryInt("SELECT id FROM documents WHERE title = 'New'"));
  SetText(added, "changed");
  EXPECT_EQ(Texts(added), (std::vector<std::string>{"added"}));
  EXPECT_EQ(QueryText("PRAGMA integrity_check"), "ok");
}

TEST_F(PageHistoryTest, OlderVersionsAreKeptAsDifferencesAndReadBackThroughTheChain) {
  const std::vector<std::string> texts = {
      Page("", "", ""),
      Page("new start\n", "", ""),
      Page("new start\n", "middle edit", ""),
      Page("new start\n", "middle edit", "an end without a newline"),
      Page("", "middle edit", "an end without a newline"),
      Page("", "", "", "\r\n"),
      Page("", "crlf middle", "", "\r\n"),
      "",
      Page("", "", ""),
  };
  const std::int32_t id = AddPage("Page", 10, texts[0]);
  for (std::size_t i = 1; i < texts.size(); ++i) SetText(id, texts[i]);
  EXPECT_EQ(Texts(id), std::vector<std::string>(texts.begin(), texts.end() - 1));
  // Small differences but for the newest, the one before the empty text and the last LF one before
  // the CRLF ones: their differences would be as large as the texts.
  EXPECT_EQ(Deltas(id), 5);
  EXPECT_LT(QueryInt("SELECT sum(length(content)) FROM page_history WHERE typeof(content) = 'blob'"), 2000);
  EXPECT_EQ(QueryText("SELECT typeof(content) FROM page_history ORDER BY id DESC LIMIT 1"), "text");
  // The listing reports each version's full size, not what it takes in the file.
  EXPECT_EQ(History().Versions(id)[1].Size, static_cast<std::int64_t>(texts[1].size()));
}

TEST_F(PageHistoryTest, AFullTextIsKeptAtLeastEveryChainLength) {
  const std::int32_t id = AddPage("Page", 10, Page("", "0", ""));
  const int saves = 2 * TPageHistory::kChainLength + 3;
  for (int i = 1; i <= saves; ++i) SetText(id, Page("", std::to_string(i), ""));
  std::int64_t run = 0, longest = 0;
  TStatement select(wiki_.Connection(),
                    "SELECT typeof(content) = 'blob' FROM page_history WHERE page_id = :Id ORDER BY id");
  select.Bind("Id", id);
  while (select.Step()) {
    run = select.ColumnInt(0) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_EQ(longest, TPageHistory::kChainLength);
  EXPECT_EQ(*History().VersionText(History().Versions(id).front().Id), Page("", "0", ""));
}

TEST_F(PageHistoryTest, ATextChangedOutsideBetweenSavesIsKeptAsItWas) {
  const std::int32_t id = AddPage("Page", 10, Page("", "mine 1", ""));
  SetText(id, Page("", "mine 2", ""));
  // A writer of the page tables only: the history does not hear of it.
  TStatement(wiki_.Connection(), "UPDATE contents SET content = :Text WHERE id = :Id")
      .Bind("Text", Page("theirs\n", "mine 2", ""))
      .Bind("Id", id)
      .Execute();
  SetText(id, Page("", "mine 3", ""));
  TStatement(wiki_.Connection(), "UPDATE contents SET content = 'short' WHERE id = :Id")
      .Bind("Id", id)
      .Execute();
  SetText(id, Page("", "mine 4", ""));
  // "mine 3" was replaced outside, where no version is kept.
  EXPECT_EQ(Texts(id),
            (std::vector<std::string>{Page("", "mine 1", ""), Page("theirs\n", "mine 2", ""), "short"}));
}

TEST_F(PageHistoryTest, FullTextsOfEarlierBuildsReadAndJoinTheChain) {
  const std::int32_t id = AddPage("Page", 10, Page("", "now", ""));
  SetText(id, Page("", "now 2", ""));  // makes the table
  wiki_.Connection().Execute("DELETE FROM page_history");
  // Rows as earlier builds wrote them: every one a full text.
  for (const char* middle : {"old 1", "old 2"})
    TStatement(wiki_.Connection(),
               "INSERT INTO page_history (page_id, title, notation, content, size, saved_at) VALUES (:Id, "
               "'Page', 1, :Text, :Size, CURRENT_TIMESTAMP)")
        .Bind("Id", id)
        .Bind("Text", Page("", middle, ""))
        .Bind("Size", static_cast<std::int64_t>(Page("", middle, "").size()))
        .Execute();
  SetText(id, Page("", "now 3", ""));
  EXPECT_EQ(Texts(id),
            (std::vector<std::string>{Page("", "old 1", ""), Page("", "old 2", ""), Page("", "now 2", "")}));
  EXPECT_EQ(Deltas(id), 1);
}

TEST_F(PageHistoryTest, ThinningOutAVersionOthersRestOnKeepsThemReadable) {
  const std::int32_t id = AddPage("Page", 10, Page("", "v0", ""));
  for (const char* middle : {"v1", "v2", "v3"}) SetText(id, Page("", middle, ""));
  ASSERT_EQ(Deltas(id), 3);
  // v1 and v2 fall on one day long ago: v1 goes, and v0, a difference to v1, is rewritten.
  wiki_.Connection().Execute(
      "UPDATE page_history SET saved_at = '2020-01-01 10:00:00' WHERE id = 1;"
      "UPDATE page_history SET saved_at = '2020-01-02 10:00:00' WHERE id = 2;"
      "UPDATE page_history SET saved_at = '2020-01-02 11:00:00' WHERE id = 3;");
  SetText(id, Page("", "v4", ""));
  EXPECT_EQ(Texts(id),
            (std::vector<std::string>{Page("", "v0", ""), Page("", "v2", ""), Page("", "v3", "")}));
  EXPECT_EQ(Deltas(id), 3);
  EXPECT_EQ(QueryText("PRAGMA integrity_check"), "ok");
}

TEST_F(PageHistoryTest, AVersionWhoseBaseChangedIsRefusedNotRebuiltWrongly) {
  const std::int32_t id = AddPage("Page", 10, Page("", "v0", ""));
  SetText(id, Page("", "v1", ""));
  SetText(id, Page("", "v2", ""));
  wiki_.Connection().Execute("UPDATE page_history SET content = content || 'x' WHERE id = 2");
  EXPECT_THROW(History().VersionText(1), std::runtime_error);
  wiki_.Connection().Execute("DELETE FROM page_history WHERE id = 2");
  EXPECT_THROW(History().VersionText(1), std::runtime_error);
  // Saving goes on all the same.
  SetText(id, Page("", "v3", ""));
  EXPECT_EQ(QueryText("SELECT content FROM contents"), Page("", "v3", ""));
}

}  // namespace
}  // namespace brisko::testing
