#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

TRecovery Sample(const std::string& identity, std::int32_t page, const std::string& text) {
  TRecovery recovery;
  recovery.Identity = identity;
  recovery.Wiki = "/somewhere/w.wiki";
  recovery.PageId = page;
  recovery.Title = "Title\nwith a break";
  recovery.Notation = TNotation::Pukiwiki;
  recovery.BaseHash = TextHash("base");
  recovery.WrittenAt = 1'700'000'000;
  recovery.Text = text;
  return recovery;
}

TEST(RecoveryJournalTest, WritesReadsAndRemovesItsOwnPerWikiAndPage) {
  TempFolder folder;
  const TRecoveryJournal journal(folder.path() / "state" / "recovery", "1.2.3.4");
  journal.Write(Sample("one", 3, "text of 3\r\nend\n"));
  journal.Write(Sample("one", 4, ""));
  journal.Write(Sample("two", 3, "other wiki"));
  journal.Write(Sample("one", 3, "newer text of 3"));

  auto read = journal.Read("one", 3);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Text, "newer text of 3");
  EXPECT_EQ(read->Title, "Title\nwith a break");
  EXPECT_EQ(read->Notation, TNotation::Pukiwiki);
  EXPECT_EQ(read->BaseHash, TextHash("base"));
  EXPECT_EQ(read->WrittenAt, 1'700'000'000);
  EXPECT_EQ(read->Process, "1.2.3.4");
  EXPECT_EQ(read->Wiki, fs::path("/somewhere/w.wiki"));
  EXPECT_NE(journal.FileFor("one", 3), journal.FileFor("two", 3));
  // The same wiki reached by another spelling of its path is the same wiki.
  EXPECT_EQ(TRecoveryJournal::PathIdentity(folder.path() / "." / "w.wiki"),
            TRecoveryJournal::PathIdentity(folder.path() / "w.wiki"));
  // Only the owner may read unsaved texts; no temporary file is left behind (three texts, a lock).
  EXPECT_EQ(fs::status(journal.Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(std::distance(fs::directory_iterator(journal.Folder()), fs::directory_iterator()), 4);
  // A running process's texts are nobody's orphans, not even its own.
  EXPECT_TRUE(journal.Orphans("one").empty());

  journal.Remove("one", 3);
  EXPECT_FALSE(journal.Read("one", 3));
  EXPECT_TRUE(journal.Read("one", 4));
  EXPECT_TRUE(journal.Read("two", 3));
  EXPECT_THROW(TRecoveryJournal(folder.path(), "../x"), std::invalid_argument);
}

// Two windows, each its own process, edit the same page of one wiki.
TEST(RecoveryJournalTest, EachProcessKeepsItsOwnFileAndTheFilesOfAGoneOneAreOrphans) {
  TempFolder folder;
  auto first = std::make_unique<TRecoveryJournal>(folder.path(), "100.5000.ab.1");
  const TRecoveryJournal second(folder.path(), "100.7000.ab.1");  // the same pid, reused later
  first->Write(Sample("w", 1, "typed in the first"));
  second.Write(Sample("w", 1, "typed in the second"));
  // The second saves: its own file goes, the first one's stays.
  second.Remove("w", 1);
  EXPECT_FALSE(second.Read("w", 1));
  ASSERT_TRUE(first->Read("w", 1));
  EXPECT_FALSE(second.IsGone("100.5000.ab.1"));
  EXPECT_TRUE(second.Orphans("w").empty());

  // The first ends without saving.
  first.reset();
  const auto orphans = second.Orphans("w");
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].Text, "typed in the first");
  EXPECT_EQ(orphans[0].Process, "100.5000.ab.1");
  EXPECT_TRUE(second.Orphans("another").empty());
  second.Discard(orphans[0]);
  EXPECT_TRUE(second.Orphans("w").empty());
  EXPECT_FALSE(fs::exists(orphans[0].File));
}

