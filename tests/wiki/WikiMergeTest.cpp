#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "storage/Backup.h"
#include "wiki/SessionWiki.h"
#include "wiki/WikiMerge.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

using TKept = std::vector<std::string>;
using TFiles = std::vector<std::pair<const char*, const char*>>;      // name, hash
using TFileSteps = std::vector<std::pair<TFileAction, std::string>>;  // action, name (new name of a copy)

// One side of a case: the page (absent when `text` is null), its kept texts, whether it was deleted.
// The cases below name only the members that differ from a plain page.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
struct Side {
  const char* text = nullptr;
  TKept kept;
  bool deleted = false;
  const char* created = "2027-01-01 10:00:00";
  const char* title = "P";
  TFiles files;  // attached to the page
  TFiles gone;   // deleted from it
};

TMergeSide Build(const Side& side) {
  TMergeSide built;
  if (side.text) built.Pages.push_back({7, side.created, side.title, TNotation::Markdown, side.text});
  for (const std::string& text : side.kept) built.History[7].push_back({"P", text});
  if (side.deleted) built.Deleted.insert(7);
  for (const auto& [name, hash] : side.files)
    built.Files[7].push_back({.Id = 0, .PageId = 7, .Name = name, .Hash = hash});
  for (const auto& [name, hash] : side.gone)
    built.DeletedFiles[7].push_back({.Id = 0, .PageId = 7, .Name = name, .Hash = hash});
  return built;
}

