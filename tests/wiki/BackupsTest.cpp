#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <set>
#include <thread>

#include "storage/Backup.h"
#include "wiki/Backups.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

std::int64_t At(int y, unsigned m, unsigned d, int hour = 12) {
  using namespace std::chrono;
  return sys_days(year_month_day{year(y), month(m), day(d)}).time_since_epoch().count() * 86400 + hour * 3600;
}

class BackupsTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  const fs::path wiki_ = folder_.path() / "my notes (conflicted).wiki";
  TBackups backups_{folder_.path() / "state"};
};

// Each row: the backups' days (2027-01-xx and 2026-12-xx, noon), now, and the days that stay.
TEST(BackupRetentionTest, KeepsSevenDaysAndFourWeeks) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> times;
    std::int64_t now;
    std::set<std::int64_t> kept;
  };
  const auto jan = [](unsigned d, int hour = 12) { return At(2027, 1, d, hour); };
  const auto dec = [](unsigned d) { return At(2026, 12, d); };
  const std::vector<Case> cases = {
      {"nothing", {}, jan(20), {}},
      {"one old backup stays", {dec(1)}, jan(20), {dec(1)}},
      {"same day: the newest stays, the last 24 hours all stay",
       {jan(18, 8), jan(18, 20), jan(19, 9), jan(19, 10)},
       jan(19, 23),
       {jan(18, 20), jan(19, 9), jan(19, 10)}},
      // 2027-01-04 is a Monday: the weeks are 04-10, 11-17, 18-24 and Dec 28 - Jan 3.
      {"daily for twenty days",
       {jan(1),  jan(2),  jan(3),  jan(4),  jan(5),  jan(6),  jan(7),  jan(8),  jan(9),  jan(10),
        jan(11), jan(12), jan(13), jan(14), jan(15), jan(16), jan(17), jan(18), jan(19), jan(20)},
       jan(20, 13),
       {jan(14), jan(15), jan(16), jan(17), jan(18), jan(19), jan(20), jan(10), jan(3)}},
      {"days with a backup count, not calendar days",
       {dec(1), dec(5), dec(9), dec(13), dec(17), dec(21), dec(25), dec(29), jan(2)},
       jan(20),
       {dec(9), dec(13), dec(17), dec(21), dec(25), dec(29), jan(2)}},
      {"five weeks apart: four weeks stay",
       {dec(1), dec(8), dec(15), dec(22), dec(29)},
       jan(20),
       {dec(1), dec(8), dec(15), dec(22), dec(29)}},
      {"eight days, one a week: the eighth oldest goes",
       {At(2026, 11, 3), At(2026, 11, 10), dec(1), dec(8), dec(15), dec(22), dec(29), jan(5)},
       jan(20),
       {At(2026, 11, 10), dec(1), dec(8), dec(15), dec(22), dec(29), jan(5)}},
  };
  for (const Case& c : cases) {
    std::set<std::int64_t> kept(c.times.begin(), c.times.end());
    for (std::size_t index : TBackups::ToRemove(c.times, c.now)) kept.erase(c.times[index]);
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST_F(BackupsTest, BackupListsAndRestores) {
  MakeSessionWiki(wiki_, {"one", "two", "three"});
  fs::path first;
  {
    TWikiSession session;
    session.Open(wiki_);
    first = backups_.Make(session.File(), At(2027, 1, 2));
    session.AppendPage("Later", TNotation::Markdown, "written after the backup");
    // A second backup of the same day is made by Make, not by MakeDaily.
    EXPECT_FALSE(backups_.MakeDaily(session.File(), At(2027, 1, 2, 13)));
    EXPECT_TRUE(backups_.MakeDaily(session.File(), At(2027, 1, 3)));
  }
  EXPECT_EQ(first.parent_path().parent_path(), folder_.path() / "state");
  EXPECT_EQ(first.parent_path().filename().string().rfind("my_notes__conflicted_-", 0), 0u);
  EXPECT_EQ(first.filename(), "20270102-120000.wiki");

  auto list = backups_.List(wiki_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].TimeText, "2027-01-03 12:00:00");
  EXPECT_EQ(list[0].Pages, 4);
  EXPECT_EQ(list[1].Pages, 3);
  EXPECT_GT(list[1].Size, 0);
  EXPECT_FALSE(list[1].Damaged);

  const fs::path kept = backups_.Restore(wiki_, first, At(2027, 1, 3, 14));
  EXPECT_EQ(QueryOutside(wiki_, "SELECT count(*) FROM documents"), "3");
  EXPECT_EQ(QueryOutside(wiki_, "SELECT group_concat(content, ',') FROM contents"), "one,two,three");
  // The file as it was before the restore is a backup itself.
  EXPECT_EQ(CountPages(kept), 4);
  EXPECT_EQ(backups_.List(wiki_).size(), 3u);
  EXPECT_EQ(QuickCheck(wiki_), "");
}