TEST(RecoveryJournalTest, AProcessThatDiedHoldingItsLockLeavesOrphans) {
  TempFolder folder;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const TRecoveryJournal journal(folder.path());
    journal.Write(Sample("w", 7, "typed before the crash"));
    // Killed: no destructor runs, the lock file stays, the kernel frees the lock.
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const TRecoveryJournal journal(folder.path());
  std::vector<fs::path> locks;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().extension() == ".lock") locks.push_back(entry.path());
  ASSERT_EQ(locks.size(), 1u);
  const auto orphans = journal.Orphans("w");
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].Text, "typed before the crash");
  EXPECT_EQ(orphans[0].Process.rfind(std::to_string(child) + ".", 0), 0u);
  EXPECT_TRUE(journal.IsGone(orphans[0].Process));
  // Once its texts are dealt with, the dead process's lock is cleared away.
  journal.Discard(orphans[0]);
  EXPECT_TRUE(journal.Orphans("w").empty());
  EXPECT_FALSE(fs::exists(locks[0]));
}

TEST(RecoveryJournalTest, DamagedFilesAreLeftOut) {
  TempFolder folder;
  auto writer = std::make_unique<TRecoveryJournal>(folder.path(), "1");
  writer->Write(Sample("w", 1, "good"));
  writer->Write(Sample("w", 2, "cut short"));
  const fs::path one = writer->FileFor("w", 1), two = writer->FileFor("w", 2);
  writer.reset();
  const TRecoveryJournal journal(folder.path(), "2");
  const std::string whole = ReadBytes(two);
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, whole.size() - 1}) {
    WriteBytes(two, whole.substr(0, cut));
    ASSERT_EQ(journal.Orphans("w").size(), 1u) << cut;
  }
  // A file that claims to be of another page is not taken for this one.
  WriteBytes(two, ReadBytes(one));
  EXPECT_EQ(journal.Orphans("w").size(), 1u);
}

TEST(RecoveryJournalTest, AFileOfTheVersionBeforeIsAnOrphanOfItsPath) {
  TempFolder folder;
  const fs::path wiki = folder.path() / "old.wiki";
  const std::string path = TRecoveryJournal::WikiPath(wiki).native();
  std::string bytes = "BRISKO-RECOVERY 1\n";
  for (auto [name, value] : std::initializer_list<std::pair<std::string, std::string>>{{"wiki", path},
                                                                                       {"page", "5"},
                                                                                       {"title", "T"},
                                                                                       {"base", "x"},
                                                                                       {"written", "7"},
                                                                                       {"text", "old text"}})
    bytes += name + " " + std::to_string(value.size()) + "\n" + value + "\n";
  bytes += "end\n";
  // Named by the hash of the path, as that version named it.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  WriteBytes(folder.path() / (std::string(key) + "-5.recovery"), bytes);
  const TRecoveryJournal journal(folder.path());
  const auto orphans = journal.Orphans(TRecoveryJournal::PathIdentity(wiki));
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].Text, "old text");
  EXPECT_EQ(orphans[0].PageId, 5);
  EXPECT_EQ(orphans[0].Notation, TNotation::Text);
}

