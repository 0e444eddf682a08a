/*
 * Exercises a wiki session end to end against real files on disk: opening and refusing, creating,
 * saving, editing the page list, searching, sorting and leaving. A typical test builds a closed
 * wiki with the fixture, opens it in a session, runs commands and then compares three views of the
 * result: the session's own list, link map and current index, the log of an attached observer, and
 * the rows read back through a separate connection. The observer is attached after the first open,
 * so its log holds only the changes under test. Many expected numbers follow from the fixture's
 * sort orders of 10, 20, 30.
 */
#include <sqlite3.h>

#include "storage/TempWiki.h"
#include "storage/WikiFile.h"
#include "wiki/PageCommands.h"
#include "wiki/PageLink.h"
#include "wiki/WikiOpenMessage.h"
#include "wiki/WikiSession.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

// Edits a file through plain SQLite, past the wiki classes, to produce states they would not write
// themselves. sqlite3_open creates a file that does not exist yet, which the "sqlite" case below
// relies on. The function returns void because ASSERT macros need that, and a failed one ends only
// this helper, not the calling test.
void RunSql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Records what the session reports, one word per change.
class TRecorder : public TWikiSessionObserver {
 public:
  void PagesReset() override { Log.push_back("reset"); }
  void PageInserted(int index) override { Log.push_back("insert " + std::to_string(index)); }
  void PageRemoved(int index) override { Log.push_back("remove " + std::to_string(index)); }
  void PageChanged(int index) override { Log.push_back("change " + std::to_string(index)); }
  void PageMoved(int from, int to) override {
    Log.push_back("move " + std::to_string(from) + " " + std::to_string(to));
  }
  // Entries stay in call order, so comparing the whole vector checks sequence and count as well as
  // content, and an unexpected extra notification fails the test.
  std::vector<std::string> Log;
};

class WikiSessionTest : public ::testing::Test {
 protected:
  // A closed wiki file with pages "A", "B", ... (sort orders 10, 20, ...) and their texts.
  fs::path MakeWiki(const std::string& name, const std::vector<std::string>& texts,
                    const std::string& lastPage = {}) {
    const fs::path path = folder_.path() / name;
    TWikiFile wiki;
    wiki.Make(path);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      TDocument page(wiki);
      // Titles are single letters counted up from 'A', so index 2 gives "C". More than 26 texts
      // would run past 'Z'.
      page.SetTitle(std::string(1, static_cast<char>('A' + i)));
      // The gaps of ten leave room for a new page between two others: a page created after "A"
      // gets 11 and still sorts before "B" at 20.
      page.SetSortOrder(static_cast<int>(i + 1) * 10);
      page.SetNotation(TNotation::Markdown);
      page.SetContent(texts[i]);
      page.Save();
    }
    // Without a last page the setting is not written at all, so the session has to choose a page
    // by itself and starts at index 0.
    if (!lastPage.empty()) TSchemaSettings(wiki).SetLastOpenPage(lastPage);
    return path;
  }

  static std::vector<std::string> Titles(const TWikiSession& session) {
    std::vector<std::string> titles;
    for (const auto& page : session.Pages()) titles.push_back(page->Title());
    return titles;
  }
  // Checks on the way that each link in the map is the encoded form of its title. The titles come
  // back in the map's order, which is by byte value: capitals sort before small letters, so "a"
  // follows "New".
  static std::vector<std::string> LinkedTitles(const TWikiSession& session) {
    std::vector<std::string> titles;
    for (const auto& [title, link] : session.LinkMap()) {
      EXPECT_EQ(link, TPageLink::Encode(title));
      titles.push_back(title);
    }
    return titles;
  }
  static std::string Stored(const fs::path& wiki, const std::string& sql) {
    TConnection connection;
    connection.Open(wiki, TOpenMode::Existing);
    TStatement select(connection, sql);
    return select.Step() ? select.ColumnText(0) : "<none>";
  }

  TempFolder folder_;
};

