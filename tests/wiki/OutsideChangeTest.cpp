#include <sys/wait.h>

#include <cstdlib>
#include <functional>

#include "wiki/RecoveryJournal.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

class OutsideChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wiki_ = MakeSessionWiki(folder_.path() / "o.wiki", {"base A", "base B"});
    session_.Open(wiki_);
    session_.SetCurrentIndex(0);
    idA_ = session_.Pages()[0].Id();
  }
  // Another process (brisko-cli) changes a page's text.
  void ChangeWithCli(const std::string& title, const std::string& text) {
    WriteBytes(folder_.path() / "stdin", text);
    const std::string command = std::string("'") + BRISKO_CLI_PATH + "' set '" + wiki_.string() + "' '" +
                                title + "' --text < '" + (folder_.path() / "stdin").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void Cli(const std::string& arguments) {
    const std::string command = std::string("'") + BRISKO_CLI_PATH + "' " + arguments + " < /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
  }
  std::string Stored(const std::string& title) {
    return QueryOutside(
        wiki_,
        "SELECT c.content FROM contents c JOIN documents d ON d.id = c.id WHERE d.title = '" + title + "'");
  }

  TempFolder folder_;
  fs::path wiki_;
  TWikiSession session_;
  std::int32_t idA_ = -1;
};

TEST_F(OutsideChangeTest, AChangeByAnotherProcessIsNoticedAndOurOwnSavesAreNot) {
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::None);
  ASSERT_EQ(session_.Outside().SaveContentChecked("mine"), TSaveResult::Saved);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::None);

  // Another page changed: noticed, but the page being edited is not in question.
  ChangeWithCli("B", "theirs B");
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::Changed);
  EXPECT_FALSE(session_.Outside().CurrentPageChangedOutside());
  // Not editing: the refresh shows the new text.
  session_.Outside().Refresh(false);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::None);
  EXPECT_EQ(session_.Pages()[1].Content(), "theirs B");
  EXPECT_EQ(session_.CurrentIndex(), 0);
  ASSERT_EQ(session_.Outside().SaveContentChecked("mine 2"), TSaveResult::Saved);
  EXPECT_EQ(Stored("A"), "mine 2");
}

TEST_F(OutsideChangeTest, TheEditedPageChangedOutsideIsNeverOverwrittenSilently) {
  ChangeWithCli("A", "theirs");
  EXPECT_TRUE(session_.Outside().CurrentPageChangedOutside());
  EXPECT_EQ(session_.Outside().SaveContentChecked("mine"), TSaveResult::ChangedOutside);
  EXPECT_EQ(Stored("A"), "theirs");
  // Editing: a refresh keeps the question open.
  session_.Outside().Refresh(true);
  EXPECT_TRUE(session_.Outside().CurrentPageChangedOutside());
  EXPECT_EQ(session_.Outside().StoredText(0), "theirs");
}

TEST_F(OutsideChangeTest, KeepMineStoresMineAndKeepsTheirsAsAVersion) {
  ChangeWithCli("A", "theirs");
  ASSERT_EQ(session_.Outside().SaveContentChecked("mine"), TSaveResult::ChangedOutside);
  ASSERT_EQ(session_.Outside().KeepMine("mine"), TSaveResult::Saved);
  EXPECT_EQ(Stored("A"), "mine");
  EXPECT_EQ(VersionTexts(session_, idA_), (std::vector<std::string>{"base A", "theirs"}));
  EXPECT_FALSE(session_.Outside().CurrentPageChangedOutside());
  EXPECT_EQ(session_.Outside().SaveContentChecked("mine later"), TSaveResult::Saved);
}