TEST(RecoveryJournalTest, TheFolderFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string previous = saved ? saved : "";
  const char* savedHome = std::getenv("HOME");
  const std::string previousHome = savedHome ? savedHome : "";
  ::setenv("XDG_STATE_HOME", "/somewhere/state", 1);
  EXPECT_EQ(TRecoveryJournal::DefaultFolder(), fs::path("/somewhere/state/Ostrel/Brisko/recovery"));
  // A relative value is ignored, as the base directory rules say.
  ::setenv("XDG_STATE_HOME", "relative", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(TRecoveryJournal::DefaultFolder(), fs::path("/home/someone/.local/state/Ostrel/Brisko/recovery"));
  if (saved)
    ::setenv("XDG_STATE_HOME", previous.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
  if (savedHome)
    ::setenv("HOME", previousHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST(RecoveryJournalTest, TheScheduleWritesOnceTypingHasPausedForItsDelay) {
  using namespace std::chrono_literals;
  TRecoverySchedule schedule(1000ms);
  const auto t0 = TRecoverySchedule::Clock::time_point{} + 100s;
  EXPECT_FALSE(schedule.Due(t0));
  schedule.Edited(t0);
  EXPECT_FALSE(schedule.Due(t0 + 999ms));
  schedule.Edited(t0 + 900ms);
  EXPECT_FALSE(schedule.Due(t0 + 1500ms));
  EXPECT_TRUE(schedule.Due(t0 + 1900ms));
  schedule.Done();
  EXPECT_FALSE(schedule.Due(t0 + 5s));
}

class RecoverySessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wiki_ = MakeSessionWiki(folder_.path() / "r.wiki", {"stored A", "stored B"});
    session_.Recovery().SetRecoveryJournal(journal_.get());
    // As the window's session: the page being worked on is remembered at every switch.
    session_.SetFollowCurrentPage(true);
    session_.Open(wiki_);
  }

  // The process ends without saving; the journal of the next one takes its place.
  void Crash() {
    session_.Recovery().SetRecoveryJournal(nullptr);
    journal_ =
        std::make_unique<TRecoveryJournal>(folder_.path() / "recovery", "next" + std::to_string(++crashes_));
  }

  TempFolder folder_;
  std::unique_ptr<TRecoveryJournal> journal_ =
      std::make_unique<TRecoveryJournal>(folder_.path() / "recovery", "first");
  int crashes_ = 0;
  fs::path wiki_;
  TWikiSession session_;
};

TEST_F(RecoverySessionTest, UnsavedTextIsOfferedAtTheNextOpenUntilSavedOrDiscarded) {
  session_.SetCurrentIndex(1);
  session_.Recovery().JournalCurrentText("typed into B");
  // The first write gives the wiki its identity.
  const std::string identity = QueryOutside(wiki_, "SELECT value FROM schemata WHERE key = 'WikiIdentity'");
  EXPECT_EQ(identity.size(), 32u);
  EXPECT_EQ(session_.Recovery().Identity(), identity);
  ASSERT_TRUE(journal_->Read(identity, session_.Pages()[1].Id()));
  // The crash: the session never saves. The next open offers the text beside the stored one.
  Crash();
  TWikiSession next;
  next.Recovery().SetRecoveryJournal(journal_.get());
  next.Open(wiki_);
  EXPECT_EQ(next.CurrentIndex(), 1);  // the page being worked on
  auto pending = next.Recovery().PendingRecoveries();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Index, 1);
  EXPECT_EQ(pending[0].Recovery.Text, "typed into B");
  EXPECT_EQ(pending[0].StoredText, "stored B");
  EXPECT_FALSE(pending[0].StoredChangedSince);
  // Nothing is applied by offering it.
  EXPECT_EQ(next.Outside().StoredText(1), "stored B");
  // Its own unsaved text is never offered to the process that is still running.
  next.SetCurrentIndex(0);
  next.Recovery().JournalCurrentText("typed into A");
  EXPECT_EQ(next.Recovery().PendingRecoveries().size(), 1u);
  // Saving removes its own.
  ASSERT_EQ(next.SaveContent("saved A"), TSaveResult::Saved);
  EXPECT_FALSE(journal_->Read(identity, next.Pages()[0].Id()));

  // Discarding removes the orphan; so does saving its very text.
  next.Recovery().DiscardRecovery(pending[0].Recovery);
  EXPECT_TRUE(next.Recovery().PendingRecoveries().empty());
  next.SetCurrentIndex(1);
  next.Recovery().JournalCurrentText("typed again");
  next.Leave();
  Crash();
  next.Recovery().SetRecoveryJournal(journal_.get());
  next.Open(wiki_);
  ASSERT_EQ(next.Recovery().PendingRecoveries().size(), 1u);
  next.SetCurrentIndex(1);
  ASSERT_EQ(next.SaveContent("typed again"), TSaveResult::Saved);
  EXPECT_TRUE(next.Recovery().PendingRecoveries().empty());
  EXPECT_TRUE(journal_->Orphans(identity).empty());
}

TEST_F(RecoverySessionTest, AMovedOrCopiedWikiIsKnownByItsIdentity) {
  session_.SetCurrentIndex(0);
  TPageChanges markdown;
  markdown.Notation = TNotation::Markdown;
  session_.ChangePage(0, markdown);
  session_.Recovery().JournalCurrentText("# unsaved");
  session_.Leave();
  Crash();
  const fs::path moved = folder_.path() / "elsewhere" / "moved.wiki";
  fs::create_directories(moved.parent_path());
  fs::rename(wiki_, moved);
  TWikiSession next;
  next.Recovery().SetRecoveryJournal(journal_.get());
  next.Open(moved);
  auto pending = next.Recovery().PendingRecoveries();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Recovery.Text, "# unsaved");
  EXPECT_EQ(pending[0].Recovery.Notation, TNotation::Markdown);
  EXPECT_EQ(pending[0].Recovery.Wiki, TRecoveryJournal::WikiPath(wiki_));
  // A wiki of its own is not offered another's text.
  const fs::path other = MakeSessionWiki(folder_.path() / "other.wiki", {"x"});
  TWikiSession third;
  third.Recovery().SetRecoveryJournal(journal_.get());
  third.Open(other);
  EXPECT_TRUE(third.Recovery().PendingRecoveries().empty());
}

