#include "wiki/PageCommands.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

class PageHistorySessionTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.Open(MakeSessionWiki(folder_.path() / "h.wiki", {"a\nb\n", "other"})); }
  std::int32_t IdOf(const std::string& title) {
    return session_.Pages()[static_cast<std::size_t>(session_.IndexOfTitle(title))].Id();
  }

  TempFolder folder_;
  TWikiSession session_;
};

TEST_F(PageHistorySessionTest, VersionsAreKeptPerSaveWithTheLinesTheyChanged) {
  TRecoveryJournal journal(folder_.path() / "recovery");
  session_.Recovery().SetRecoveryJournal(&journal);
  session_.SetCurrentIndex(0);
  const std::int32_t id = IdOf("A");
  // Typing reaches the journal only; the page keeps no version for it.
  session_.Recovery().JournalCurrentText("a\nb\nc");
  session_.Recovery().JournalCurrentText("a\nb\nc\nd\n");
  EXPECT_TRUE(session_.History().Versions(0).empty());
  ASSERT_EQ(session_.SaveContent("a\nb\nc\nd\n"), TSaveResult::Saved);
  ASSERT_EQ(session_.SaveContent("a\nb\nc\nd\n"), TSaveResult::Saved);  // same text: no version
  ASSERT_EQ(session_.SaveContent("a\nX\nc\nd\n"), TSaveResult::Saved);
  const auto versions = session_.History().Versions(0);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(session_.History().VersionText(versions[0].Version.Id), "a\nb\n");
  EXPECT_EQ(versions[0].LinesChanged, 2);  // against nothing before it
  EXPECT_EQ(session_.History().VersionText(versions[1].Version.Id), "a\nb\nc\nd\n");
  EXPECT_EQ(versions[1].LinesChanged, 2);
  EXPECT_EQ(versions[1].Version.Size, 8);
  EXPECT_EQ(session_.History().VersionsOf(id).size(), 2u);
  // Renaming or a notation change keeps no text.
  session_.RenamePage(0, "A2");
  session_.SetNotation(0, TNotation::Text);
  EXPECT_EQ(session_.History().Versions(0).size(), 2u);
}

TEST_F(PageHistorySessionTest, RestoringAVersionIsItselfANewVersion) {
  session_.SetCurrentIndex(0);
  session_.SaveContent("second");
  session_.SaveContent("third");
  const auto versions = session_.History().Versions(0);
  ASSERT_EQ(versions.size(), 2u);
  session_.History().RestoreVersion(0, versions[0].Version.Id);
  EXPECT_EQ(session_.Outside().StoredText(0), "a\nb\n");
  EXPECT_EQ(VersionTexts(session_, IdOf("A")), (std::vector<std::string>{"a\nb\n", "second", "third"}));
  // A version of another page is refused and changes nothing.
  session_.SetCurrentIndex(1);
  session_.SaveContent("other 2");
  const std::int64_t foreign = session_.History().Versions(1)[0].Version.Id;
  EXPECT_THROW(session_.History().RestoreVersion(0, foreign), std::invalid_argument);
  EXPECT_THROW(session_.History().VersionText(999), ERecordNotFoundException);
  EXPECT_EQ(session_.Outside().StoredText(0), "a\nb\n");
}

TEST_F(PageHistorySessionTest, ADeletedPageCanBeListedAndMadeAgainWithItsHistory) {
  session_.SetCurrentIndex(0);
  session_.SaveContent("edited");
  const std::int32_t id = IdOf("A");
  session_.DeletePage(0);
  const auto deleted = session_.History().DeletedPages();
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].Title, "A");

  // Its old name taken meanwhile: refused until another name is given.
  session_.CreatePage("A", TNotation::Text, "new A");
  EXPECT_THROW(session_.History().RestoreDeletedPage(id), EPageNameTaken);
  const int index = session_.History().RestoreDeletedPage(id, "A restored");
  EXPECT_EQ(session_.CurrentIndex(), index);
  EXPECT_EQ(session_.Pages()[static_cast<std::size_t>(index)].Title(), "A restored");
  EXPECT_EQ(session_.Pages()[static_cast<std::size_t>(index)].Notation(), TNotation::Markdown);
  EXPECT_EQ(session_.Outside().StoredText(index), "edited");
  EXPECT_EQ(session_.LinkMap().count("A restored"), 1u);
  EXPECT_TRUE(session_.History().DeletedPages().empty());
  EXPECT_EQ(VersionTexts(session_, session_.Pages()[static_cast<std::size_t>(index)].Id()),
            (std::vector<std::string>{"a\nb\n", "edited"}));
}

TEST_F(PageHistorySessionTest, AWikiWithHistoryStaysAWikiForReadersOfThePageTablesOnly) {
  session_.SetCurrentIndex(0);
  session_.SaveContent("from brisko");
  const fs::path path = session_.Path();
  session_.Leave();
  // Such a reader lists, changes, adds and deletes pages with plain SQL.
  const std::string sql =
      "UPDATE contents SET content = 'from sqlite3', updated_at = CURRENT_TIMESTAMP WHERE id = (SELECT id "
      "FROM "
      "documents WHERE title = 'A'); "
      "INSERT INTO documents(title, sort_order, notation) VALUES('C', 30, 0); "
      "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), 'c text'); "
      "DELETE FROM contents WHERE id = (SELECT id FROM documents WHERE title = 'B'); "
      "DELETE FROM documents WHERE title = 'B';";
  ASSERT_EQ(std::system(("sqlite3 '" + path.string() + "' \"" + sql + "\"").c_str()), 0);
  ASSERT_EQ(QueryOutside(path, "SELECT value FROM schemata WHERE key = 'DataVersion'"), "1");

  session_.Open(path);
  EXPECT_EQ(session_.Pages().size(), 2u);
  const int a = session_.IndexOfTitle("A");
  EXPECT_EQ(session_.Outside().StoredText(a), "from sqlite3");
  EXPECT_EQ(session_.Outside().StoredText(session_.IndexOfTitle("C")), "c text");
  session_.SetCurrentIndex(a);
  session_.SaveContent("from brisko again");
  // The text the other reader replaced was never this program's to keep; the one it wrote is kept.
  EXPECT_EQ(VersionTexts(session_, IdOf("A")), (std::vector<std::string>{"a\nb\n", "from sqlite3"}));
  EXPECT_EQ(QueryOutside(path, "PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace brisko::testing