TEST_F(WikiSessionTest, FileOnlyOpenReadsPagesByTitleWithoutTheList) {
  const fs::path path = MakeWiki("lazy.wiki", {"first", "second"}, "B");
  TWikiSession session;
  session.Open(path, TWikiOpenScope::FileOnly);
  EXPECT_TRUE(session.IsOpen());
  EXPECT_TRUE(session.Pages().empty());
  EXPECT_TRUE(session.LinkMap().empty());
  EXPECT_EQ(session.CurrentPage(), nullptr);
  std::unique_ptr<TDocument> page = session.PageByTitle("B");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Content(), "second");
  // Title lookup is case-sensitive; the next check shows the same for a whole list, where "a" and
  // the unknown "C" drop out.
  EXPECT_EQ(session.PageByTitle("b"), nullptr);
  EXPECT_EQ(TPageStore(session.File()).ExistingTitles({"A", "a", "C", "B"}),
            (std::vector<std::string>{"A", "B"}));
  session.Leave();
  // Leaving without a current page keeps the page the window shows next time.
  session.Open(path);
  ASSERT_NE(session.CurrentPage(), nullptr);
  EXPECT_EQ(session.CurrentPage()->Title(), "B");
}

TEST_F(WikiSessionTest, OpenRefusesWhatIsNoUsableWikiByKind) {
  const fs::path good = MakeWiki("good.wiki", {"text"});
  // Three of the kinds share one message key, so the kind has to be checked as well as the message
  // to tell them apart.
  const struct {
    const char* name;
    TWikiOpenError kind;
    const char* message;
  } cases[] = {
      {"missing", TWikiOpenError::Missing, "Main.Message.FileNotFound"},
      {"sqlite", TWikiOpenError::NotWiki, "Main.Message.ErrorOccurredWhileLoading"},
      {"garbage", TWikiOpenError::NotDatabase, "Main.Message.ErrorOccurredWhileLoading"},
      {"version2", TWikiOpenError::UnsupportedVersion, "Main.Message.CannotUseVersion"},
      {"appname", TWikiOpenError::OtherApplication, "Main.Message.CannotUseFile"},
      {"no documents", TWikiOpenError::Damaged, "Main.Message.ErrorOccurredWhileLoading"},
  };
  for (const auto& c : cases) {
    const fs::path bad = folder_.path() / (std::string(c.name) + ".wiki");
    const std::string kind = c.name;
    if (kind == "sqlite") {
      RunSql(bad, "CREATE TABLE other (x);");
    } else if (kind == "garbage") {
      // A file of 4096 'x' bytes lacks the SQLite header, while the "sqlite" case above is a valid
      // database without the wiki's tables. The two must be reported as different kinds.
      WriteBytes(bad, std::string(4096, 'x'));
    } else if (kind != "missing") {
      // Each remaining case starts from a copy of a good wiki and spoils one thing, so the
      // reported kind can come only from that change.
      fs::copy_file(good, bad);
      if (kind == "version2") RunSql(bad, "UPDATE schemata SET value = '2' WHERE key = 'DataVersion';");
      if (kind == "appname") RunSql(bad, "UPDATE schemata SET value = 'Other' WHERE key = 'AppName';");
      if (kind == "no documents") RunSql(bad, "DROP TABLE documents;");
    }
    TWikiSession session;
    TRecorder recorder;
    // A good wiki is open before each attempt, so the test also shows what a failed open does to
    // the session already in use.
    session.Open(good);
    session.SetObserver(&recorder);
    try {
      session.Open(bad);
      ADD_FAILURE() << c.name << " was opened";
    } catch (const EWikiOpenError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name;
      EXPECT_STREQ(WikiOpenMessage(e.kind()).Key, c.message) << c.name;
    }
    // A missing file is refused while the old wiki stays open. With the other kinds the session
    // ends up closed and empty, and the observer must have heard about it.
    if (kind == "missing") {
      EXPECT_EQ(session.Path(), good) << "a missing file changes nothing";
      EXPECT_TRUE(session.IsOpen());
    } else {
      EXPECT_FALSE(session.IsOpen()) << c.name;
      EXPECT_TRUE(session.Path().empty());
      EXPECT_TRUE(session.Pages().empty());
      EXPECT_TRUE(session.LinkMap().empty());
      EXPECT_EQ(session.CurrentIndex(), -1);
      EXPECT_FALSE(recorder.Log.empty());
    }
  }
}

