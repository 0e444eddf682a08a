#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "storage/TempWiki.h"
#include "wiki/LinkIndex.h"
#include "wiki/PageCommands.h"
#include "wiki/WikiSession.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

class LinkIndexTest : public ::testing::Test {
 protected:
  struct Page {
    std::string title;
    TNotation notation;
    std::string text;
  };

  void Open(const std::vector<Page>& pages) {
    const fs::path path = folder_.path() / "links.wiki";
    TWikiFile wiki;
    wiki.Make(path);
    int order = 10;
    for (const Page& p : pages) {
      TDocument page(wiki);
      page.SetTitle(p.title);
      page.SetSortOrder(order);
      order += 10;
      page.SetNotation(p.notation);
      page.SetContent(p.text);
      page.Save();
    }
    wiki.Close();
    session_.Open(path);
  }

  std::vector<std::string> From(const std::string& title) {
    std::vector<std::string> titles;
    for (const TBacklink& link : session_.Links().Backlinks(title))
      if (titles.empty() || titles.back() != link.Title) titles.push_back(link.Title);
    return titles;
  }
  std::vector<std::string> To(const std::string& title) {
    return session_.Links().LinkIndex().LinksFrom(session_.Pages()[session_.IndexOfTitle(title)].Id());
  }
  std::string Text(const std::string& title) {
    return session_.Pages()[session_.IndexOfTitle(title)].Content();
  }

  TempFolder folder_;
  TWikiSession session_;
};

const TNotation md = TNotation::Markdown;
const TNotation puki = TNotation::Pukiwiki;

TEST_F(LinkIndexTest, FollowsEveryPageCommand) {
  Open({{"Home", md, "[[Guide]] and [[Later]]"},
        {"Guide", puki, "[[Back>Home]]\n // [[Later]]\n"},
        {"Notes", TNotation::Text, "[[Home]]"}});
  EXPECT_FALSE(session_.Links().LinkIndex().LinksFrom(-5).size());
  EXPECT_EQ(To("Home"), std::vector<std::string>{"Guide"});
  EXPECT_EQ(From("Home"), std::vector<std::string>{"Guide"});

  // A page created later turns the spans naming it into links.
  session_.SetCurrentIndex(session_.IndexOfTitle("Notes"));
  session_.CreatePage("Later", md, "[[Home]]");
  EXPECT_EQ(To("Home"), (std::vector<std::string>{"Guide", "Later"}));
  EXPECT_EQ(From("Later"), std::vector<std::string>{"Home"});
  EXPECT_EQ(From("Home"), (std::vector<std::string>{"Guide", "Later"}));

  // Save.
  session_.SetCurrentIndex(session_.IndexOfTitle("Guide"));
  ASSERT_EQ(session_.SaveContent("nothing here"), TSaveResult::Saved);
  EXPECT_EQ(From("Home"), std::vector<std::string>{"Later"});

  // Copy.
  session_.SetCurrentIndex(session_.IndexOfTitle("Later"));
  session_.CopyPage("Later 2");
  EXPECT_EQ(From("Home"), (std::vector<std::string>{"Later", "Later 2"}));

  // Notation: plain text has no links.
  session_.SetNotation(session_.IndexOfTitle("Later 2"), TNotation::Text);
  EXPECT_EQ(From("Home"), std::vector<std::string>{"Later"});

  // Rename without rewriting: the links to the old title stop being links.
  session_.RenamePage(session_.IndexOfTitle("Guide"), "Manual");
  EXPECT_EQ(To("Home"), std::vector<std::string>{"Later"});
  EXPECT_EQ(session_.Links().LinkingPageCount("Guide"), 0u);

  // Delete.
  EXPECT_EQ(session_.Links().LinkingPageCount("Later"), 1u);
  session_.DeletePage(session_.IndexOfTitle("Home"));
  EXPECT_EQ(session_.Links().LinkingPageCount("Home"), 0u);
  EXPECT_EQ(session_.Links().LinkingPageCount("Later"), 0u);
  EXPECT_TRUE(To("Later").empty());
}