TEST_F(RecoverySessionTest, AWikiThatCannotBeWrittenIsKnownByItsPath) {
  const std::int32_t id = session_.CurrentPage()->Id();
  session_.File().Connection().Execute("PRAGMA query_only = 1");
  session_.Recovery().JournalCurrentText("unsaved in a read-only wiki");
  EXPECT_EQ(QueryOutside(wiki_, "SELECT COUNT(*) FROM schemata WHERE key = 'WikiIdentity'"), "0");
  EXPECT_TRUE(journal_->Read(TRecoveryJournal::PathIdentity(wiki_), id));
  session_.File().Connection().Execute("PRAGMA query_only = 0");
  session_.Leave();
  Crash();
  TWikiSession next;
  next.Recovery().SetRecoveryJournal(journal_.get());
  next.Open(wiki_);
  const auto pending = next.Recovery().PendingRecoveries();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Recovery.Text, "unsaved in a read-only wiki");
}

TEST_F(RecoverySessionTest, ARecoveryOfAPageStoredAnewElsewhereOrGoneIsStillOffered) {
  session_.SetCurrentIndex(0);
  session_.Recovery().JournalCurrentText("my unsaved A");
  session_.SetCurrentIndex(1);
  session_.Recovery().JournalCurrentText("my unsaved B");
  session_.Leave();
  Crash();
  session_.Recovery().SetRecoveryJournal(journal_.get());
  RunOutside(wiki_,
             "UPDATE contents SET content = 'theirs', updated_at = datetime('now', '+1 minute') WHERE id = "
             "(SELECT id FROM documents WHERE title = 'A');"
             "DELETE FROM contents WHERE id = (SELECT id FROM documents WHERE title = 'B');"
             "DELETE FROM documents WHERE title = 'B';");
  session_.Open(wiki_);
  auto pending = session_.Recovery().PendingRecoveries();
  ASSERT_EQ(pending.size(), 2u);
  std::sort(pending.begin(), pending.end(), [](const TPendingRecovery& a, const TPendingRecovery& b) {
    return a.Recovery.Text < b.Recovery.Text;
  });
  EXPECT_EQ(pending[0].Recovery.Text, "my unsaved A");
  EXPECT_EQ(pending[0].StoredText, "theirs");
  EXPECT_TRUE(pending[0].StoredChangedSince);
  EXPECT_EQ(pending[1].Recovery.Text, "my unsaved B");
  EXPECT_EQ(pending[1].Index, -1);
  EXPECT_EQ(pending[1].Recovery.Title, "B");
}

