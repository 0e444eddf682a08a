#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "conversion/WikiNode.h"

namespace brisko {
namespace {

using N = TNodeType;

std::unique_ptr<TWikiNode> Html(N kind, std::string value) { return MakeNode(kind, std::move(value), true); }

// A list with the given class holding items with the given texts.
std::unique_ptr<TWikiNode> List(N kind, const char* cls, std::initializer_list<const char*> items) {
  auto list = MakeNode(kind);
  if (cls) list->SetAttribute("class", cls);
  for (const char* item : items) list->AddChild(MakeNode(N::ListItem))->AddChild(Html(N::Text, item));
  return list;
}

struct WriterCase {
  const char* name;
  std::function<std::unique_ptr<TWikiNode>()> build;
  std::string expected;
};

class HtmlWriter : public testing::TestWithParam<WriterCase> {};

TEST_P(HtmlWriter, Renders) {
  auto node = GetParam().build();
  EXPECT_EQ(RenderNode(*node), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HtmlWriter,
    testing::Values(
        WriterCase{"ListWithClass", [] { return List(N::UnorderedList, "list1", {"a"}); },
                   "<ul class=\"list1\">\r\n<li>a</li>\r\n</ul>\r\n"},
        WriterCase{"NestedListLeadsWithBreak",
                   [] {
                     auto outer = MakeNode(N::UnorderedList);
                     TWikiNode* item = outer->AddChild(MakeNode(N::ListItem));
                     item->AddChild(Html(N::Text, "a"));
                     item->AddChild(List(N::UnorderedList, "list2", {"b"}));
                     return outer;
                   },
                   "<ul>\r\n<li>a\r\n<ul class=\"list2\">\r\n<li>b</li>\r\n</ul>\r\n</li>\r\n</ul>\r\n"},
        WriterCase{"LooseItemOpenBreakCollapsesWithNestedLead",
                   [] {
                     auto outer = MakeNode(N::UnorderedList);
                     outer->IsLooseList = true;
                     TWikiNode* item = outer->AddChild(MakeNode(N::ListItem));
                     item->AddChild(List(N::UnorderedList, nullptr, {"b"}));
                     return outer;
                   },
                   "<ul>\r\n<li>\r\n<ul>\r\n<li>b</li>\r\n</ul>\r\n</li>\r\n</ul>\r\n"},
        WriterCase{"TableSectionsWithoutRowsVanish",
                   [] {
                     auto table = MakeNode(N::Table);
                     table->AddChild(MakeNode(N::TableHeader));
                     TWikiNode* body = table->AddChild(MakeNode(N::TableBody));
                     table->AddChild(MakeNode(N::TableFooter));
                     body->AddChild(MakeNode(N::TableRow))
                         ->AddChild(MakeNode(N::TableDataCell))
                         ->AddChild(Html(N::Text, "x"));
                     return table;
                   },
                   "<table>\r\n<tbody>\r\n<tr>\r\n<td>x</td>\r\n</tr>\r\n</tbody>\r\n</table>\r\n"},
        WriterCase{"EmptyDescriptionDetailVanishesEmptyParagraphDoesNot",
                   [] {
                     auto raw = MakeNode(N::Raw);
                     raw->AddChild(MakeNode(N::DescriptionDetail));
                     raw->AddChild(MakeNode(N::Paragraph));
                     return raw;
                   },
                   "<p></p>\r\n"},
        WriterCase{"EmptyPreformattedTextVanishes", [] { return MakeNode(N::PreformattedText); }, ""},
        WriterCase{"ImageSelfCloses",
                   [] {
                     auto image = MakeNode(N::Image);
                     image->SetAttribute("src", "a b.png");
                     image->SetAttribute("alt", "x");
                     return image;
                   },
                   "<img src=\"a%20b.png\" alt=\"x\" />"},
        WriterCase{"QuoteInStyle",
                   [] {
                     auto p = MakeNode(N::Paragraph);
                     p->SetAttribute("style", "font-family:\"A B\"");
                     return p;
                   },
                   "<p style=\"font-family:&quot;A B&quot;\"></p>\r\n"},
        WriterCase{"HrefAmpersandLessThanAndNonAscii",
                   [] {
                     auto a = MakeNode(N::Anchor);
                     a->SetAttribute("HREF", "/x?a=1&b=<\xC3\xA9>%41\"[]\\^`{|}\x7F");
                     return a;
                   },
                   "<a HREF=\"/x?a=1&amp;b=%3C%C3%A9%3E%41%22%5B%5D%5C%5E%60%7B%7C%7D%7F\"></a>"},
        WriterCase{"KeptUrlCharacters",
                   [] {
                     auto a = MakeNode(N::Anchor);
                     a->SetAttribute("href", "!#$%'()*+,-./:;=?@_~aZ09\t");
                     return a;
                   },
                   "<a href=\"!#$%'()*+,-./:;=?@_~aZ09%09\"></a>"},
        WriterCase{"TextIsNeverWritten",
                   [] {
                     auto p = MakeNode(N::Paragraph, "source", false);
                     p->Value = "done";
                     return p;
                   },
                   "<p>done</p>\r\n"},
        WriterCase{"AttributeReplacedKeepsPlace",
                   [] {
                     auto d = MakeNode(N::Division);
                     d->SetAttribute("id", "1");
                     d->SetAttribute("class", "c");
                     d->SetAttribute("id", "2");
                     d->AddChild(Html(N::Text, "t"));
                     return d;
                   },
                   "<div id=\"2\" class=\"c\">t</div>\r\n"},
        WriterCase{"DivisionBreaksUnlessFirstChildText",
                   [] {
                     auto d = MakeNode(N::Division);
                     d->AddChild(MakeNode(N::Paragraph))->AddChild(Html(N::Text, "p"));
                     return d;
                   },
                   "<div>\r\n<p>p</p>\r\n</div>\r\n"},
        WriterCase{"BreakAndRuleCarryNoAttributes",
                   [] {
                     auto raw = MakeNode(N::Raw);
                     raw->AddChild(MakeNode(N::Break))->SetAttribute("class", "x");
                     raw->AddChild(MakeNode(N::HorizontalRule))->SetAttribute("class", "x");
                     return raw;
                   },
                   "<br />\r\n<hr />\r\n"},
        WriterCase{"InputHasNoClosing",
                   [] {
                     auto input = MakeNode(N::Input);
                     input->SetAttribute("type", "checkbox");
                     return input;
                   },
                   "<input type=\"checkbox\">"},
        WriterCase{"CarriageReturnThroughRawChildJoins",
                   [] {
                     // A Raw child whose own first child begins with CR LF counts as beginning with CR.
                     auto row = MakeNode(N::TableRow);
                     TWikiNode* raw = row->AddChild(MakeNode(N::Raw));
                     raw->AddChild(MakeNode(N::Raw))->AddChild(Html(N::Text, "\r\nx"));
                     return row;
                   },
                   "<tr>\r\nx</tr>\r\n"},
        WriterCase{"LeadOnlyUnderDetailOrItem",
                   [] {
                     auto quote = MakeNode(N::BlockQuote);
                     quote->AddChild(List(N::OrderedList, nullptr, {"a"}));
                     return quote;
                   },
                   "<blockquote>\r\n<ol>\r\n<li>a</li>\r\n</ol>\r\n</blockquote>\r\n"},
        WriterCase{"ValueAfterChildren",
                   [] {
                     auto p = Html(N::Paragraph, "!");
                     p->AddChild(MakeNode(N::Strong))->AddChild(Html(N::Text, "b"));
                     return p;
                   },
                   "<p><strong>b</strong>!</p>\r\n"}),
    [](const testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

TEST(HtmlWriterErrors, KindOutOfRange) {
  auto root = MakeNode(N::Paragraph);
  root->AddChild(MakeNode(static_cast<TNodeType>(37)));
  try {
    RenderNode(*root);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Invalid node type. [37]");
  }
}

TEST(HtmlWriterErrors, SubtreeUsesItsParentForTheLead) {
  auto item = MakeNode(N::ListItem);
  TWikiNode* list = item->AddChild(List(N::UnorderedList, nullptr, {"a"}));
  EXPECT_EQ(RenderNode(*list), "\r\n<ul>\r\n<li>a</li>\r\n</ul>\r\n");
}

// A stream with a text writer writes a node's source text where its value goes, as if it were
// the value: the same bytes as the tree whose texts were made values first.
struct TextWriterCase {
  const char* name;
  std::function<std::unique_ptr<TWikiNode>(bool asSource)> build;
};

std::unique_ptr<TWikiNode> Texted(N kind, const char* text, bool asSource) {
  return MakeNode(kind, text, !asSource);
}

// Copies the text, except that a paragraph of nothing is written as nothing.
bool CopyText(void*, const TWikiNode& node, std::string& out) {
  out += node.Text;
  return !(node.NodeType == N::Paragraph && node.Text.empty());
}

class HtmlStreamTextWriter : public testing::TestWithParam<TextWriterCase> {};

TEST_P(HtmlStreamTextWriter, WritesSourceAsItsValue) {
  std::unique_ptr<TWikiNode> values = GetParam().build(false);
  std::unique_ptr<TWikiNode> sources = GetParam().build(true);
  THtmlStream stream(*sources, 0);
  stream.SetTextWriter(&CopyText, nullptr);
  EXPECT_EQ(stream.Finish(), RenderNode(*values));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlStreamTextWriter,
    testing::Values(TextWriterCase{"Paragraphs",
                                   [](bool source) {
                                     auto root = MakeNode(N::Text);
                                     root->AddChild(Texted(N::Paragraph, "a&", source));
                                     root->AddChild(Texted(N::Heading2, "b", source));
                                     return root;
                                   }},
                    // Written after a line break, a text starting with one takes its place.
                    TextWriterCase{"LeadingLineBreakJoins",
                                   [](bool source) {
                                     auto item = MakeNode(N::ListItem);
                                     item->AddChild(Html(N::Raw, "x\r\n"));
                                     item->AddChild(Texted(N::Text, "\r\ny", source));
                                     item->AddChild(Texted(N::Raw, "\r\nz", source));
                                     return item;
                                   }},
                    TextWriterCase{"TextAfterChildren",
                                   [](bool source) {
                                     auto text = Texted(N::Paragraph, " tail", source);
                                     text->AddChild(Html(N::Input, " "))->SetAttribute("type", "checkbox");
                                     return text;
                                   }}),
    [](const testing::TestParamInfo<TextWriterCase>& info) { return info.param.name; });

TEST(HtmlStreamTextWriterVanish, ParagraphOfNothingLeavesNoTrace) {
  auto root = MakeNode(N::BlockQuote);
  root->AddChild(MakeNode(N::Paragraph, "", false));
  root->AddChild(MakeNode(N::Paragraph, "b", false));
  THtmlStream stream(*root, 0);
  stream.SetTextWriter(&CopyText, nullptr);
  EXPECT_EQ(stream.Finish(), "<blockquote>\r\n<p>b</p>\r\n</blockquote>\r\n");
}

// Hostile input can nest without bound; neither writing nor freeing may recurse per level.
TEST(HtmlWriterDepth, DeepTreeRendersAndFrees) {
  constexpr int kDepth = 200000;
  auto root = MakeNode(N::BlockQuote);
  TWikiNode* current = root.get();
  for (int i = 0; i < kDepth; ++i) current = current->AddChild(MakeNode(N::ListItem));
  current->AddChild(Html(N::Text, "x"));
  std::string html = RenderNode(*root);
  EXPECT_EQ(html.size(), std::string("<blockquote>\r\n</blockquote>\r\n").size() +
                             kDepth * std::string("<li></li>\r\n").size() + 1);
  root.reset();
}

TEST(HtmlWriterDepth, DeepLooseNestingCollapsesEveryLevel) {
  constexpr int kDepth = 100000;
  auto root = MakeNode(N::UnorderedList);
  TWikiNode* list = root.get();
  for (int i = 0; i < kDepth; ++i) {
    list->IsLooseList = true;
    list = list->AddChild(MakeNode(N::ListItem))->AddChild(MakeNode(N::UnorderedList));
  }
  std::string html = RenderNode(*root);
  EXPECT_EQ(html.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(html.substr(0, 17), "<ul>\r\n<li>\r\n<ul>\r");
}

TEST(TWikiNodeTree, ConstructionAndChildren) {
  TWikiNode source(N::Paragraph, "raw", false);
  EXPECT_EQ(source.Text, "raw");
  EXPECT_TRUE(source.Value.empty());
  EXPECT_FALSE(source.Processed);
  EXPECT_FALSE(source.HasChildNodes());
  TWikiNode done(N::Paragraph, "<b>", true);
  EXPECT_EQ(done.Value, "<b>");
  EXPECT_TRUE(done.Processed);

  auto parent = MakeNode(N::Raw);
  TWikiNode* a = parent->AddChild(MakeNode(N::Text));
  TWikiNode* b = parent->InsertChild(0, MakeNode(N::Text));
  EXPECT_EQ(a->ParentNode, parent.get());
  EXPECT_EQ(parent->FirstChild(), b);
  EXPECT_EQ(parent->IndexOf(a), 1);
  auto taken = parent->ExtractChild(0);
  EXPECT_EQ(taken->ParentNode, nullptr);
  EXPECT_EQ(parent->ChildCount(), 1u);
  parent->ExtractChild(0);
  // The list stays once created, so the node still counts as having children.
  EXPECT_TRUE(parent->HasChildNodes());
}

TEST(TWikiNodeTree, KindSetsAndHeadingLevels) {
  constexpr TNodeTypes kContainers{N::BlockQuote, N::DescriptionDetail, N::ListItem};
  EXPECT_TRUE(kContainers.Contains(N::ListItem));
  EXPECT_FALSE(kContainers.Contains(N::Paragraph));
  EXPECT_TRUE(TNodeTypes{N::UnorderedList}.Contains(N::UnorderedList));
  EXPECT_EQ(static_cast<int>(N::UnorderedList), 36);
  EXPECT_EQ(static_cast<int>(N::Text), 35);
  EXPECT_EQ(HeadingLevel(N::Heading1), 1);
  EXPECT_EQ(HeadingLevel(N::Heading6), 6);
  EXPECT_EQ(HeadingLevel(N::HorizontalRule), 0);
  EXPECT_EQ(HeadingType(3), N::Heading3);
}

}  // namespace
}  // namespace brisko