TEST_F(WikiSessionTest, OpensAtTheLastPageOrTheFirstAndWritesItWhenLeaving) {
  const fs::path wiki = MakeWiki("last.wiki", {"a", "b", "c"}, "C");
  TWikiSession session;
  session.Open(wiki);
  EXPECT_EQ(session.CurrentIndex(), 2);
  EXPECT_EQ(LinkedTitles(session), (std::vector<std::string>{"A", "B", "C"}));
  session.SetCurrentIndex(1);
  session.Leave();
  EXPECT_FALSE(session.IsOpen());
  EXPECT_EQ(Stored(wiki, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "B");

  // The stored title no longer matches a page, so the session falls back to the first one instead
  // of failing.
  RunSql(wiki, "UPDATE schemata SET value = 'Gone' WHERE key = 'LastOpenPage';");
  session.Open(wiki);
  EXPECT_EQ(session.CurrentIndex(), 0);
}

TEST_F(WikiSessionTest, CreateRefusesAnExistingFileAndOpensTheNewOne) {
  const fs::path old = MakeWiki("old.wiki", {"old"});
  TWikiSession session;
  session.Open(old);
  EXPECT_THROW(session.Create(old), EWikiAlreadyExists);
  EXPECT_EQ(session.Path(), old);
  const fs::path fresh = folder_.path() / "new & fresh.wiki";
  session.Create(fresh);
  EXPECT_EQ(session.Path(), fresh);
  EXPECT_TRUE(session.Pages().empty());
  // Creating the new wiki leaves the old one properly: its current page "A" is written as the last
  // open page. The fresh file has no page yet and so no such row.
  EXPECT_EQ(Stored(old, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "A");
  EXPECT_EQ(Stored(fresh, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "<none>");
  EXPECT_EQ(session.CreatePage("First", TNotation::Markdown), 0);
  // With no current page to follow, a created page gets sort order 1.
  EXPECT_EQ(session.Pages()[0].SortOrder(), 1);
}

TEST_F(WikiSessionTest, EmptyingAPageWaitsForConfirmation) {
  const fs::path wiki = MakeWiki("save.wiki", {"keep me", " \r\n"});
  TWikiSession session;
  session.Open(wiki);
  // Blank text over a page that has content is held back, and the stored text stays untouched
  // until the second argument confirms it. The queries count on the first page saved having id 1.
  EXPECT_EQ(session.SaveContent(" \r\n\t"), TSaveResult::NeedsConfirmation);
  EXPECT_EQ(Stored(wiki, "SELECT content FROM contents WHERE id = 1"), "keep me");
  EXPECT_EQ(session.SaveContent("changed"), TSaveResult::Saved);
  EXPECT_EQ(Stored(wiki, "SELECT content FROM contents WHERE id = 1"), "changed");
  EXPECT_EQ(session.SaveContent("", true), TSaveResult::Saved);
  EXPECT_EQ(Stored(wiki, "SELECT content FROM contents WHERE id = 1"), "");
  // A page that holds only blanks may be emptied without asking.
  session.SetCurrentIndex(1);
  EXPECT_EQ(session.SaveContent(""), TSaveResult::Saved);
  session.SetCurrentIndex(-1);
  EXPECT_EQ(session.SaveContent("x"), TSaveResult::NoPage);
}

TEST_F(WikiSessionTest, PageCommandsKeepListLinkMapAndCurrentPageInStep) {
  const fs::path wiki = MakeWiki("commands.wiki", {"a", "b", "c"});
  TWikiSession session;
  TRecorder recorder;
  session.Open(wiki);
  session.SetObserver(&recorder);

  // The new page goes directly after the current one, "A" at index 0 with order 10, so it lands at
  // index 1 with order 11 and becomes current.
  EXPECT_EQ(session.CreatePage("New", TNotation::Pukiwiki, "text"), 1);
  EXPECT_EQ(session.CurrentIndex(), 1);
  EXPECT_EQ(session.Pages()[1].SortOrder(), 11);
  EXPECT_THROW(session.CreatePage("New", TNotation::Markdown), EPageNameTaken);
  EXPECT_THROW(session.CreatePage("", TNotation::Markdown), EPageNameEmpty);
  EXPECT_THROW(session.CopyPage("B"), EPageNameTaken);
  // Three pages plus "New" make four: the three refused commands must not leave a row behind.
  EXPECT_EQ(Stored(wiki, "SELECT COUNT(*) FROM documents"), "4");

  EXPECT_EQ(session.CopyPage("Copy"), 2);
  EXPECT_EQ(session.Pages()[2].Content(), "text");
  EXPECT_EQ(session.Pages()[2].Notation(), TNotation::Pukiwiki);

  // Even a page's own present title counts as taken, yet a change of case alone is accepted.
  EXPECT_THROW(session.RenamePage(0, "A"), EPageNameTaken);
  session.RenamePage(0, "a");
  EXPECT_EQ(Titles(session), (std::vector<std::string>{"a", "New", "Copy", "B", "C"}));
  EXPECT_EQ(LinkedTitles(session), (std::vector<std::string>{"B", "C", "Copy", "New", "a"}));

  // Deletes "C", the last of five pages; the return value is the new current index, here the page
  // before it.
  EXPECT_EQ(session.DeletePage(4), 3);
  EXPECT_EQ(LinkedTitles(session), (std::vector<std::string>{"B", "Copy", "New", "a"}));
  EXPECT_EQ(session.CurrentIndex(), 3);
  EXPECT_EQ(Stored(wiki, "SELECT COUNT(*) FROM documents"), "4");

  // The current page "B" moves from 3 to 0 and the current index follows it.
  EXPECT_TRUE(session.MovePage(3, 0));
  EXPECT_EQ(Titles(session), (std::vector<std::string>{"B", "a", "New", "Copy"}));
  EXPECT_EQ(session.CurrentIndex(), 0);
  EXPECT_TRUE(session.SetNotation(1, TNotation::Text));
  // Setting the notation a page already has returns false and notifies nobody, which is why the
  // log below ends with a single "change 1".
  EXPECT_FALSE(session.SetNotation(1, TNotation::Text));

  EXPECT_EQ(recorder.Log, (std::vector<std::string>{"insert 1", "insert 2", "change 0", "remove 4",
                                                    "move 3 0", "change 1"}));
  session.Leave();
  // Reopening shows that the moved order was stored in the file and not just in the list.
  session.Open(wiki);
  EXPECT_EQ(Titles(session), (std::vector<std::string>{"B", "a", "New", "Copy"}));
}

TEST_F(WikiSessionTest, CopyTakesTextAndNotationButNotTheFlags) {
  const fs::path wiki = MakeWiki("copy.wiki", {"a", "b"});
  TWikiSession session;
  session.Open(wiki);
  // Fields left unset stay as they are: the title is not given here, and the page is still "A" at
  // the end.
  TPageChanges changes;
  changes.ReadOnly = true;
  changes.DeletionProtection = true;
  changes.Notation = TNotation::Text;
  session.ChangePage(0, changes);
  session.SetCurrentIndex(0);
  ASSERT_EQ(session.CopyPage("copy"), 1);
  // Reads the copy back from the store by id, so the checks cover what was written rather than the
  // session's list entry.
  auto copy = TPageStore(session.File()).FindById(session.Pages()[1].Id());
  EXPECT_EQ(copy->Title(), "copy");
  EXPECT_EQ(copy->Content(), "a");
  EXPECT_EQ(copy->Notation(), TNotation::Text);
  EXPECT_FALSE(copy->ReadOnly());
  EXPECT_FALSE(copy->DeletionProtection());
  EXPECT_EQ(copy->SortOrder(), 11);
  EXPECT_EQ(Titles(session), (std::vector<std::string>{"A", "copy", "B"}));
}

TEST_F(WikiSessionTest, ProtectedPagesStayAndTheLastDeletionLeavesNoCurrentPage) {
  const fs::path wiki = MakeWiki("delete.wiki", {"a", "b"});
  TWikiSession session;
  session.Open(wiki);
  TPageChanges protect;
  protect.DeletionProtection = true;
  session.ChangePage(0, protect);
  EXPECT_THROW(session.DeletePage(0), EPageNotDeletable);
  EXPECT_EQ(session.LinkMap().count("A"), 1u);
  EXPECT_EQ(session.DeletePage(1), 0);
  protect.DeletionProtection = false;
  session.ChangePage(0, protect);
  // Deleting the last remaining page returns -1, the index that means no current page.
  EXPECT_EQ(session.DeletePage(0), -1);
  EXPECT_EQ(session.CurrentPage(), nullptr);
  EXPECT_TRUE(session.LinkMap().empty());
}

TEST_F(WikiSessionTest, FailedChangesLeaveTheRecordAsItWas) {
  const fs::path wiki = MakeWiki("fail.wiki", {"a", "b"});
  TWikiSession session;
  session.Open(wiki);
  // The row vanishes while the session still lists the page, so the update finds no record. The
  // listed title, flag and link must then keep their old values.
  session.File().Connection().Execute(
      "DELETE FROM documents WHERE title = 'A'");  // behind the session's back
  TPageChanges changes;
  changes.Title = "Renamed";
  changes.ReadOnly = true;
  EXPECT_THROW(session.ChangePage(0, changes), ERecordNotFoundException);
  EXPECT_EQ(session.Pages()[0].Title(), "A");
  EXPECT_FALSE(session.Pages()[0].ReadOnly());
  EXPECT_EQ(session.LinkMap().count("A"), 1u);
  EXPECT_EQ(session.LinkMap().count("Renamed"), 0u);
}

TEST_F(WikiSessionTest, SearchResultsFollowRenameAndDelete) {
  const fs::path wiki = MakeWiki("search.wiki", {"red", "red too", "blue"});
  TWikiSession session;
  session.Open(wiki);
  // The search finds "A" and "B" but not "blue". Renaming the first and deleting the second must
  // reach the results already found, without a new search.
  session.Searcher().SetSearchWord("red");
  session.Searcher().Search();
  session.RenamePage(0, "Apple");
  session.DeletePage(1);
  std::vector<std::string> found;
  for (const auto& page : *session.Searcher().SearchResults()) found.push_back(page->Title());
  EXPECT_EQ(found, std::vector<std::string>{"Apple"});
  session.Leave();
  EXPECT_EQ(session.Searcher().SearchResults(), nullptr);
}

TEST_F(WikiSessionTest, SortKeepsTheCurrentPage) {
  const fs::path wiki = MakeWiki("sort.wiki", {"a", "b", "c"});
  TWikiSession session;
  TRecorder recorder;
  session.Open(wiki);
  session.SetCurrentIndex(0);
  session.SetObserver(&recorder);
  session.Sort(TSortKey::Title, true);
  EXPECT_EQ(Titles(session), (std::vector<std::string>{"C", "B", "A"}));
  // Descending order turns A, B, C into C, B, A, so the current page "A" goes from index 0 to 2.
  // The observer gets one reset instead of separate moves.
  EXPECT_EQ(session.CurrentIndex(), 2);
  EXPECT_EQ(recorder.Log, std::vector<std::string>{"reset"});
}

TEST_F(WikiSessionTest, AppendedPagesGoAfterTheLastAndLeaveTheCurrentPage) {
  const fs::path wiki = MakeWiki("append.wiki", {"a", "b"});
  TWikiSession session;
  TRecorder recorder;
  session.Open(wiki);
  session.SetCurrentIndex(0);
  session.SetObserver(&recorder);
  EXPECT_EQ(session.AppendPage("New", TNotation::Pukiwiki, "text"), 2);
  EXPECT_THROW(session.AppendPage("New", TNotation::Text, ""), EPageNameTaken);
  EXPECT_EQ(session.CurrentIndex(), 0);
  // Appending takes the last page's order plus one, 20 + 1 = 21, wherever the current page is.
  EXPECT_EQ(session.Pages()[2].SortOrder(), 21);
  EXPECT_EQ(session.LinkMap().count("New"), 1u);
  EXPECT_EQ(recorder.Log, std::vector<std::string>{"insert 2"});
  session.ReloadPages();
  EXPECT_EQ(Titles(session), (std::vector<std::string>{"A", "B", "New"}));
  EXPECT_EQ(session.Pages()[2].Content(), "text");

  session.Create(folder_.path() / "empty.wiki");
  session.AppendPage("First", TNotation::Markdown, "");
  // In an empty wiki an appended page gets order 0 and does not become current, unlike a created
  // page, which gets 1.
  EXPECT_EQ(session.Pages()[0].SortOrder(), 0);
  EXPECT_EQ(session.CurrentIndex(), -1);
}

}  // namespace
}  // namespace brisko::testing