TEST_F(RecoverySessionTest, TheCurrentPageIsRememberedWheneverItChanges) {
  session_.SetCurrentIndex(1);
  EXPECT_EQ(QueryOutside(wiki_, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "B");
  session_.SetCurrentIndex(0);
  EXPECT_EQ(QueryOutside(wiki_, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "A");
  session_.CreatePage("C", TNotation::Text);
  session_.SetCurrentIndex(0);
  session_.SetCurrentIndex(1);
  EXPECT_EQ(QueryOutside(wiki_, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "C");
  // A command-line session writes it only when it leaves, so its own change stays one write.
  session_.SetFollowCurrentPage(false);
  session_.SetCurrentIndex(0);
  EXPECT_EQ(QueryOutside(wiki_, "SELECT value FROM schemata WHERE key = 'LastOpenPage'"), "C");
}

// Two editor processes on one wiki, the same page in both: the second saves, then the first is
// killed; the restart offers the first one's text.
TEST(RecoveryTwoProcessesTest, TheSecondOnesSaveLeavesTheFirstOnesText) {
  TempFolder folder;
  const fs::path wiki = MakeSessionWiki(folder.path() / "two.wiki", {"stored"});
  const fs::path journalFolder = folder.path() / "recovery";
  // Each child journals `text`, saves it when asked, reports, then waits to be killed.
  auto start = [&](const char* text, bool save) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      TRecoveryJournal journal(journalFolder);
      TWikiSession session;
      session.Recovery().SetRecoveryJournal(&journal);
      session.Open(wiki);
      session.Recovery().JournalCurrentText(text);
      if (save && session.SaveContent(text) != TSaveResult::Saved) ::_exit(3);
      if (::write(pipe[1], "x", 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(pipe[1]);
    char done = 0;
    EXPECT_EQ(::read(pipe[0], &done, 1), 1);
    ::close(pipe[0]);
    return child;
  };
  const pid_t first = start("typed in the first", false);
  const pid_t second = start("typed and saved in the second", true);
  {
    // While both run, nothing is an orphan.
    TRecoveryJournal journal(journalFolder);
    TWikiSession session;
    session.Recovery().SetRecoveryJournal(&journal);
    session.Open(wiki);
    EXPECT_TRUE(session.Recovery().PendingRecoveries().empty());
  }
  for (pid_t child : {first, second}) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  TRecoveryJournal journal(journalFolder);
  TWikiSession session;
  session.Recovery().SetRecoveryJournal(&journal);
  session.Open(wiki);
  const auto pending = session.Recovery().PendingRecoveries();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Recovery.Text, "typed in the first");
  EXPECT_EQ(pending[0].StoredText, "typed and saved in the second");
  EXPECT_EQ(pending[0].Recovery.Process.rfind(std::to_string(first) + ".", 0), 0u);
}

// The text typed after `count` keys of round `seed`: a deterministic stream of words and line breaks.
std::string Typed(unsigned seed, std::size_t count) {
  std::mt19937 random(seed);
  std::string text;
  static const char* const pieces[] = {"a", "b", "word", " ", "\n", "日本", ","};
  while (text.size() < count * 3) text += pieces[random() % 7];
  return text.substr(0, count);
}

// The child: types into the current page, journaling after each pause as the window's timer does,
// and saving now and then as a page switch does. Reports each finished write on `report`.
[[noreturn]] void Type(const fs::path& wiki, const fs::path& journalFolder, unsigned seed, int report) {
  using Clock = TRecoverySchedule::Clock;
  TRecoveryJournal journal(journalFolder);
  TWikiSession session;
  session.Recovery().SetRecoveryJournal(&journal);
  session.Open(wiki);
  const std::string base = session.CurrentPage()->Content();
  if (::write(report, "R 0\n", 4) < 0) ::_exit(3);
  TRecoverySchedule schedule(std::chrono::milliseconds(1));
  std::mt19937 random(seed * 7 + 1);
  for (std::size_t typed = 1;; ++typed) {
    const std::string text = base + Typed(seed, typed);
    schedule.Edited(Clock::now());
    if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(1200));
    if (schedule.Due(Clock::now())) {
      const bool save = random() % 3 == 0;
      if (save)
        session.SaveContent(text);
      else
        session.Recovery().JournalCurrentText(text);
      schedule.Done();
      const std::string line = (save ? "S " : "J ") + std::to_string(typed) + "\n";
      if (::write(report, line.data(), line.size()) < 0) ::_exit(3);
    }
  }
}

TEST(RecoveryKillTest, AKilledEditorLosesNothingWrittenAndLeavesASoundWiki) {
  TempFolder folder;
  const fs::path wiki = MakeSessionWiki(folder.path() / "kill.wiki", {"start\n"});
  const fs::path journalFolder = folder.path() / "recovery";
  std::mt19937 random(20261215);
  int recovered = 0, saved = 0;
  for (unsigned round = 1; round <= 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The text the child starts from: what the previous rounds left stored.
    std::string base;
    {
      TWikiFile file;
      file.Open(wiki);
      base = TPageStore(file).FindById(1)->Content();
    }

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      Type(wiki, journalFolder, round, pipe[1]);
    }
    ::close(pipe[1]);
    // The kill falls while it types, not while it starts.
    std::string reports;
    char buffer[4096];
    while (reports.find('\n') == std::string::npos) {
      const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      reports.append(buffer, static_cast<std::size_t>(n));
    }
    // A journal write waits for the disk twice, some milliseconds each.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 120000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << status;
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
      reports.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    // The last whole line: one cut by the kill does not count.
    std::size_t last = 0;
    if (const std::size_t end = reports.rfind('\n'); end != std::string::npos) {
      const std::size_t before = reports.rfind('\n', end - 1);
      const std::size_t start = before == std::string::npos ? 0 : before + 1;
      last = std::stoul(reports.substr(start + 2, end - start - 2));
    }

    ASSERT_EQ(QueryOutside(wiki, "PRAGMA integrity_check"), "ok");
    TRecoveryJournal journal(journalFolder);
    TWikiSession session;
    session.Recovery().SetRecoveryJournal(&journal);
    session.Open(wiki);
    ASSERT_EQ(session.CurrentIndex(), 0);
    const auto pending = session.Recovery().PendingRecoveries();
    ASSERT_LE(pending.size(), 1u);
    // What the window would offer, else what is stored: at least everything written before the kill,
    // at most one write more (done but not yet reported).
    const std::string offered = pending.empty() ? session.Outside().StoredText(0) : pending[0].Recovery.Text;
    ASSERT_GE(offered.size(), base.size());
    ASSERT_EQ(offered.substr(0, base.size()), base);
    const std::string typed = offered.substr(base.size());
    ASSERT_EQ(typed, Typed(round, typed.size()));
    ASSERT_GE(typed.size(), last) << reports;
    // The window restores the offered text into the editor, and it is saved with the next switch.
    if (!pending.empty()) {
      ++recovered;
      session.SetCurrentIndex(0);
      ASSERT_EQ(session.SaveContent(offered), TSaveResult::Saved);
      session.Recovery().DiscardRecovery(pending[0].Recovery);
    } else if (typed.size() > 0) {
      ++saved;
    }
    session.Leave();
  }
  // The kills met both states often enough for the test to mean something.
  EXPECT_GT(recovered, 20);
  EXPECT_GT(saved, 3);
}

// Two editors on one wiki, the same page in both: the second saves now and then, the first only
// journals; the second is killed, then the first. The restart offers the first one's text, short
// of nothing it had written. BRISKO_TWO_KILL_ROUNDS sets the rounds (scripts/kill-test.sh runs 100).
TEST(RecoveryKillTest, TwoEditorsOnOneWikiLoseNothingOfTheOneThatDidNotSave) {
  TempFolder folder;
  const fs::path wiki = MakeSessionWiki(folder.path() / "two.wiki", {"start\n"});
  const fs::path journalFolder = folder.path() / "recovery";
  const char* setting = std::getenv("BRISKO_TWO_KILL_ROUNDS");
  const unsigned rounds = setting && *setting ? static_cast<unsigned>(std::atoi(setting)) : 20;
  std::mt19937 random(20270103);
  unsigned written = 0;
  // The child keeps typing (journal only, or with saves) and reports each write on `report`.
  auto start = [&](unsigned seed, bool saves, int& report) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe[0]);
      TRecoveryJournal journal(journalFolder);
      TWikiSession session;
      session.Recovery().SetRecoveryJournal(&journal);
      session.Open(wiki);
      const std::string base = session.CurrentPage()->Content();
      if (::write(pipe[1], "R 0\n", 4) != 4) ::_exit(3);
      std::mt19937 own(seed);
      for (std::size_t typed = 1;; ++typed) {
        const std::string text = base + Typed(seed, typed);
        const bool save = saves && own() % 3 == 0;
        if (save)
          session.SaveContent(text);
        else
          session.Recovery().JournalCurrentText(text);
        const std::string line = (save ? "S " : "J ") + std::to_string(typed) + "\n";
        if (::write(pipe[1], line.data(), line.size()) < 0) ::_exit(3);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    }
    ::close(pipe[1]);
    report = pipe[0];
    // Started: it has read the text it types on.
    char ready[4];
    EXPECT_EQ(::read(report, ready, 4), 4);
    return child;
  };
  // The count of the last whole line on `fd`, read to its end.
  auto lastReported = [](int fd) {
    std::string reports;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      reports.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const std::size_t end = reports.rfind('\n');
    if (end == std::string::npos) return std::size_t{0};
    const std::size_t before = end == 0 ? std::string::npos : reports.rfind('\n', end - 1);
    const std::size_t begin = before == std::string::npos ? 0 : before + 1;
    return static_cast<std::size_t>(std::stoul(reports.substr(begin + 2, end - begin - 2)));
  };
  auto kill = [](pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  };
  for (unsigned round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string base;
    {
      TWikiFile file;
      file.Open(wiki);
      base = TPageStore(file).FindById(1)->Content();
    }
    int firstReport = -1, secondReport = -1;
    const pid_t first = start(round * 2, false, firstReport);
    const pid_t second = start(round * 2 + 1, true, secondReport);
    std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 60000));
    kill(second);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(first);
    const std::size_t last = lastReported(firstReport);
    lastReported(secondReport);

    ASSERT_EQ(QueryOutside(wiki, "PRAGMA integrity_check"), "ok");
    TRecoveryJournal journal(journalFolder);
    TWikiSession session;
    session.Recovery().SetRecoveryJournal(&journal);
    session.Open(wiki);
    // The first one's text, and at most one of the second (its text since its last save).
    std::optional<std::string> offered;
    std::string seen;
    for (const TPendingRecovery& pending : session.Recovery().PendingRecoveries()) {
      seen += pending.Recovery.Process + ": " + pending.Recovery.Text + "\n";
      if (pending.Recovery.Process.rfind(std::to_string(first) + ".", 0) == 0)
        offered = pending.Recovery.Text;
      session.Recovery().DiscardRecovery(pending.Recovery);
    }
    if (last > 0) {
      ++written;
      // Not offered only when the second saved the very same text.
      if (!offered) offered = session.Outside().StoredText(0);
      ASSERT_GE(offered->size(), base.size()) << seen;
      ASSERT_EQ(offered->substr(0, base.size()), base);
      const std::string typed = offered->substr(base.size());
      ASSERT_EQ(typed, Typed(round * 2, typed.size()));
      ASSERT_GE(typed.size(), last);
    }
    session.Leave();
    // The next round starts from what is stored.
  }
  // The kills fell after the first one had written, often enough for the test to mean something.
  EXPECT_GT(written, rounds / 2);
}

}  // namespace
}  // namespace brisko::testing