// Built a few pages at a time, with page commands in between: the pages read before a command follow
// it, the pages read after it are read as the file holds them then.
TEST_F(LinkIndexTest, BuiltInStepsFollowsTheCommandsInBetween) {
  Open({{"Home", md, "[[Guide]]"},
        {"Guide", puki, "[[Home]]"},
        {"Notes", md, "[[Home]] [[Guide]]"},
        {"Old", md, "[[Home]]"}});
  EXPECT_FALSE(session_.Links().BuildLinkIndexSome(2));
  session_.SetCurrentIndex(session_.IndexOfTitle("Home"));
  ASSERT_EQ(session_.SaveContent("[[Notes]]"), TSaveResult::Saved);
  session_.DeletePage(session_.IndexOfTitle("Old"));
  session_.RenamePage(session_.IndexOfTitle("Guide"), "Manual");
  session_.SetCurrentIndex(session_.IndexOfTitle("Home"));
  session_.CreatePage("New", md, "[[Home]]");
  EXPECT_FALSE(session_.Links().BuildLinkIndexSome(1));
  EXPECT_FALSE(session_.Links().LinkIndexBuilt());
  EXPECT_TRUE(session_.Links().BuildLinkIndexSome(10));
  EXPECT_TRUE(session_.Links().LinkIndexBuilt());

  EXPECT_EQ(To("Home"), std::vector<std::string>{"Notes"});
  EXPECT_EQ(From("Home"), (std::vector<std::string>{"New", "Manual", "Notes"}));
  EXPECT_EQ(From("Notes"), std::vector<std::string>{"Home"});
  EXPECT_EQ(session_.Links().LinkingPageCount("Guide"), 0u);
  EXPECT_EQ(session_.Links().LinkingPageCount("Old"), 0u);
  EXPECT_EQ(To("Notes"), std::vector<std::string>{"Home"});
}

// Read on several threads, in steps, or at once on one thread, the index holds the same links,
// backlinks and headings: a page with many links, links in code, missing and shown-text links.
TEST_F(LinkIndexTest, BuiltOnThreadsOrInStepsAsOnOne) {
  std::vector<Page> pages;
  const int count = 300;
  auto title = [](int i) { return "Page " + std::to_string(i); };
  for (int i = 0; i < count; ++i) {
    const std::string a = title((i * 7 + 1) % count);
    const std::string b = title((i * 13 + 5) % (count + 20));  // some of them missing
    std::string text;
    if (i % 3 == 0) {
      text = "* " + title(i) + "\n[[" + a + "]] [[shown>" + b + "]] [[" + a + "]]\n** Part\n[[Page 0]]\n";
      pages.push_back({title(i), puki, text});
    } else if (i % 3 == 1) {
      text = "# " + title(i) + "\n\n[[" + b + "]] `[[" + a + "]]` [[x|" + a + "]]\n\n## Part\n\n## Part\n";
      pages.push_back({title(i), md, text});
    } else {
      pages.push_back({title(i), TNotation::Text, "[[" + a + "]]"});
    }
  }
  std::string many;
  for (int i = 0; i < 60; ++i) many += "[[" + title(i * 5) + "]] [[" + title(i) + "]] ";
  pages.push_back({"Many", md, many});
  Open(pages);

  using THeading = std::tuple<std::string, std::string, int>;
  struct TSeen {
    std::vector<std::vector<std::string>> links;
    std::vector<std::vector<THeading>> headings;
    std::vector<std::vector<std::int32_t>> linking;
  };
  auto seen = [&](const TLinkIndex& index) {
    TSeen result;
    for (std::size_t i = 0; i < session_.Pages().size(); ++i) {
      const TDocument& page = session_.Pages()[i];
      result.links.push_back(index.LinksFrom(page.Id()));
      std::vector<THeading> headings;
      for (const TIndexedHeading& h : index.Headings(page.Id()))
        headings.emplace_back(h.Caption, h.Id, h.Level);
      result.headings.push_back(headings);
      result.linking.push_back(index.LinkingPages(page.Title()));
    }
    result.linking.push_back(index.LinkingPages(title(count + 1)));
    return result;
  };
  TLinkIndex serial(session_.File(), session_.LinkMap());
  serial.Build(1);
  const TSeen expected = seen(serial);
  EXPECT_EQ(serial.PageCount(), pages.size());
  EXPECT_EQ(expected.links.back().size(), 60u + 60u - 12u);  // "Page 0" to "Page 55" named twice
  EXPECT_EQ(expected.headings[1].size(), 3u);
  EXPECT_EQ(serial.LinkingPageCount(title(1)), 3u);  // Page 0, Page 172 and Many

  TLinkIndex parallel(session_.File(), session_.LinkMap());
  parallel.Build(4);
  TLinkIndex stepped(session_.File(), session_.LinkMap());
  while (!stepped.BuildSome(7, 3)) {
  }
  // Read a few pages at a time while the threads parse those read before them.
  TLinkIndex chunked(session_.File(), session_.LinkMap());
  chunked.SetChunkPages(40);
  chunked.Build(3);
  TLinkIndex steppedInChunks(session_.File(), session_.LinkMap());
  steppedInChunks.SetChunkPages(33);
  while (!steppedInChunks.BuildSome(100, 2)) {
  }
  for (const TLinkIndex* index : {&parallel, &stepped, &chunked, &steppedInChunks}) {
    const TSeen got = seen(*index);
    EXPECT_EQ(got.links, expected.links);
    EXPECT_EQ(got.headings, expected.headings);
    EXPECT_EQ(got.linking, expected.linking);
  }
}

