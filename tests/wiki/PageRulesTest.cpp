#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "storage/TempWiki.h"
#include "wiki/AppFolder.h"
#include "wiki/PageLink.h"
#include "wiki/PageRenderer.h"
#include "wiki/RecentFile.h"
#include "wiki/ResourceFolder.h"
#include "wiki/TableOfContents.h"

namespace brisko::testing {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(PageLinkTest, DecodesToTheExactTitle) {
  const struct {
    std::string title, link;
  } cases[] = {
      {"Home", "wikipage://Home"},
      {"A + B & C <D>", "wikipage://A%20+%20B%20&%20C%20%3CD%3E"},
      {"50% \"x\" 'y' #z", "wikipage://50%25%20%22x%22%20%27y%27%20%23z"},
      {"日記", "wikipage://%E6%97%A5%E8%A8%98"},
      {"a/b:c?d", "wikipage://a/b:c?d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TPageLink::Encode(c.title), c.link);
    EXPECT_EQ(TPageLink::Decode(c.link), c.title);
  }
  EXPECT_TRUE(TPageLink::IsPageLink("WikiPage://x"));
  EXPECT_FALSE(TPageLink::IsPageLink("wikipage:/x"));
}

TEST(PageLinkTest, MalformedLinksAreRefused) {
  for (const char* link : {"wikipage://a%G1", "wikipage://a%4", "wikipage://%", "wikipage://%FF"}) {
    EXPECT_THROW(TPageLink::Decode(link), std::runtime_error) << link;
  }
}

TEST(PageLinkTest, TitleCandidatesCoverEveryTargetOrGiveUp) {
  using Titles = std::vector<std::string>;
  struct Case {
    std::string text;
    std::optional<Titles> candidates;
  };
  const std::vector<Case> cases{
      {"no links [x] ]] [[", Titles{}},
      {"[[A]] and [[shown|B]] and [[alias>C]]", Titles{"A", "shown|B", "B", "alias>C", "C"}},
      {"[[[x]]]", Titles{"[x", "x"}},
      {"[[a|b>c]]", Titles{"a|b>c", "b>c", "c"}},
      {"[[日本語のページ]]", Titles{"日本語のページ"}},
      // Texts decoded before the lookup, or broken over lines, need the whole map.
      {"[[A &amp; B]]", std::nullopt},
      {"[[a\\_b]]", std::nullopt},
      {"[[a\nb]]", std::nullopt},
      {"[[a]] & \\ outside links are fine", Titles{"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(TPageLink::TitleCandidates(c.text), c.candidates) << c.text;
}

TEST(RecentFileTest, KeepsTenMostRecentFirst) {
  TRecentFile recent(10);
  for (int i = 0; i < 11; ++i) recent.Add("/w/" + std::to_string(i) + ".wiki");
  EXPECT_EQ(recent.Files().size(), std::size_t{10});
  EXPECT_EQ(recent.Files().front(), "/w/10.wiki");
  EXPECT_EQ(recent.Files().back(), "/w/1.wiki");
  recent.Add("/W/5.WIKI");
  EXPECT_EQ(recent.Files().size(), std::size_t{10});
  EXPECT_EQ(recent.Files().front(), "/w/5.wiki");
  EXPECT_EQ(recent.Files()[1], "/w/10.wiki");
}

// A file followed to its new place: the new path in the old one's place, never both.
TEST(RecentFileTest, ReplaceTakesTheOldOnesPlace) {
  using Files = std::vector<std::string>;
  struct Case {
    const char* name;
    Files before;
    std::string old, now;
    Files after;
  };
  const std::vector<Case> cases = {
      {"on top", {"/a.wiki", "/b.wiki"}, "/a.wiki", "/x/a.wiki", {"/x/a.wiki", "/b.wiki"}},
      {"further down",
       {"/a.wiki", "/b.wiki", "/c.wiki"},
       "/b.wiki",
       "/n.wiki",
       {"/a.wiki", "/n.wiki", "/c.wiki"}},
      {"the new path listed already goes from its old place",
       {"/a.wiki", "/b.wiki", "/n.wiki"},
       "/a.wiki",
       "/n.wiki",
       {"/n.wiki", "/b.wiki"}},
      {"listed above the old one", {"/N.WIKI", "/a.wiki"}, "/a.wiki", "/n.wiki", {"/n.wiki"}},
      {"the old one in other letter case",
       {"/A.wiki", "/b.wiki"},
       "/a.wiki",
       "/m.wiki",
       {"/m.wiki", "/b.wiki"}},
      {"the old one not listed: on top", {"/a.wiki"}, "/gone.wiki", "/n.wiki", {"/n.wiki", "/a.wiki"}},
  };
  for (const Case& c : cases) {
    TRecentFile recent(10);
    for (auto it = c.before.rbegin(); it != c.before.rend(); ++it) recent.Add(*it);
    recent.Replace(c.old, c.now);
    EXPECT_EQ(recent.Files(), c.after) << c.name;
  }
}

TEST(TableOfContentsTest, IndentsBelowTheTopLevel) {
  std::vector<THeaderItem> headings{{"Top", "Top", 2, 0}, {"Sub", "Sub", 3, 4}, {"Next", "Next", 2, 9}};
  EXPECT_EQ(TocLines(headings, TNotation::Pukiwiki), (std::vector<std::string>{"Top", "   Sub", "Next"}));
  EXPECT_EQ(TocLines(headings, TNotation::Markdown),
            (std::vector<std::string>{"   Top", "      Sub", "   Next"}));
  EXPECT_EQ(TocIndexForCaret(headings, 1), 0);
  EXPECT_EQ(TocIndexForCaret(headings, 5), 1);
  EXPECT_EQ(TocIndexForCaret(headings, 9), 1);
  EXPECT_EQ(TocIndexForCaret(headings, 10), 2);
  EXPECT_EQ(TocIndexForCaret({}, 3), -1);
  EXPECT_EQ(TocIndexForCaret({{"Late", "Late", 1, 5}}, 1), 0);
}

TEST(ResourceFolderTest, FallsBackToTheDefaultOrTheFirst) {
  TempFolder dir;
  for (const char* name :
       {"css/light/x", "css/Blue/x", "css/dark/x", "template/zeta/x", "template/Alpha/x"}) {
    WriteFile(dir.path() / name, "");
  }
  TResourceFolder designs(dir.path(), "css", "light");
  EXPECT_EQ(designs.Folders(), (std::vector<std::string>{"Blue", "dark", "light"}));
  EXPECT_EQ(designs.CurrentName(), "light");
  designs.SetCurrentName("DARK");
  EXPECT_EQ(designs.CurrentName(), "dark");
  designs.SetCurrentName("deleted");
  EXPECT_EQ(designs.CurrentName(), "dark");
  TResourceFolder templates(dir.path(), "template", "default");
  EXPECT_EQ(templates.CurrentName(), "Alpha");
  TResourceFolder none(dir.path(), "missing", "default");
  EXPECT_TRUE(none.CurrentName().empty());
}

TEST(AppFolderTest, BesideTheProgramOrInstalledInShare) {
  TempFolder dir;
  const fs::path built = dir.path() / "build" / "bin";
  WriteFile(built / "template" / "default" / "main.html", "");
  EXPECT_EQ(FindAppFolder(built), built);
  const fs::path bin = dir.path() / "usr" / "bin";
  fs::create_directories(bin);
  WriteFile(dir.path() / "usr" / "share" / "brisko" / "template" / "default" / "main.html", "");
  EXPECT_EQ(FindAppFolder(bin), (dir.path() / "usr" / "share" / "brisko").lexically_normal());
  const fs::path bare = dir.path() / "bare";
  fs::create_directories(bare);
  EXPECT_EQ(FindAppFolder(bare), bare);
}

// The pages added so far, their link map and a renderer over them, with a template file.
struct TRendering {
  const TDocumentList pages;
  const TPageList links = TPageLink::MapOf(pages);
  const TWikiPlugins plugins;
  TPageRenderer renderer{links, plugins};
  fs::path templateFile;
  TRenderInput input;

  TRendering(TWikiFile& file, const fs::path& folder, const std::string& templateText)
      : pages(TPageStore(file).AllOrderBySortOrder()), templateFile(folder / "main.html") {
    WriteFile(templateFile, templateText);
    input.Page = &pages[0];
    input.Pages = &pages;
  }
};

class RendererTest : public WikiTest {};

TEST_F(RendererTest, TemplateTagsAreAnswered) {
  AddPage("Main & more", 1, "# Head\n\nbody");
  AddPage("Side", 2, "# Side head\n\nside");
  TRendering r(
      wiki_, folder_.path(),
      "<#CSSName>|<#Lang>|<#Title>|<#Unknown x>|<#Include Side>|<#Include Nowhere>|<#Main>|<#Nonce>");
  auto& [pages, links, plugins, renderer, templateFile, input] = r;
  input.DesignName = "dark";
  input.Nonce = "N-1";
  TRenderOutput output = renderer.RenderTemplate(templateFile, input);
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = output.Document.find('|', start);
    parts.push_back(output.Document.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  ASSERT_EQ(parts.size(), 8u);
  EXPECT_EQ(parts[0], "dark");
  EXPECT_EQ(parts[1], "ja");
  EXPECT_EQ(parts[2], "Main &amp; more");
  EXPECT_EQ(parts[3], "");
  EXPECT_NE(parts[4].find("<h1>Side head</h1>"), std::string::npos);
  EXPECT_EQ(parts[5], "");
  EXPECT_TRUE(parts[6].starts_with("<div id=\"content\">\r\n<h1 id="));
  EXPECT_TRUE(parts[6].ends_with("</div>\r\n"));
  EXPECT_EQ(parts[7], "N-1");
  EXPECT_TRUE(output.Main.has_value());
  EXPECT_EQ(renderer.Headings().size(), 1u);
  ASSERT_NE(renderer.GetHeaderItem(0), nullptr);
  EXPECT_EQ(renderer.GetHeaderItem(0)->Caption, "Head");
  EXPECT_EQ(renderer.GetHeaderItem(1), nullptr);

  // Without a page only the design is named; without a Main tag nothing is converted.
  TPageRenderer fresh(links, plugins);
  input.Page = nullptr;
  EXPECT_EQ(fresh.RenderTemplate(templateFile, input).Document, "dark|||||||");
  EXPECT_EQ(fresh.Converter(), nullptr);
  EXPECT_THROW(fresh.RenderTemplate(folder_.path() / "none.html", input), ETemplateNotFound);
}

// Included pages reuse one converter per notation: nothing of one included page (its link
// definitions, footnotes or headings) may reach the next, and the main page keeps its own.
TEST_F(RendererTest, IncludedPagesShareConvertersWithoutSharingState) {
  AddPage("Main", 1, "# Main head\n\n[x]");
  AddPage("Defs", 1, "# Defs head\n\n[x]\n\n[x]: /target\n\nnote[^1]\n\n[^1]: said");
  AddPage("Uses", 1, "[x] and [^1]");
  AddPage("Puki", 2, "* Puki head");
  TRendering r(wiki_, folder_.path(),
               "<#Include Defs>|<#Include Uses>|<#Include Puki>|<#Main>|<#Include Defs>|<#Include Uses>");
  auto& [pages, links, plugins, renderer, templateFile, input] = r;
  const std::string document = renderer.RenderTemplate(templateFile, input).Document;

  auto alone = [&](std::size_t index) {
    return renderer.CreateWikiConverter(pages[index].Notation(), false)->WikiToHtml(pages[index].Content());
  };
  const std::string main =
      renderer.CreateWikiConverter(TNotation::Markdown, true)->WikiToHtml(pages[0].Content());
  EXPECT_EQ(document, alone(1) + "|" + alone(2) + "|" + alone(3) + "|<div id=\"content\">\r\n" + main +
                          "</div>\r\n|" + alone(1) + "|" + alone(2));
  EXPECT_NE(alone(1).find("href=\"/target\""), std::string::npos);
  EXPECT_EQ(alone(2).find("href"), std::string::npos);
  ASSERT_EQ(renderer.Headings().size(), 1u);
  EXPECT_EQ(renderer.GetHeaderItem(0)->Caption, "Main head");
}

// A conversion hands back its headings; a heading scan of another text in between changes
// neither that result nor what the renderer's own converter holds.
TEST(RendererReuseTest, HeadingScansLeaveTheConversionAlone) {
  const TPageList links;
  const TWikiPlugins plugins;
  TPageRenderer renderer(links, plugins);
  const struct {
    TNotation notation;
    std::string page, other;
    std::vector<std::string> pageCaptions, otherCaptions;
  } cases[] = {
      {TNotation::Markdown, "# A\n\ntext\n\n## B", "x\n# C", {"A", "B"}, {"C"}},
      {TNotation::Pukiwiki, "* A\ntext\n** B", "x\n*** C\n* D", {"A", "B"}, {"C", "D"}},
      {TNotation::Text, "# A", "# C", {}, {}},
  };
  auto captions = [](const std::vector<THeaderItem>& headings) {
    std::vector<std::string> result;
    for (const THeaderItem& heading : headings) result.push_back(heading.Caption);
    return result;
  };
  for (const auto& c : cases) {
    const TConversion conversion = renderer.Convert(c.notation, c.page);
    EXPECT_EQ(captions(conversion.Headings), c.pageCaptions);
    EXPECT_EQ(captions(renderer.ScanHeadings(c.notation, c.other)), c.otherCaptions);
    EXPECT_EQ(captions(renderer.ScanHeadings(c.notation, c.page)), c.pageCaptions);
    EXPECT_EQ(captions(renderer.Headings()), c.pageCaptions);
    EXPECT_EQ(renderer.Convert(c.notation, c.page).Html, conversion.Html);
  }
}

TEST(RendererReuseTest, ConverterIsReusedWhileTheNotationStays) {
  const TPageList links;
  const TWikiPlugins plugins;
  TPageRenderer renderer(links, plugins);
  TWikiConverter* first = &renderer.EnsureConverter(TNotation::Markdown);
  EXPECT_EQ(&renderer.EnsureConverter(TNotation::Markdown), first);
  renderer.EnsureConverter(TNotation::Text);
  EXPECT_EQ(renderer.ConverterType(), std::optional<TNotation>(TNotation::Text));
}

}  // namespace
}  // namespace brisko::testing
