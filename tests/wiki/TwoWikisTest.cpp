#include "storage/PageStore.h"
#include "wiki/SessionWiki.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

long long Count(const fs::path& wiki, const std::string& sql) { return std::stoll(QueryOutside(wiki, sql)); }

std::string Setting(const fs::path& wiki, const std::string& key) {
  return QueryOutside(wiki, "SELECT value FROM schemata WHERE key = '" + key + "'");
}

long long PagesTitled(const fs::path& wiki, const std::string& title) {
  return Count(wiki, "SELECT count(*) FROM documents WHERE title = '" + title + "'");
}

long long VersionsHolding(const fs::path& wiki, const std::string& text) {
  return Count(wiki, "SELECT count(*) FROM page_history WHERE content = '" + text + "'");
}

class TwoWikisTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  const fs::path a_ = folder_.path() / "a.wiki";
  const fs::path b_ = folder_.path() / "b.wiki";
};

// Pages, settings and history written through each of two sessions land in its own file only.
TEST_F(TwoWikisTest, EachSessionWritesItsOwnFile) {
  TWikiSession first;
  TWikiSession second;
  first.Create(a_);
  second.Create(b_);
  first.AppendPage("Only in A", TNotation::Markdown, "first text of A");
  second.AppendPage("Only in B", TNotation::Markdown, "first text of B");
  EXPECT_EQ(first.Path(), a_);
  EXPECT_EQ(second.Path(), b_);

  first.SetCurrentIndex(0);
  second.SetCurrentIndex(0);
  ASSERT_EQ(first.SaveContent("second text of A"), TSaveResult::Saved);
  ASSERT_EQ(second.SaveContent("second text of B"), TSaveResult::Saved);
  const TPdfSettings loaded = first.Preferences().Pdf();
  TPdfSettings shownA = loaded;
  shownA.HeaderString = "header of A";
  first.Preferences().Store(loaded, shownA);
  TPdfSettings shownB = loaded;
  shownB.FooterString = "footer of B";
  second.Preferences().Store(loaded, shownB);
  first.WriteLastOpenPage();
  second.WriteLastOpenPage();

  struct TExpected {
    fs::path Wiki;
    std::string Own, Other;
  };
  for (const TExpected& c : {TExpected{a_, "A", "B"}, TExpected{b_, "B", "A"}}) {
    SCOPED_TRACE(c.Wiki.string());
    EXPECT_EQ(PagesTitled(c.Wiki, "Only in " + c.Own), 1);
    EXPECT_EQ(PagesTitled(c.Wiki, "Only in " + c.Other), 0);
    EXPECT_EQ(VersionsHolding(c.Wiki, "first text of " + c.Own), 1);
    EXPECT_EQ(VersionsHolding(c.Wiki, "first text of " + c.Other), 0);
    EXPECT_EQ(Setting(c.Wiki, "LastOpenPage"), "Only in " + c.Own);
  }
  EXPECT_EQ(Setting(a_, "PDFHeaderString"), "header of A");
  EXPECT_EQ(Setting(a_, "PDFFooterString"), "<none>");
  EXPECT_EQ(Setting(b_, "PDFFooterString"), "footer of B");
  EXPECT_EQ(Setting(b_, "PDFHeaderString"), "<none>");
  EXPECT_EQ(first.Preferences().Pdf().HeaderString, "header of A");
  EXPECT_EQ(second.Preferences().Pdf().HeaderString, "");
  ASSERT_EQ(first.History().Versions(0).size(), 1u);
  EXPECT_EQ(first.History().VersionText(first.History().Versions(0)[0].Version.Id), "first text of A");

  // Leaving one wiki leaves the other open and writable.
  first.Leave();
  EXPECT_FALSE(first.IsOpen());
  ASSERT_TRUE(second.IsOpen());
  second.AppendPage("After A left", TNotation::Text, "");
  EXPECT_EQ(PagesTitled(b_, "After A left"), 1);
  EXPECT_EQ(PagesTitled(a_, "After A left"), 0);
}

// A session that only reads beside one that writes the same file: it sees what was committed, never
// what is still inside the writer's transaction, and writes nothing itself.
TEST_F(TwoWikisTest, AReadingSessionBesideAWritingOne) {
  TWikiSession writer;
  writer.Create(a_);
  writer.AppendPage("First", TNotation::Markdown, "first text");
  writer.SetCurrentIndex(0);

  TWikiSession reader;
  reader.Open(a_, TWikiOpenScope::FileOnly);
  TWikiSession viewer;
  viewer.Open(a_);
  ASSERT_EQ(viewer.Pages().size(), 1u);
  const std::string before = ReadBytes(a_);

  writer.File().Transaction([&] {
    writer.AppendPage("Pending", TNotation::Markdown, "pending text");
    EXPECT_NE(writer.PageByTitle("Pending"), nullptr);
    EXPECT_EQ(reader.PageByTitle("Pending"), nullptr);
    EXPECT_TRUE(writer.File().InTransaction());
    EXPECT_FALSE(reader.File().InTransaction());
  });
  std::unique_ptr<TDocument> pending = reader.PageByTitle("Pending");
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->Content(), "pending text");
  reader.Searcher().SetSearchWord("pending");
  reader.Searcher().Search();
  ASSERT_TRUE(reader.Searcher().HasResults());
  EXPECT_EQ((*reader.Searcher().SearchResults())[0].Title(), "Pending");

  EXPECT_NE(viewer.Outside().CheckOutside(), TOutsideChange::None);
  viewer.Outside().Refresh(false);
  EXPECT_EQ(viewer.IndexOfTitle("Pending"), 1);
  EXPECT_EQ(writer.Outside().CheckOutside(), TOutsideChange::None);

  const std::string written = ReadBytes(a_);
  EXPECT_NE(written, before);
  reader.Leave();
  EXPECT_EQ(ReadBytes(a_), written);
  writer.SaveContent("second text");
  EXPECT_EQ(VersionsHolding(a_, "first text"), 1);
}

}  // namespace
}  // namespace brisko::testing