TEST(MergePlanTest, EachCase) {
  struct Case {
    const char* name;
    Side ours;
    Side theirs;
    std::vector<TMergeAction> actions;
    std::string text;      // written here, where the action writes
    std::string newTitle;  // of a page that comes in or is renamed
    TFileSteps files = {};
  };
  const auto files = [](TFiles ours, TFiles oursGone, TFiles theirs, TFiles theirsGone) {
    return std::pair<Side, Side>{{"a", {"a"}, false, "2027-01-01 10:00:00", "P", ours, oursGone},
                                 {"a", {"a"}, false, "2027-01-01 10:00:00", "P", theirs, theirsGone}};
  };
  using F = TFileAction;
  const std::vector<std::tuple<const char*, std::pair<Side, Side>, TFileSteps>> fileCases = {
      {"one file on both", files({{"f.png", "1"}}, {}, {{"f.png", "1"}}, {}), {}},
      {"attached there", files({}, {}, {{"f.png", "1"}}, {}), {{F::NewThere, "f.png"}}},
      {"attached here", files({{"f.png", "1"}}, {}, {}, {}), {{F::NewHere, "f.png"}}},
      {"changed there",
       files({{"f.png", "1"}}, {}, {{"f.png", "2"}}, {{"f.png", "1"}}),
       {{F::Theirs, "f.png"}}},
      {"changed here", files({{"f.png", "2"}}, {{"f.png", "1"}}, {{"f.png", "1"}}, {}), {{F::Ours, "f.png"}}},
      {"changed on both",
       files({{"f.png", "2"}}, {{"f.png", "1"}}, {{"f.png", "3"}}, {{"f.png", "1"}}),
       {{F::Conflict, "f (copy 2027-01-02).png"}}},
      {"changed on both, copy name taken, no extension",
       files({{"README", "2"}, {"README (copy 2027-01-02)", "9"}}, {}, {{"README", "3"}}, {}),
       {{F::Conflict, "README (copy 2027-01-02 2)"}, {F::NewHere, "README (copy 2027-01-02)"}}},
      {"deleted there, unchanged here",
       files({{"f.png", "1"}}, {}, {}, {{"f.png", "1"}}),
       {{F::Deleted, "f.png"}}},
      {"deleted there, changed here",
       files({{"f.png", "2"}}, {{"f.png", "1"}}, {}, {{"f.png", "1"}}),
       {{F::KeptChanged, "f.png"}}},
      {"deleted here, unchanged there",
       files({}, {{"f.png", "1"}}, {{"f.png", "1"}}, {}),
       {{F::StaysDeleted, "f.png"}}},
      {"deleted here, changed there",
       files({}, {{"f.png", "1"}}, {{"f.png", "2"}}, {{"f.png", "1"}}),
       {{F::Revived, "f.png"}}},
  };
  for (const auto& [name, sides, expected] : fileCases) {
    const auto steps = PlanMerge(Build(sides.first), Build(sides.second), {}, "2027-01-02");
    ASSERT_EQ(steps.size(), 1u) << name;
    EXPECT_EQ(steps[0].Action, TMergeAction::Same) << name;
    TFileSteps actual;
    for (const TFileStep& step : steps[0].Files)
      actual.emplace_back(step.Action, step.NewName.empty() ? step.Name : step.NewName);
    EXPECT_EQ(actual, expected) << name;
  }
  const std::vector<Case> cases = {
      {"changed there only", {"a", {}}, {"b", {"a"}}, {TMergeAction::Theirs}, "b", ""},
      {"changed here only", {"b", {"a"}}, {"a", {}}, {TMergeAction::Ours}, "", ""},
      {"both the same text", {"x", {"a"}}, {"x", {"a", "w"}}, {TMergeAction::Same}, "", ""},
      {"both apart",
       {"1\nA\n3\n4\n", {"1\n2\n3\n4\n"}},
       {"1\n2\n3\nB\n", {"0\n", "1\n2\n3\n4\n"}},
       {TMergeAction::Merged},
       "1\nA\n3\nB\n",
       ""},
      {"both in the same lines",
       {"1\nA\n3\n", {"1\n2\n3\n"}},
       {"1\nB\n3\n", {"1\n2\n3\n"}},
       {TMergeAction::Conflict},
       "1\nB\n3\n",
       "P (copy 2027-01-02)"},
      {"both changed, no common text kept",
       {"A", {"a1"}},
       {"B", {"b1"}},
       {TMergeAction::Conflict},
       "B",
       "P (copy 2027-01-02)"},
      {"deleted there, unchanged here", {"d", {}}, {nullptr, {"d"}, true}, {TMergeAction::Deleted}, "", ""},
      {"deleted there, changed here",
       {"d2", {"d"}},
       {nullptr, {"d"}, true},
       {TMergeAction::KeptChanged},
       "",
       ""},
      {"deleted here, unchanged there",
       {nullptr, {"e"}, true},
       {"e", {}},
       {TMergeAction::StaysDeleted},
       "e",
       ""},
      {"deleted here, changed there",
       {nullptr, {"e"}, true},
       {"e2", {"e"}},
       {TMergeAction::Revived},
       "e2",
       ""},
      {"new on both under one id",
       {"mine", {}, false, "2027-01-02 08:00:00", "Mine"},
       {"yours", {}, false, "2027-01-02 09:00:00", "Yours"},
       {TMergeAction::NewHere, TMergeAction::NewThere},
       "yours",
       ""},
      {"new on both under one title",
       {"mine", {}, false, "2027-01-02 08:00:00", "New"},
       {"yours", {}, false, "2027-01-02 09:00:00", "New"},
       {TMergeAction::NewHere, TMergeAction::NewThereCopy},
       "yours",
       "New (copy 2027-01-02)"},
      {"new on both, same title and text",
       {"same", {}, false, "2027-01-02 08:00:00", "New"},
       {"same", {}, false, "2027-01-02 09:00:00", "New"},
       {TMergeAction::NewHere, TMergeAction::Same},
       "",
       ""},
      {"renamed there only",
       {"a", {}},
       {"b", {"a"}, false, "2027-01-01 10:00:00", "Q"},
       {TMergeAction::Theirs},
       "b",
       "Q"},
      {"renamed there only, text the same",
       {"a", {"a"}},
       {"a", {"a"}, false, "2027-01-01 10:00:00", "Q"},
       {TMergeAction::Same},
       "",
       "Q"},
      {"renamed here only, text the same",
       {"a", {"a"}, false, "2027-01-01 10:00:00", "Q"},
       {"a", {"a"}},
       {TMergeAction::Same},
       "",
       ""},
      {"deleted there, unchanged text, an attachment added here",
       {"d", {}, false, "2027-01-01 10:00:00", "P", {{"f.png", "1"}}},
       {nullptr, {"d"}, true},
       {TMergeAction::KeptChanged},
       "",
       ""},
      {"deleted here, unchanged text, an attachment added there",
       {nullptr, {"e"}, true},
       {"e", {}, false, "2027-01-01 10:00:00", "P", {{"f.png", "1"}}},
       {TMergeAction::Revived},
       "e",
       ""},
  };
  for (const Case& c : cases) {
    const auto steps = PlanMerge(Build(c.ours), Build(c.theirs), {}, "2027-01-02");
    std::vector<TMergeAction> actions;
    for (const TMergeStep& step : steps) actions.push_back(step.Action);
    EXPECT_EQ(actions, c.actions) << c.name;
    if (steps.empty()) continue;
    const TMergeStep& last = steps.back();
    if (!c.text.empty()) {
      EXPECT_EQ(last.Text, c.text) << c.name;
    }
    EXPECT_EQ(last.NewTitle, c.newTitle) << c.name;
  }
  // A page protected here that the other copy deleted stays.
  const auto kept = PlanMerge(Build({"d", {}}), Build({nullptr, {"d"}, true}), {7}, "2027-01-02");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Action, TMergeAction::KeptProtected);
}

