/*
 * Holds the link reader to the same reading of wiki text as the converter that renders it.
 * Extraction cases are read for their link titles and also rendered to HTML, and the two must
 * agree. Other tests take headings and text spans from the reader, or rename a page and read the
 * rewritten text again to see that no link was lost. The list of known titles decides what counts
 * as a link.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wiki/ConverterFactory.h"
#include "wiki/PageLink.h"
#include "wiki/PageLinks.h"

namespace brisko::testing {
namespace {

// Pairs each title with its encoded link. A case makes a link dead by leaving its title out of the
// list, as with Missing.
TPageList TitlesOf(const std::vector<std::string>& titles) {
  TPageList list;
  for (const std::string& title : titles) list.emplace(title, TPageLink::Encode(title));
  return list;
}

// How many page links the converter writes into the page's HTML.
std::size_t RenderedPageLinks(TNotation notation, const std::string& text, const TPageList& titles) {
  auto converter = CreateConverter(notation);
  converter->SetPageList(&titles);
  const std::string html = converter->WikiToHtml(text);
  std::size_t count = 0;
  for (std::size_t at = html.find("href=\"wikipage://"); at != std::string::npos;
       at = html.find("href=\"wikipage://", at + 1))
    ++count;
  return count;
}

struct ExtractCase {
  TNotation notation;
  std::string text;
  std::vector<std::string> titles;
  std::vector<std::string> links;
};

TEST(PageLinksTest, LinksAreThoseTheConverterWrites) {
  const TNotation md = TNotation::Markdown;
  const TNotation puki = TNotation::Pukiwiki;
  // Markdown puts the caption before a bar and Pukiwiki before a >, but the whole inner text is
  // tried as a title first. With pages A|B and B, [[A|B]] goes to A|B; with only a>b known,
  // [[s>a>b]] falls back to a>b. Code, comments and include tags give no link, and Markdown
  // escapes and entities are decoded before the lookup.
  const std::vector<ExtractCase> cases = {
      {md, "[[Home]]", {"Home"}, {"Home"}},
      {md, "[[Start|Home]] and [[|Home]]", {"Home"}, {"Home", "Home"}},
      {md, "[[Start>Home]]", {"Home"}, {}},
      {md, "[[Missing]] and [[x|Missing]]", {"Home"}, {}},
      {md, "`[[Home]]` and [[Other]]", {"Home", "Other"}, {"Other"}},
      {md, "```\n[[Home]]\n```\n", {"Home"}, {}},
      {md, "    [[Home]]\n", {"Home"}, {}},
      {md, "<!-- [[Home]] -->\n", {"Home"}, {}},
      {md, "\\[[Home]]", {"Home"}, {}},
      {md, "[[a\\]b]] and [[x\\|y]]", {"a]b", "x|y"}, {"a]b", "x|y"}},
      {md, "[[A|B]] twice: [[A|B]]", {"A|B", "B"}, {"A|B", "A|B"}},
      {md, "[[A&amp;B]]", {"A&B"}, {"A&B"}},
      {md, "| a | [[Home]] |\n|---|---|\n| [[Other\\|Home]] | b |\n", {"Home"}, {"Home", "Home"}},
      {md, "Note[^1]\n\n[^1]: see [[Home]]\n", {"Home"}, {"Home"}},
      {md, "<#Include Home>", {"Home"}, {}},
      {md, "[[ab [[Home]]", {"Home", "ab [[Home"}, {"Home"}},
      {puki, "[[Home]] and [[Start>Home]] and [[>Home]]", {"Home"}, {"Home", "Home", "Home"}},
      {puki, "[[Start|Home]]", {"Home"}, {}},
      {puki, "[[a]b]] and [[x|y]]", {"a]b", "x|y"}, {"a]b", "x|y"}},
      {puki, "[[s>a>b]]", {"a>b", "s>a>b"}, {"s>a>b"}},
      {puki, "[[s>a>b]]", {"a>b"}, {"a>b"}},
      {puki, "// [[Home]]\n", {"Home"}, {}},
      {puki, " [[Home]]\n", {"Home"}, {}},
      {puki, "#include(Home)\n", {"Home"}, {}},
      {TNotation::Text, "[[Home]]", {"Home"}, {}},
  };
  // One reader runs through all cases and notations, so anything it kept from one text would show
  // in the next.
  TPageLinkReader reader;
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TPageList titles = TitlesOf(c.titles);
    EXPECT_EQ(reader.Links(c.notation, c.text, titles), c.links);
    EXPECT_EQ(RenderedPageLinks(c.notation, c.text, titles), c.links.size());
  }
}

TEST(PageLinksTest, HeadingsComeWithTheViewsIds) {
  TPageLinkReader reader;
  THeader headings;
  reader.Links(TNotation::Markdown, "# One\ntext\n## Two [[Home]]\n", TitlesOf({"Home"}), &headings);
  ASSERT_EQ(headings.HeaderList().size(), 2u);
  EXPECT_EQ(headings.HeaderList()[0].Caption, "One");
  EXPECT_FALSE(headings.HeaderList()[0].Id.empty());
  // The same object is passed again with two new headings. Its size must be 2, not 4, so a call
  // replaces what an earlier one left.
  reader.Links(TNotation::Pukiwiki, "* Alpha\n** Beta\n", TitlesOf({}), &headings);
  ASSERT_EQ(headings.HeaderList().size(), 2u);
  EXPECT_EQ(headings.HeaderList()[1].Level, headings.HeaderList()[0].Level + 1);
}

TEST(PageLinksTest, LinkSpansToLeaveCodeOut) {
  TPageLinkReader reader;
  const std::string text = "`[[Home]]` then [[Home]]\nand [[see|Home]]";
  auto spans = reader.LinkSpansTo(TNotation::Markdown, text, TitlesOf({"Home"}), "Home");
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(text.substr(spans[0].Begin, spans[0].End - spans[0].Begin), "[[Home]]");
  // Offsets count from the start of the whole text: the code part takes 10 characters and " then "
  // 6, so the link begins at 16. The span takes in the brackets, and End lies one past the last of
  // them, at 24.
  EXPECT_EQ(spans[0].Begin, 16u);
  EXPECT_EQ(text.substr(spans[1].Begin, spans[1].End - spans[1].Begin), "[[see|Home]]");
}

struct RewriteCase {
  TNotation notation;
  std::string text;
  std::vector<std::string> titles;  // before the rename
  std::string oldTitle, newTitle;
  std::string expected;  // the text itself when nothing may change
};

TEST(PageLinksTest, RewriteKeepsLinksWhole) {
  const TNotation md = TNotation::Markdown;
  const TNotation puki = TNotation::Pukiwiki;
  // A title is matched whole and by case, so renaming Plain leaves [[Plain text]] and [[PLAIN]]
  // alone. The new title is escaped where Markdown needs it: a|b]c is written a\|b\]c, while the &
  // in A & B 2 stays bare. Pukiwiki gets no escapes: c]d fits, but x] would give [[x]]], whose
  // first ]] comes right after x, so the text is left as it is.
  const std::vector<RewriteCase> cases = {
      {md,
       "[[Plain text]] and [[see|Plain text]]",
       {"Plain text"},
       "Plain text",
       "Plain",
       "[[Plain]] and [[see|Plain]]"},
      {md,
       "[[Plain text]] [[Plain]] [[x|Plain text]]",
       {"Plain", "Plain text"},
       "Plain",
       "Simple",
       "[[Plain text]] [[Simple]] [[x|Plain text]]"},
      {md, "[[plain]] [[PLAIN]] [[Plain]]", {"Plain"}, "Plain", "Simple", "[[plain]] [[PLAIN]] [[Simple]]"},
      {md, "[[Plain]] to [[plain]]", {"Plain"}, "Plain", "plain", "[[plain]] to [[plain]]"},
      {md,
       "`[[Plain]]` [[Plain]]\n```\n[[Plain]]\n```\n",
       {"Plain"},
       "Plain",
       "Simple",
       "`[[Plain]]` [[Simple]]\n```\n[[Plain]]\n```\n"},
      {md, "[[Plain]] and [[s\\|Plain]]", {"Plain"}, "Plain", "a|b]c", "[[a\\|b\\]c]] and [[s\\|a\\|b\\]c]]"},
      {md, "[[a\\]b]] [[A &amp; B]]", {"a]b", "A & B"}, "a]b", "A & B 2", "[[A & B 2]] [[A &amp; B]]"},
      {md, "[[A &amp; B]]", {"A & B"}, "A & B", "C", "[[C]]"},
      {md, "[[Plain]]", {"Plain"}, "Plain", "R&D <b>", "[[R\\&D \\<b>]]"},
      {md, "[[Plain]]", {"Plain"}, "Plain", "a\\b", "[[a\\\\b]]"},
      {md, "[[Missing]] [[x|Missing]]", {"Plain"}, "Missing", "New", "[[Missing]] [[x|Missing]]"},
      {puki,
       "[[Plain]] and [[Start>Plain]] and [[Plain text]]",
       {"Plain", "Plain text"},
       "Plain",
       "Simple",
       "[[Simple]] and [[Start>Simple]] and [[Plain text]]"},
      {puki, "[[Plain]] [[s>Plain]]", {"Plain"}, "Plain", "a>b", "[[a>b]] [[s>a>b]]"},
      {puki, "[[Plain]]", {"Plain"}, "Plain", "x]", "[[Plain]]"},
      {puki, "[[Plain]]", {"Plain"}, "Plain", "a]]b", "[[Plain]]"},
      {puki, "[[a|b]] [[a]b]]", {"a|b", "a]b"}, "a|b", "c]d", "[[c]d]] [[a]b]]"},
      {puki, "// [[Plain]]\n[[Plain]]\n", {"Plain"}, "Plain", "Simple", "// [[Plain]]\n[[Simple]]\n"},
  };
  TPageLinkReader reader;
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.text + " -> " + c.newTitle);
    const auto rewritten =
        reader.RewriteLinks(c.notation, c.text, TitlesOf(c.titles), c.oldTitle, c.newTitle);
    EXPECT_EQ(rewritten.value_or(c.text), c.expected);
    // An empty result means nothing changed. A result equal to the input would pass the comparison
    // above but fails here.
    EXPECT_EQ(rewritten.has_value(), c.expected != c.text);
    if (!rewritten) continue;
    // After the rename the new title has the old one's links besides its own.
    std::vector<std::string> both = c.titles;
    // The old text is read as if both titles existed. In "[[Plain]] to [[plain]]" that finds one
    // link each, so the renamed text must hold two links to plain.
    both.push_back(c.newTitle);
    std::vector<std::string> after = c.titles;
    // With the old title off the list, a link still naming it no longer counts, and the sum below
    // falls short.
    std::erase(after, c.oldTitle);
    after.push_back(c.newTitle);
    const auto oldLinks = reader.Links(c.notation, c.text, TitlesOf(both));
    const auto newLinks = reader.Links(c.notation, *rewritten, TitlesOf(after));
    EXPECT_EQ(std::count(newLinks.begin(), newLinks.end(), c.newTitle),
              std::count(oldLinks.begin(), oldLinks.end(), c.oldTitle) +
                  std::count(oldLinks.begin(), oldLinks.end(), c.newTitle));
  }
}

}  // namespace
}  // namespace brisko::testing
