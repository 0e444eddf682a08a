#include "storage/PageSearcher.h"
#include "util/Regex.h"
#include "wiki/PageReplace.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

class PageReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = MakeSessionWiki(folder_.path() / "r.wiki", {"Ann Lee met ann lee.", "nothing",
                                                        "Ann Lee\r\nagain Ann Lee", "locked Ann Lee"});
    session_.Open(path_);
    TPageChanges locked;
    locked.ReadOnly = true;
    session_.ChangePage(3, locked);
  }
  std::string Text(const std::string& title) {
    return QueryOutside(
        path_,
        "SELECT c.content FROM contents c JOIN documents d ON d.id = c.id WHERE d.title = '" + title + "'");
  }
  std::vector<std::string> Texts() { return {Text("A"), Text("B"), Text("C"), Text("D")}; }
  static std::vector<std::string> Titles(const std::vector<TPageReplacement>& pages) {
    std::vector<std::string> titles;
    for (const TPageReplacement& page : pages)
      titles.push_back(page.Title + "=" + std::to_string(page.Matches.size()));
    return titles;
  }

  TempFolder folder_;
  std::filesystem::path path_;
  TWikiSession session_;
};

TEST_F(PageReplaceTest, PlanListsChangesAndSkipsReadOnlyPages) {
  TPageReplacer replacer(session_);
  const TReplacePlan plan = replacer.Plan({"(\\w+) (\\w+)", "$2, $1", true, true, {}});
  EXPECT_EQ(Titles(plan.Pages), (std::vector<std::string>{"A=2", "C=2"}));
  EXPECT_EQ(Titles(plan.ReadOnly), (std::vector<std::string>{"D=1"}));
  EXPECT_EQ(plan.Pages[0].NewText(), "Lee, Ann ann, met lee.");
  EXPECT_EQ(plan.Pages[1].NewText(), "Lee, Ann\r\nAnn, again Lee");

  const TReplacePlan literal = replacer.Plan({"ann lee", "$1", false, false, {}});
  EXPECT_EQ(Titles(literal.Pages), (std::vector<std::string>{"A=2", "C=2"}));
  EXPECT_EQ(literal.Pages[0].NewText(), "$1 met $1.");
  EXPECT_EQ(Titles(replacer.Plan({"ann lee", "x", false, true, {}}).Pages),
            (std::vector<std::string>{"A=1"}));
  EXPECT_EQ(Titles(replacer.Plan({"Ann Lee", "x", false, true, {"C", "nobody"}}).Pages),
            (std::vector<std::string>{"C=2"}));

  EXPECT_THROW(replacer.Plan({"(", "x", true, false, {}}), ESearchPatternError);
  EXPECT_THROW(replacer.Plan({"(a)", "$2", true, false, {}}), ERegexError);
}

TEST_F(PageReplaceTest, ApplyKeepsHistoryAndUndoRestoresEveryPage) {
  const std::vector<std::string> before = Texts();
  TPageReplacer replacer(session_);
  TReplacePlan plan = replacer.Plan({"ann lee", "Ann Park", false, false, {}});
  ASSERT_EQ(plan.Pages.size(), 2u);
  plan.Pages[0].Matches[1].Selected = false;  // leave "ann lee." in A
  const TReplaceResult done = replacer.Apply(plan);
  EXPECT_EQ(done.Replaced(), 3u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Ann Park met ann lee.", "nothing",
                                               "Ann Park\r\nagain Ann Park", "locked Ann Lee"}));
  const std::int32_t idA = session_.Pages()[0].Id();
  EXPECT_EQ(VersionTexts(session_, idA), (std::vector<std::string>{before[0]}));

  const TUndoReplaceResult undone = replacer.Undo(done);
  EXPECT_EQ(undone.Restored, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(VersionTexts(session_, idA), (std::vector<std::string>{before[0], "Ann Park met ann lee."}));

  // A page changed after the replace keeps its new text; the others are restored.
  const TReplaceResult again = replacer.Apply(replacer.Plan({"ann lee", "X", false, false, {}}));
  session_.SetCurrentIndex(2);
  ASSERT_EQ(session_.SaveContent("edited"), TSaveResult::Saved);
  const TUndoReplaceResult partly = replacer.Undo(again);
  EXPECT_EQ(partly.Restored, (std::vector<std::string>{"A"}));
  EXPECT_EQ(partly.Kept, (std::vector<std::string>{"C"}));
  EXPECT_EQ(Text("A"), before[0]);
  EXPECT_EQ(Text("C"), "edited");
}

TEST_F(PageReplaceTest, FailureInTheMiddleWritesNothing) {
  const std::vector<std::string> before = Texts();
  const TReplacePlan plan = TPageReplacer(session_).Plan({"Ann", "Bo", false, true, {}});
  ASSERT_EQ(plan.Pages.size(), 2u);
  // The second page's write fails after the first was written.
  RunOutside(path_,
             "CREATE TRIGGER fail BEFORE UPDATE ON contents WHEN new.content LIKE 'Bo Lee%again%' "
             "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  EXPECT_THROW(TPageReplacer(session_).Apply(plan), EDatabaseError);
  EXPECT_EQ(Texts(), before);
  for (const auto& page : session_.Pages()) EXPECT_TRUE(VersionTexts(session_, page->Id()).empty());
  EXPECT_EQ(session_.Pages().size(), 4u);
  // A text changed since planning refuses the whole replace.
  RunOutside(path_, "DROP TRIGGER fail; UPDATE contents SET content = 'Ann changed' WHERE id = " +
                        std::to_string(session_.Pages()[2].Id()));
  EXPECT_THROW(TPageReplacer(session_).Apply(plan), EReplaceOutdated);
  EXPECT_EQ(Text("A"), before[0]);
}

}  // namespace
}  // namespace brisko::testing