TEST_F(LinkIndexTest, BacklinksGiveTheLineOfEachLink) {
  Open({{"Home", md, "top"},
        {"A", md, "# Title\r\n`[[Home]]` code\r\nsee [[there|Home]] now\r\nand [[Home]]"},
        {"B", puki, "* x\n[[Start>Home]]\n"}});
  const std::vector<TSwitchItem> items = session_.Links().SwitchItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].Title, "A");
  EXPECT_EQ(items[3].Heading, "Title");
  EXPECT_FALSE(items[3].HeadingId.empty());
  EXPECT_EQ(items[4].Title, "B");

  const std::vector<TBacklink> links = session_.Links().Backlinks("Home");
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].Title, "A");
  EXPECT_EQ(links[0].Line, 2);
  EXPECT_EQ(links[0].LineText, "see [[there|Home]] now");
  EXPECT_EQ(links[0].Column, 4u);
  EXPECT_EQ(links[0].Length, 14u);
  EXPECT_EQ(links[1].Line, 3);
  EXPECT_EQ(links[1].LineText, "and [[Home]]");
  EXPECT_EQ(links[2].Title, "B");
  EXPECT_EQ(links[2].Line, 1);
  EXPECT_EQ(links[2].LineText, "[[Start>Home]]");
}

TEST_F(LinkIndexTest, RenameRewritesLinksInOneTransaction) {
  Open({{"Plain text", md, "self: [[Plain text]]"},
        {"A", md, "[[Plain text]], [[Plain text 2]], `[[Plain text]]`, [[x|Plain text]]"},
        {"B", puki, "[[Show>Plain text]]"},
        {"C", md, "[[plain text]]"},
        {"Plain text 2", md, "[[Plain text 2]]"},
        {"Locked", md, "[[Plain text]]"}});
  TPageChanges lock;
  lock.ReadOnly = true;
  session_.ChangePage(session_.IndexOfTitle("Locked"), lock);

  const TLinkRewritePlan plan = session_.Links().PlanLinkRewrite(session_.IndexOfTitle("Plain text"), "Text");
  EXPECT_EQ(plan.Changed, (std::vector<std::string>{"Plain text", "A", "B"}));
  EXPECT_EQ(plan.ReadOnly, std::vector<std::string>{"Locked"});
  EXPECT_EQ(session_.Links().LinkingPageCount("Plain text"), 4u);

  const TLinkRewritePlan done =
      session_.Links().RenamePageRewritingLinks(session_.IndexOfTitle("Plain text"), "Text");
  EXPECT_EQ(done.Changed, plan.Changed);
  EXPECT_EQ(Text("Text"), "self: [[Text]]");
  EXPECT_EQ(Text("A"), "[[Text]], [[Plain text 2]], `[[Plain text]]`, [[x|Text]]");
  EXPECT_EQ(Text("B"), "[[Show>Text]]");
  EXPECT_EQ(Text("C"), "[[plain text]]");
  EXPECT_EQ(Text("Locked"), "[[Plain text]]");
  EXPECT_EQ(From("Text"), (std::vector<std::string>{"Text", "A", "B"}));

  // What the file holds, read again from scratch.
  const fs::path path = session_.Path();
  session_.Leave();
  session_.Open(path);
  EXPECT_EQ(Text("A"), "[[Text]], [[Plain text 2]], `[[Plain text]]`, [[x|Text]]");
  EXPECT_EQ(From("Text"), (std::vector<std::string>{"Text", "A", "B"}));

  // A taken name changes nothing.
  EXPECT_THROW(session_.Links().RenamePageRewritingLinks(session_.IndexOfTitle("Text"), "A"), EPageNameTaken);
  EXPECT_EQ(Text("A"), "[[Text]], [[Plain text 2]], `[[Plain text]]`, [[x|Text]]");
}

TEST_F(LinkIndexTest, AFailedRenameLeavesFileAndListAsTheyWere) {
  Open({{"Old", md, "x"}, {"A", md, "[[Old]]"}});
  session_.Links().LinkIndex();
  // Another connection holds the write lock, so the transaction cannot begin.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(session_.Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_ANY_THROW(session_.Links().RenamePageRewritingLinks(session_.IndexOfTitle("Old"), "New"));
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(session_.IndexOfTitle("New"), -1);
  EXPECT_EQ(Text("A"), "[[Old]]");
  EXPECT_EQ(From("Old"), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace brisko::testing
