#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rules/ContentPatch.h"

using namespace brisko;

namespace {

std::vector<std::string> Nodes(std::string_view html) {
  std::vector<std::string> texts;
  const std::optional<std::vector<TNodeSpan>> nodes = TopLevelNodes(html);
  if (!nodes) return {"(refused)"};
  for (const TNodeSpan& node : *nodes) texts.emplace_back(html.substr(node.Begin, node.End - node.Begin));
  return texts;
}

TEST(ContentPatchTest, SplitsIntoTheNodesTheParserBuilds) {
  const struct {
    const char* html;
    std::vector<std::string> nodes;
  } cases[] = {
      {"", {}},
      {"<h1 id=\"a\">A</h1>\r\n<p>x<br>y</p>\r\n", {"<h1 id=\"a\">A</h1>", "\r\n", "<p>x<br>y</p>", "\r\n"}},
      {"text <b>bold</b> more", {"text ", "<b>bold</b>", " more"}},
      {"<hr><!-- c --><img src=\"a>b\">", {"<hr>", "<!-- c -->", "<img src=\"a>b\">"}},
      {"a < b<p title='>'>1 </ 2</p>", {"a < b", "<p title='>'>1 </ 2</p>"}},
      {"<pre><code>&lt;/div&gt;</code></pre><script>if (a</b) x();</script>",
       {"<pre><code>&lt;/div&gt;</code></pre>", "<script>if (a</b) x();</script>"}},
      {"<TABLE><tr><td>1</td></tr></table>x", {"<TABLE><tr><td>1</td></tr></table>", "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Nodes(c.html), c.nodes) << c.html;
  }
}

TEST(ContentPatchTest, RefusesMarkupTheParserWouldRebuild) {
  for (const char* html :
       {"</p>", "<div><p>a</div>", "<p>a<div>b</div></p>", "<ul><li>a<li>b</ul>", "<h1>a<h2>b</h2></h1>",
        "<a href=x>1<a href=y>2</a></a>", "<div>", "<!DOCTYPE html>", "<select><option>a</select>",
        "<!-- open", "<b><i>x</b></i>", "<p>a<table></table></p>"})
    EXPECT_FALSE(TopLevelNodes(html).has_value()) << html;
}

TEST(ContentPatchTest, ReplacesOnlyTheChangedRun) {
  const struct {
    const char* before;
    const char* after;
    std::size_t first, removed, inserted;
    const char* html;
  } cases[] = {
      {"<p>a</p>\n<p>b</p>\n<p>c</p>", "<p>a</p>\n<p>B</p>\n<p>c</p>", 2, 1, 1, "<p>B</p>"},
      {"<p>a</p>\n<p>b</p>", "<h1>t</h1>\n<p>a</p>\n<p>b</p>", 0, 0, 2, "<h1>t</h1>\n"},
      {"<p>a</p>\n<p>b</p>", "<p>a</p>\n<p>b</p>\n<p>c</p>", 3, 0, 2, "\n<p>c</p>"},
      {"<p>a</p>\n<p>b</p>\n<p>c</p>", "<p>a</p>\n<p>c</p>", 2, 2, 0, ""},
      {"<p>x</p>", "<p>x</p>", 1, 0, 0, ""},
      {"<p>a</p>", "<p>b</p>", 0, 1, 1, "<p>b</p>"},
      // Equal nodes on both sides of a change are not counted twice.
      {"<p>a</p><p>a</p>", "<p>a</p><p>a</p><p>a</p>", 2, 0, 1, "<p>a</p>"},
  };
  for (const auto& c : cases) {
    const TContentPatch patch =
        DiffNodes(c.before, *TopLevelNodes(c.before), c.after, *TopLevelNodes(c.after));
    EXPECT_EQ(patch.First, c.first) << c.after;
    EXPECT_EQ(patch.Removed, c.removed) << c.after;
    EXPECT_EQ(patch.Inserted, c.inserted) << c.after;
    EXPECT_EQ(patch.Html, c.html) << c.after;
  }
}

TEST(ContentPatchTest, ScriptChecksTheViewBeforeChangingIt) {
  TContentPatch patch{2, 1, 1, "<p>\"q\" \\</p>"};
  const std::string script = ContentPatchScript(patch, 5, true, false);
  EXPECT_NE(script.find("c.childNodes.length!==6)return false"), std::string::npos);
  EXPECT_NE(script.find("d.innerHTML=\"<p>\\\"q\\\" \\\\</p>\""), std::string::npos);
  EXPECT_NE(script.find("d.childNodes.length!==1)return false"), std::string::npos);
  EXPECT_NE(script.find("c.removeChild(c.firstChild)"), std::string::npos);
  EXPECT_EQ(ContentPatchScript(patch, 5, false, false).find("c.firstChild"), std::string::npos);
  EXPECT_NE(ContentPatchScript(patch, 5, false, true).find("scrollTo"), std::string::npos);
}

}  // namespace