// In memory where the system offers it: each page command syncs the disk, which would make the
// thousand-page merge crawl.
class MergeFolder {
 public:
  MergeFolder() {
    std::error_code error;
    fs::path base = "/dev/shm";
    if (!fs::is_directory(base, error)) base = fs::temp_directory_path();
    std::random_device random;
    path_ = base / ("brisko-merge-" + std::to_string(random()) + "-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~MergeFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class WikiMergeTest : public ::testing::Test {
 protected:
  // The page titles and texts of a file in sort order.
  static std::vector<std::pair<std::string, std::string>> Pages(const fs::path& path) {
    TWikiFile file;
    file.Open(path);
    std::vector<std::pair<std::string, std::string>> pages;
    for (const TMergePage& page : ReadMergeSide(file).Pages) pages.emplace_back(page.Title, page.Text);
    return pages;
  }
  // Merges and counts the steps of each action.
  static std::map<TMergeAction, int> Merge(const fs::path& into, const fs::path& copy) {
    TWikiSession ours;
    ours.Open(into);
    TWikiSession theirs;
    theirs.Open(copy);
    std::set<std::int32_t> protectedIds;
    const TMergeSide here = ReadMergeSide(ours.File(), &protectedIds);
    const TMergeSide there = ReadMergeSide(theirs.File());
    const auto steps = PlanMerge(here, there, protectedIds, "2027-01-02");
    ApplyMerge(ours, there, steps);
    std::map<TMergeAction, int> counts;
    for (const TMergeStep& step : steps) ++counts[step.Action];
    return counts;
  }
  static void Copy(const fs::path& from, const fs::path& to) {
    TWikiFile file;
    file.Open(from);
    BackupDatabase(file.Connection(), to);
  }
  static void SetText(TWikiSession& session, const std::string& title, const std::string& text) {
    TPageChanges changes;
    changes.Content = text;
    session.ChangePage(session.IndexOfTitle(title), changes);
  }

  MergeFolder folder_;
  const fs::path ours_ = folder_.path() / "notes.wiki";
  const fs::path theirs_ = folder_.path() / "notes (conflicted copy 2027-01-02).wiki";
};

// Two copies of one file, changed apart: every rule at once, in one file, in this copy's order.
TEST_F(WikiMergeTest, MergesTwoFiles) {
  MakeSessionWiki(ours_, {"1\n2\n3\n4\n", "b\n", "c\n", "d\n", "e\n"});
  Copy(ours_, theirs_);
  {
    TWikiSession here;
    here.Open(ours_);
    SetText(here, "A", "1\nours\n3\n4\n");
    SetText(here, "B", "b here\n");
    here.DeletePage(here.IndexOfTitle("D"));
    here.AppendPage("Here", TNotation::Markdown, "made here\n");
  }
  {
    TWikiSession there;
    there.Open(theirs_);
    SetText(there, "A", "1\n2\n3\ntheirs\n");
    SetText(there, "B", "b there\n");
    SetText(there, "C", "c there\n");
    there.DeletePage(there.IndexOfTitle("E"));
    there.SetCurrentIndex(there.IndexOfTitle("A"));
    there.CreatePage("After A", TNotation::Markdown, "made there\n");
  }
  Merge(ours_, theirs_);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A", "1\nours\n3\ntheirs\n"},        {"After A", "made there\n"}, {"B", "b here\n"},
      {"B (copy 2027-01-02)", "b there\n"}, {"C", "c there\n"},          {"Here", "made here\n"},
  };
  EXPECT_EQ(Pages(ours_), expected);
  // Merging the same copy again brings nothing more.
  Merge(ours_, theirs_);
  EXPECT_EQ(Pages(ours_).size(), expected.size());
}

// Attachments by the rules, with their bytes, and those of pages that come in with them.
TEST_F(WikiMergeTest, MergesAttachments) {
  MakeSessionWiki(ours_, {"a\n", "b\n"});
  {
    TWikiSession session;
    session.Open(ours_);
    const int a = session.IndexOfTitle("A");
    for (const char* name : {"same.txt", "theirs.txt", "both.txt", "gone.txt"})
      session.Attachments().Attach(a, name, std::string("old ") + name);
  }
  Copy(ours_, theirs_);
  {
    TWikiSession here;
    here.Open(ours_);
    const int a = here.IndexOfTitle("A");
    here.Attachments().Delete(a, "both.txt");
    here.Attachments().Attach(a, "both.txt", "both here");
    here.Attachments().Attach(a, "here.txt", "made here");
  }
  {
    TWikiSession there;
    there.Open(theirs_);
    const int a = there.IndexOfTitle("A");
    for (const char* name : {"theirs.txt", "both.txt"}) {
      there.Attachments().Delete(a, name);
      there.Attachments().Attach(a, name, std::string("there ") + name);
    }
    there.Attachments().Delete(a, "gone.txt");
    there.AppendPage("New", TNotation::Markdown, "n\n");
    there.Attachments().Attach(there.IndexOfTitle("New"), "n.png", "png bytes");
  }
  const auto counts = Merge(ours_, theirs_);
  EXPECT_EQ(counts.at(TMergeAction::NewThere), 1);
  TWikiSession merged;
  merged.Open(ours_);
  const auto contents = [&](const std::string& title) {
    std::map<std::string, std::string> found;
    const int index = merged.IndexOfTitle(title);
    for (const TAttachment& file : merged.Attachments().List(index))
      found[file.Name] = merged.Attachments().ContentOf(file);
    return found;
  };
  EXPECT_EQ(contents("A"), (std::map<std::string, std::string>{
                               {"both (copy 2027-01-02).txt", "there both.txt"},
                               {"both.txt", "both here"},
                               {"here.txt", "made here"},
                               {"same.txt", "old same.txt"},
                               {"theirs.txt", "there theirs.txt"},
                           }));
  EXPECT_EQ(contents("New"), (std::map<std::string, std::string>{{"n.png", "png bytes"}}));
  merged.Leave();
  // Merging the same copy again brings nothing more.
  Merge(ours_, theirs_);
  TWikiSession again;
  again.Open(ours_);
  EXPECT_EQ(again.Attachments().List(again.IndexOfTitle("A")).size(), 5u);
  EXPECT_EQ(again.Attachments().List(again.IndexOfTitle("New")).size(), 1u);
}

// A rename on one side meets a link to the old title on the other: the link follows the rename.
TEST_F(WikiMergeTest, RenamesMeetLinks) {
  MakeSessionWiki(ours_, {"a0\n", "b0\n"});
  {
    // A version of each kept before the copies part: the title they had in common.
    TWikiSession session;
    session.Open(ours_);
    SetText(session, "A", "a\n");
    SetText(session, "B", "b\n");
  }
  Copy(ours_, theirs_);
  {
    TWikiSession here;
    here.Open(ours_);
    here.Links().RenamePageRewritingLinks(here.IndexOfTitle("A"), "A here");
    here.AppendPage("Here", TNotation::Markdown, "[[B]] and [[x|B]]\n");
  }
  {
    TWikiSession there;
    there.Open(theirs_);
    there.Links().RenamePageRewritingLinks(there.IndexOfTitle("B"), "B there");
    there.AppendPage("There", TNotation::Markdown, "[[A]]\n");
  }
  Merge(ours_, theirs_);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A here", "a\n"},
      {"B there", "b\n"},
      {"There", "[[A here]]\n"},
      {"Here", "[[B there]] and [[x|B there]]\n"},
  };
  EXPECT_EQ(Pages(ours_), expected);
}