TEST_F(BackupsTest, RestoreOntoDamagedFile) {
  MakeSessionWiki(wiki_, {"kept text"});
  fs::path backup;
  {
    TWikiSession session;
    session.Open(wiki_);
    backup = backups_.Make(session.File(), At(2027, 1, 2));
  }
  for (const std::string& damage : {std::string("not a database at all, just text\n"), std::string()}) {
    std::string bytes = ReadBytes(wiki_);
    if (damage.empty()) {
      // A file cut short in the middle, as a sync client copying mid-write leaves it.
      bytes.resize(bytes.size() / 2);
      for (std::size_t i = 100; i < bytes.size(); i += 7) bytes[i] = '\x5a';
    } else {
      bytes = damage;
    }
    WriteBytes(wiki_, bytes);
    WriteBytes(wiki_.string() + "-journal", "stale journal of another machine");
    EXPECT_NE(QuickCheck(wiki_), "");

    const fs::path kept = backups_.Restore(wiki_, backup, At(2027, 1, 3));
    EXPECT_EQ(QuickCheck(wiki_), "");
    EXPECT_EQ(QueryOutside(wiki_, "SELECT content FROM contents"), "kept text");
    EXPECT_FALSE(fs::exists(wiki_.string() + "-journal"));
    // The damaged file is kept aside byte for byte.
    EXPECT_NE(kept.filename().string().find("-damaged"), std::string::npos);
    EXPECT_EQ(ReadBytes(kept), bytes);
    EXPECT_EQ(ReadBytes(kept.string() + "-journal"), "stale journal of another machine");
  }
}

// A file cut at a page boundary, as a copy taken mid-write leaves it, is named damaged.
TEST_F(BackupsTest, QuickCheckNamesAFileCutShort) {
  std::vector<std::string> texts(40, std::string(3000, 'x'));
  MakeSessionWiki(wiki_, texts);
  EXPECT_EQ(QuickCheck(wiki_), "");
  std::string bytes = ReadBytes(wiki_);
  const std::size_t pageSize = std::stoul(QueryOutside(wiki_, "PRAGMA page_size"));
  bytes.resize(bytes.size() - pageSize);
  WriteBytes(wiki_, bytes);
  EXPECT_NE(QuickCheck(wiki_), "");
}

// Two windows open one wiki in the same second and both make the day's backup: neither fails,
// and what lands is a sound copy.
TEST_F(BackupsTest, TwoProcessesBackingUpAtOnceBothSucceed) {
  MakeSessionWiki(wiki_, {std::string(200000, 'x'), "two"});
  for (unsigned day = 1; day <= 20; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    std::latch start(2);
    std::string failures[2];
    auto backUp = [&](int n) {
      try {
        TWikiFile file;
        file.Open(wiki_);
        start.arrive_and_wait();
        backups_.MakeDaily(file, At(2027, 1, day));
      } catch (const std::exception& e) {
        failures[n] = e.what();
      }
    };
    std::thread first(backUp, 0);
    std::thread second(backUp, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
  }
  const auto list = backups_.List(wiki_);
  ASSERT_GE(list.size(), 1u);
  for (const TBackupEntry& entry : list) {
    EXPECT_FALSE(entry.Damaged) << entry.Path;
    EXPECT_EQ(entry.Pages, 2) << entry.Path;
  }
  // No part of a copy is left behind.
  for (const auto& item : fs::directory_iterator(list.front().Path.parent_path()))
    EXPECT_EQ(item.path().extension(), ".wiki") << item.path();
}

TEST_F(BackupsTest, RefusesDamagedBackupAndLeavesTheWiki) {
  MakeSessionWiki(wiki_, {"current"});
  const fs::path bad = folder_.path() / "bad.wiki";
  WriteBytes(bad, "garbage");
  const std::string before = ReadBytes(wiki_);
  EXPECT_THROW(backups_.Restore(wiki_, bad, At(2027, 1, 3)), std::runtime_error);
  EXPECT_EQ(ReadBytes(wiki_), before);
  EXPECT_TRUE(backups_.List(wiki_).empty());
}

}  // namespace
}  // namespace brisko::testing