TEST_F(OutsideChangeTest, TakeTheirsKeepsMineAsAVersion) {
  ChangeWithCli("A", "theirs");
  EXPECT_EQ(session_.Outside().TakeTheirs("mine"), "theirs");
  EXPECT_EQ(Stored("A"), "theirs");
  const auto versions = session_.History().VersionsOf(idA_);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(session_.History().VersionText(versions[1].Version.Id), "mine");
  EXPECT_EQ(versions[1].Version.Kind, TVersionKind::SetAside);
  EXPECT_FALSE(session_.Outside().CurrentPageChangedOutside());
  EXPECT_EQ(session_.Outside().SaveContentChecked("theirs, edited"), TSaveResult::Saved);
}

TEST_F(OutsideChangeTest, KeepBothPutsMineIntoACopy) {
  ChangeWithCli("A", "theirs");
  session_.CreatePage("A (2)", TNotation::Text, "taken");
  session_.SetCurrentIndex(0);
  const int copy = session_.Outside().KeepBoth("mine");
  EXPECT_EQ(session_.CurrentIndex(), copy);
  EXPECT_EQ(session_.Pages()[static_cast<std::size_t>(copy)].Title(), "A (3)");
  EXPECT_EQ(session_.Pages()[static_cast<std::size_t>(copy)].Notation(), TNotation::Markdown);
  EXPECT_EQ(Stored("A (3)"), "mine");
  EXPECT_EQ(Stored("A"), "theirs");
}

// Each answer lets the journal go only once the text is in the wiki: when writing fails, the
// journal still holds it.
TEST_F(OutsideChangeTest, AnAnswerThatCannotBeWrittenLeavesTheJournal) {
  TRecoveryJournal journal(folder_.path() / "recovery", "test.1");
  session_.Recovery().SetRecoveryJournal(&journal);
  session_.Recovery().JournalCurrentText("mine");
  const std::string identity = session_.Recovery().Identity();
  ChangeWithCli("A", "theirs");
  ASSERT_EQ(session_.Outside().SaveContentChecked("mine"), TSaveResult::ChangedOutside);
  const std::vector<std::pair<const char*, std::function<void()>>> answers = {
      {"keep mine", [&] { session_.Outside().KeepMine("mine"); }},
      {"take theirs", [&] { session_.Outside().TakeTheirs("mine"); }},
      {"keep both", [&] { session_.Outside().KeepBoth("mine"); }},
  };
  for (const auto& [name, answer] : answers) {
    TConnection other;
    other.Open(wiki_, TOpenMode::Existing);
    // Another process holds the write lock for longer than a save waits.
    other.Execute("BEGIN IMMEDIATE;");
    EXPECT_THROW(answer(), std::exception) << name;
    other.Execute("ROLLBACK;");
    const auto kept = journal.Read(identity, idA_);
    ASSERT_TRUE(kept.has_value()) << name;
    EXPECT_EQ(kept->Text, "mine") << name;
  }
  session_.Recovery().SetRecoveryJournal(nullptr);
}

TEST_F(OutsideChangeTest, APageDeletedOutsideIsMadeAgainByKeepMine) {
  RunOutside(wiki_, "DELETE FROM contents WHERE id = " + std::to_string(idA_) +
                        "; DELETE FROM documents WHERE id = " + std::to_string(idA_) + ";");
  EXPECT_EQ(session_.Outside().SaveContentChecked("mine"), TSaveResult::ChangedOutside);
  ASSERT_EQ(session_.Outside().KeepMine("mine"), TSaveResult::Saved);
  EXPECT_EQ(Stored("A"), "mine");
  EXPECT_EQ(session_.CurrentPage()->Title(), "A");
}