// A merge that fails part way leaves the file as it was.
TEST_F(WikiMergeTest, AllOrNothing) {
  MakeSessionWiki(ours_, {"a\n", "b\n"});
  Copy(ours_, theirs_);
  {
    TWikiSession there;
    there.Open(theirs_);
    SetText(there, "A", "a there\n");
    there.AppendPage("New", TNotation::Markdown, "n\n");
  }
  const std::string before = ReadBytes(ours_);
  TWikiSession ours;
  ours.Open(ours_);
  TWikiSession theirs;
  theirs.Open(theirs_);
  const TMergeSide here = ReadMergeSide(ours.File());
  const TMergeSide there = ReadMergeSide(theirs.File());
  auto steps = PlanMerge(here, there, {}, "2027-01-02");
  // A step that cannot be written, after those that can.
  TMergeStep bad;
  bad.Action = TMergeAction::NewThere;
  bad.Title = "";
  bad.TheirIndex = 0;
  steps.push_back(bad);
  EXPECT_ANY_THROW(ApplyMerge(ours, there, steps));
  // The page list follows the file back.
  EXPECT_EQ(ours.Pages().size(), 2u);
  EXPECT_EQ(ours.Pages()[0].Title(), "A");
  ours.Leave();
  EXPECT_EQ(Pages(ours_), (std::vector<std::pair<std::string, std::string>>{{"A", "a\n"}, {"B", "b\n"}}));
}

