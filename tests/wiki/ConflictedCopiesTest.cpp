#include <gtest/gtest.h>

#include "storage/TempWiki.h"
#include "wiki/ConflictedCopies.h"

namespace brisko::testing {
namespace {

TEST(ConflictedCopiesTest, Names) {
  struct Case {
    const char* name;
    bool conflicted;
  };
  const Case cases[] = {
      {"notes (conflicted copy 2027-01-02).wiki", true},
      {"notes (Anna's conflicted copy 2027-01-02).wiki", true},
      {"notes (Conflicted Copy 2027-01-02 120000).wiki", true},
      {"notes.sync-conflict-20270102-120000-ABCDEFG.wiki", true},
      {"notes_conflict-20270102-120000.wiki", true},
      {"notes (SFConflict anna@example.org 2027-01-02-12-00-00).wiki", true},
      {"notes.wiki", false},
      {"notes (1).wiki", false},
      {"notes (conflicted copy 2027-01-02).txt", false},
      {"other (conflicted copy 2027-01-02).wiki", false},
      {"notes2 (conflicted copy 2027-01-02).wiki", false},
      {"notes.sync-conflict-20270102-120000-ABCDEFG.wiki-journal", false},
      {"notes-laptop.wiki", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsConflictedCopyName("notes.wiki", c.name), c.conflicted) << c.name;
}

TEST(ConflictedCopiesTest, FindsThoseBesideTheWiki) {
  TempFolder folder;
  for (const char* name : {"notes.wiki", "notes (conflicted copy 2027-01-02).wiki",
                           "notes.sync-conflict-20270102-120000-ABC.wiki", "notes (1).wiki"})
    WriteBytes(folder.path() / name, "x");
  std::filesystem::create_directory(folder.path() / "notes (conflicted copy 2027-01-03).wiki");
  const auto copies = FindConflictedCopies(folder.path() / "notes.wiki");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].filename(), "notes (conflicted copy 2027-01-02).wiki");
  EXPECT_EQ(copies[1].filename(), "notes.sync-conflict-20270102-120000-ABC.wiki");
}

}  // namespace
}  // namespace brisko::testing