TEST_F(OutsideChangeTest, AFileReplacedByACopyIsReadAnew) {
  // A sync service writes the other version beside and renames it over the wiki.
  const fs::path copy = folder_.path() / "o.wiki.sync";
  fs::copy_file(wiki_, copy);
  RunOutside(copy,
             "UPDATE contents SET content = 'synced B' WHERE id = 2;"
             "UPDATE contents SET content = 'synced A' WHERE id = 1;");
  fs::rename(copy, wiki_);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::Replaced);
  // The editor's page changed in the new file: asked, not overwritten.
  EXPECT_EQ(session_.Outside().SaveContentChecked("mine"), TSaveResult::ChangedOutside);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::None);
  ASSERT_EQ(session_.Outside().KeepMine("mine"), TSaveResult::Saved);
  // The save went into the file that now has the name.
  EXPECT_EQ(Stored("A"), "mine");
  EXPECT_EQ(Stored("B"), "synced B");
  EXPECT_EQ(VersionTexts(session_, idA_), (std::vector<std::string>{"synced A"}));

  fs::remove(wiki_);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::Missing);
  EXPECT_THROW(session_.Outside().SaveContentChecked("lost?"), std::runtime_error);
}

// Commands that choose a name or a position from the list read the file again first when it
// changed since, so that they go by the pages it holds.
TEST_F(OutsideChangeTest, CommandsChoosingNamesOrPositionsReadTheFileAgainFirst) {
  const std::string file = "'" + wiki_.string() + "'";
  Cli("add " + file + " C");
  EXPECT_THROW(session_.CreatePage("C", TNotation::Text), EPageNameTaken);
  EXPECT_EQ(session_.IndexOfTitle("C"), 2);
  Cli("add " + file + " E");
  const int appended = session_.AppendPage("D", TNotation::Text, "d");
  EXPECT_EQ(session_.Pages()[static_cast<std::size_t>(appended)].Title(), "D");
  EXPECT_EQ(QueryOutside(wiki_, "SELECT COUNT(DISTINCT sort_order) = COUNT(*) FROM documents"), "1");
  // A page deleted outside comes back under its own name.
  Cli("delete " + file + " B");
  const auto deleted = session_.History().DeletedPages();
  ASSERT_EQ(deleted.size(), 1u);
  const int restored = session_.History().RestoreDeletedPage(deleted[0].PageId, "");
  EXPECT_EQ(session_.Pages()[static_cast<std::size_t>(restored)].Title(), "B");
  EXPECT_EQ(QueryOutside(wiki_, "SELECT COUNT(*) FROM documents WHERE title = 'B'"), "1");
  // Nothing changed since: nothing is read again.
  EXPECT_FALSE(session_.Outside().ReloadIfChanged());
}

TEST_F(OutsideChangeTest, AMovedWikiIsFoundThroughItsOpenFileAndFollowed) {
  const fs::path moved = folder_.path() / "moved" / "m.wiki";
  fs::create_directories(moved.parent_path());
  fs::rename(wiki_, moved);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::Missing);
  EXPECT_EQ(session_.Outside().MovedTo(), moved);
  session_.Outside().FollowMove(moved);
  EXPECT_EQ(session_.Path(), moved);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::None);
  ASSERT_EQ(session_.Outside().SaveContentChecked("saved after the move"), TSaveResult::Saved);
  EXPECT_EQ(QueryOutside(moved, "SELECT content FROM contents WHERE id = 1"), "saved after the move");
  EXPECT_FALSE(fs::exists(wiki_));
  // Deleted: no name to follow, but the open connection still holds every page for a copy.
  fs::remove(moved);
  EXPECT_EQ(session_.Outside().CheckOutside(), TOutsideChange::Missing);
  EXPECT_TRUE(session_.Outside().MovedTo().empty());
  const fs::path copy = folder_.path() / "copy.wiki";
  TChangeWatch::SaveCopy(session_.File().Connection(), copy);
  EXPECT_EQ(
      QueryOutside(copy, "SELECT group_concat(content, '|') FROM (SELECT content FROM contents ORDER BY id)"),
      "saved after the move|base B");
  EXPECT_EQ(QueryOutside(copy, "PRAGMA integrity_check"), "ok");
  // An existing file is never overwritten.
  EXPECT_THROW(TChangeWatch::SaveCopy(session_.File().Connection(), copy), std::runtime_error);
  EXPECT_EQ(QueryOutside(copy, "SELECT COUNT(*) FROM documents"), "2");
}

}  // namespace
}  // namespace brisko::testing