// A thousand pages, random edits on both copies: no line written on either side is lost.
TEST_F(WikiMergeTest, RandomEditsLoseNoLine) {
  constexpr int kPages = 1000;
  constexpr int kEdits = 500;
  std::vector<std::string> texts;
  for (int p = 0; p < kPages; ++p) {
    std::string text;
    for (int l = 0; l < 12; ++l) text += "page " + std::to_string(p) + " line " + std::to_string(l) + "\n";
    texts.push_back(text);
  }
  MakeSessionWiki(ours_, {});
  {
    TWikiSession session;
    session.Open(ours_);
    session.File().Transaction([&] {
      for (int p = 0; p < kPages; ++p)
        session.AppendPage("Page " + std::to_string(p), TNotation::Markdown, texts[p]);
    });
  }
  Copy(ours_, theirs_);
  std::set<std::string> written, attached;
  std::mt19937 random(12345);
  const auto edit = [&](const fs::path& path, const std::string& side) {
    TWikiSession session;
    session.Open(path);
    for (int n = 0; n < kEdits; ++n) {
      const int page = static_cast<int>(random() % kPages);
      const std::string title = "Page " + std::to_string(page);
      const int index = session.IndexOfTitle(title);
      if (index < 0) continue;
      std::string text = session.Pages()[static_cast<std::size_t>(index)].Content();
      std::vector<std::string> lines;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
      }
      const std::string line = side + " edit " + std::to_string(n) + "\n";
      switch (random() % 5) {
        case 0: {
          // A side may replace its own earlier line: that one is then gone by its own hand.
          std::string& replaced = lines[random() % lines.size()];
          written.erase(replaced);
          replaced = line;
          break;
        }
        case 1:
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(random() % (lines.size() + 1)), line);
          break;
        case 2:
          session.SetCurrentIndex(index);
          session.CreatePage(side + " new " + std::to_string(n), TNotation::Markdown, line);
          written.insert(line);
          continue;
        case 3:
          session.Attachments().Attach(index, side + " " + std::to_string(n) + ".txt", line);
          attached.insert(line);
          continue;
        default:
          if (n % 5 == 0) {
            for (const std::string& gone : lines) written.erase(gone);
            for (const TAttachment& file : session.Attachments().List(index))
              attached.erase(session.Attachments().ContentOf(file));
            session.DeletePage(index);
            continue;
          }
          lines.push_back(line);
      }
      written.insert(line);
      std::string changed;
      for (const std::string& l : lines) changed += l;
      SetText(session, title, changed);
    }
  };
  edit(ours_, "ours");
  edit(theirs_, "theirs");
  const std::string copyBefore = ReadBytes(theirs_);
  auto counts = Merge(ours_, theirs_);
  EXPECT_EQ(ReadBytes(theirs_), copyBefore);
  // Every kind of page the edits make is met, so the lines are kept by the rules, not by copies.
  for (TMergeAction action : {TMergeAction::Ours, TMergeAction::Theirs, TMergeAction::Merged,
                              TMergeAction::Deleted, TMergeAction::NewHere, TMergeAction::NewThere})
    EXPECT_GT(counts[action], 0) << MergeActionName(action);
  EXPECT_LT(counts[TMergeAction::Conflict], counts[TMergeAction::Merged] + counts[TMergeAction::Theirs]);

  std::set<std::string> present;
  for (const auto& page : Pages(ours_))
    for (std::size_t at = 0; at < page.second.size();) {
      const std::size_t end = page.second.find('\n', at);
      present.insert(page.second.substr(at, end - at + 1));
      at = end + 1;
    }
  std::vector<std::string> lost;
  for (const std::string& line : written)
    if (!present.count(line)) lost.push_back(line);
  EXPECT_TRUE(lost.empty()) << lost.size() << " lost, first: " << lost.front();
  TWikiSession merged;
  merged.Open(ours_);
  for (int index = 0; index < static_cast<int>(merged.Pages().size()); ++index)
    for (const TAttachment& file : merged.Attachments().List(index))
      attached.erase(merged.Attachments().ContentOf(file));
  EXPECT_TRUE(attached.empty()) << attached.size() << " attachments lost, first: " << *attached.begin();
  merged.Leave();
  EXPECT_EQ(QuickCheck(ours_), "");
}

}  // namespace
}  // namespace brisko::testing
