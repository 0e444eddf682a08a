#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/Footnote.h"
#include "conversion/Header.h"
#include "conversion/WikiConverter.h"

namespace brisko {
namespace {

std::vector<std::string> IdsOf(std::initializer_list<const char*> captions) {
  THeader header;
  std::vector<std::string> ids;
  for (const char* caption : captions) ids.push_back(header.Add({caption, "", 1, 0}).Id);
  return ids;
}

TEST(THeaderIds, RepeatsGrowFromThePreviousCandidate) {
  EXPECT_EQ(IdsOf({"Getting started", "Getting started", "Getting started"}),
            (std::vector<std::string>{"Getting-started", "Getting-started-1", "Getting-started-1-2"}));
}

TEST(THeaderIds, ChainsOfDifferentCaptionsInterleave) {
  EXPECT_EQ(IdsOf({"a", "a 1", "a", "a", "a-1-2 3", "a"}),
            (std::vector<std::string>{"a", "a-1", "a-1-2", "a-1-2-3", "a-1-2-3-1", "a-1-2-3-4"}));
}

TEST(THeaderIds, RepeatsKeepTheChainWhileItsSuffixIsShortThenTakeTheLowestFreeNumber) {
  THeader header;
  std::string expected = "x";
  // The first 24 repeats: "x-1-2-...-24", a suffix of 63 bytes.
  for (int i = 0; i <= 24; ++i) {
    if (i > 0) expected += "-" + std::to_string(i);
    ASSERT_EQ(header.Add({"x", "", 1, i}).Id, expected);
  }
  EXPECT_EQ(header.Add({"x 3", "", 1, 25}).Id, "x-3");
  // "x-1" is the first repeat's; "x-3" is taken by another heading.
  for (const char* next : {"x-2", "x-4", "x-5"}) EXPECT_EQ(header.Add({"x", "", 1, 0}).Id, next);
  for (int i = 0; i < 20000; ++i) {
    const std::string& id = header.Add({"x", "", 1, i}).Id;
    ASSERT_EQ(id, "x-" + std::to_string(i + 6));
  }
  EXPECT_EQ(header.HeaderList().size(), 25u + 1 + 3 + 20000);
}

TEST(THeaderIds, NumberedIdsStayTakenForLaterCaptions) {
  THeader header;
  for (int i = 0; i <= 24; ++i) header.Add({"x", "", 1, i});
  // Captions that spell a numbered id, one not given out yet, and one with a leading zero.
  const std::pair<const char*, const char*> cases[] = {
      {"x", "x-2"}, {"x", "x-3"},     {"x 2", "x-2-1"},     {"x 3", "x-3-1"}, {"x 4", "x-4"},
      {"x", "x-5"}, {"x 05", "x-05"}, {"x 2 1", "x-2-1-1"}, {"x", "x-6"},     {"x 6", "x-6-1"},
  };
  for (const auto& [caption, id] : cases) EXPECT_EQ(header.Add({caption, "", 1, 0}).Id, id) << caption;
  // A copy goes on with the same ids; the original after Clear starts afresh.
  THeader copy = header;
  EXPECT_EQ(copy.Add({"x 5", "", 1, 0}).Id, "x-5-1");
  header.Clear();
  EXPECT_EQ(header.Add({"x 5", "", 1, 0}).Id, "x-5");
}

TEST(THeaderIds, LongCaptionsRepeatedManyTimesKeepIdsShortAndUnique) {
  THeader header;
  const std::string caption = "Today 2024-01-01";
  std::set<std::string> seen;
  for (int i = 0; i < 5000; ++i) {
    const std::string& id = header.Add({caption, "", 2, i}).Id;
    ASSERT_LE(id.size(), THeader::BaseId(caption).size() + 64) << i;
    ASSERT_TRUE(seen.insert(id).second) << id;
  }
}

TEST(THeaderIds, PunctuationRemovedAfterBlanksBecomeHyphens) {
  EXPECT_EQ(IdsOf({"Q&A / FAQ"}), std::vector<std::string>{"QA--FAQ"});
  EXPECT_EQ(IdsOf({"a_b-c.d:e@f[g`h{i~j\x7F"}), std::vector<std::string>{"a_b-cdefghij\x7F"});
}

TEST(THeaderIds, NonAsciiKeptAndPunctuationOnlyIsEmpty) {
  EXPECT_EQ(IdsOf({"\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xAB \xEF\xBC\x81"}),
            std::vector<std::string>{"\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xAB-\xEF\xBC\x81"});
  EXPECT_EQ(IdsOf({"?!", "..."}), (std::vector<std::string>{"", "-1"}));
  // A blank is not removed: it became "-" first.
  EXPECT_EQ(IdsOf({" "}), std::vector<std::string>{"-"});
}

TEST(THeaderIds, ClearForgetsIds) {
  THeader header;
  header.Add({"A", "", 2, 7});
  header.Clear();
  EXPECT_TRUE(header.HeaderList().empty());
  const THeaderItem& item = header.Add({"A", "", 2, 7});
  EXPECT_EQ(item.Id, "A");
  EXPECT_EQ(item.Level, 2);
  EXPECT_EQ(item.Line, 7);
}

TEST(TFootnoteCollection, CaseInsensitiveIdsFirstDefinitionWins) {
  TFootnote footnotes;
  footnotes.Add("A", "first");
  footnotes.Add("a", "second");
  TFootnoteItem* item = footnotes.FindByIdAndMarkUse("a");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Caption, "first");
  EXPECT_EQ(item->Id, "a");
  EXPECT_EQ(footnotes.FindByIdAndMarkUse("missing"), nullptr);
}

TEST(TFootnoteCollection, NumberedByFirstReference) {
  TFootnote footnotes;
  footnotes.Add("x", "X");
  footnotes.Add("y", "Y");
  footnotes.Add("z", "Z");
  footnotes.FindByIdAndMarkUse("y");
  footnotes.FindByIdAndMarkUse("x");
  footnotes.FindByIdAndMarkUse("Y");
  EXPECT_EQ(footnotes.UseIndex(), 2);
  EXPECT_EQ(footnotes.Item(0).Id, "y");
  EXPECT_EQ(footnotes.Item(0).Index, 1);
  EXPECT_EQ(footnotes.Item(0).Count, 2);
  EXPECT_EQ(footnotes.Item(1).Index, 2);
  EXPECT_THROW(footnotes.Item(2), std::out_of_range);
  EXPECT_THROW(footnotes.Item(-1), std::out_of_range);
}

// A converter whose parse is scripted by the test, so the base's helpers run as subclasses use them.
class ProbeConverter : public TWikiConverter {
 public:
  std::function<void(ProbeConverter&)> parse;

  using TWikiConverter::AddHeading;
  using TWikiConverter::BuildFootnoteSection;
  using TWikiConverter::CharAt;
  using TWikiConverter::EndsWithCharIn;
  using TWikiConverter::FFootnote;
  using TWikiConverter::FRoot;
  using TWikiConverter::JoinLines;
  using TWikiConverter::RunLength;
  using TWikiConverter::TrimRightChars;

 protected:
  void Parse(const std::string&) override { parse(*this); }
  void ParseHeadings(const std::string&) override { parse(*this); }
  // Stands in for a notation's inline pass: source text becomes output as it is.
  void ParseInline(TWikiNode* node) override {
    if (!node->Processed) {
      node->Value = node->Text + node->Value;
      node->Processed = true;
    }
    for (std::size_t i = 0; i < node->ChildCount(); ++i) ParseInline(node->Child(i));
  }
};

std::string SectionOf(const std::vector<std::pair<const char*, int>>& references,
                      const char* caption = "note") {
  ProbeConverter converter;
  converter.parse = [&](ProbeConverter& c) {
    c.FRoot = MakeNode(TNodeType::Raw);
    c.FFootnote = std::make_unique<TFootnote>();
    for (const auto& [id, count] : references) {
      c.FFootnote->Add(id, caption);
      for (int i = 0; i < count; ++i) c.FFootnote->FindByIdAndMarkUse(id);
    }
    c.BuildFootnoteSection(c.FRoot.get());
  };
  return converter.WikiToHtml("");
}

TEST(FootnoteSection, OneReference) {
  EXPECT_EQ(SectionOf({{"1", 1}}),
            "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-1\">note\r\n"
            "<a class=\"fnarrow\" href=\"#fnref-1\">\xE2\x86\xA9</a></li>\r\n</ol>\r\n</section>\r\n");
}

TEST(FootnoteSection, BackLinksForEveryReference) {
  EXPECT_EQ(SectionOf({{"x", 3}}),
            "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-x\">note\r\n"
            "<a class=\"fnarrow\" href=\"#fnref-x\">\xE2\x86\xA9</a>\r\n"
            "<a class=\"fnarrow\" href=\"#fnref-x-2\">\xE2\x86\xA9<sup>2</sup></a>\r\n"
            "<a class=\"fnarrow\" "
            "href=\"#fnref-x-3\">\xE2\x86\xA9<sup>3</sup></a></li>\r\n</ol>\r\n</section>\r\n");
}

TEST(FootnoteSection, MultiLineCaptionGetsBreaks) {
  EXPECT_EQ(SectionOf({{"m", 1}}, "  one\r\ntwo\nthree  "),
            "<section class=\"footnotes\">\r\n<ol>\r\n<li id=\"fn-m\">one<br />\r\ntwo<br />\r\nthree\r\n"
            "<a class=\"fnarrow\" href=\"#fnref-m\">\xE2\x86\xA9</a></li>\r\n</ol>\r\n</section>\r\n");
}

TEST(FootnoteSection, NoneWithoutReferences) {
  EXPECT_EQ(SectionOf({{"unused", 0}}), "");
  EXPECT_EQ(SectionOf({}), "");
}

TEST(FootnoteSection, FootnotesReferencedWhileBuildingJoin) {
  // ParseInline of the first item references a second footnote; it must still get an entry.
  class Chaining : public ProbeConverter {
   protected:
    void ParseInline(TWikiNode* node) override {
      if (node->NodeType == TNodeType::ListItem) FFootnote->FindByIdAndMarkUse("b");
      ProbeConverter::ParseInline(node);
    }
  } converter;
  converter.parse = [](ProbeConverter& c) {
    c.FRoot = MakeNode(TNodeType::Raw);
    c.FFootnote = std::make_unique<TFootnote>();
    c.FFootnote->Add("a", "A");
    c.FFootnote->Add("b", "B");
    c.FFootnote->FindByIdAndMarkUse("a");
    c.BuildFootnoteSection(c.FRoot.get());
  };
  std::string html = converter.WikiToHtml("");
  EXPECT_NE(html.find("<li id=\"fn-a\">"), std::string::npos);
  EXPECT_NE(html.find("<li id=\"fn-b\">"), std::string::npos);
}

TEST(ConverterBase, FootnotesReleasedEvenWhenParseThrows) {
  ProbeConverter converter;
  converter.parse = [](ProbeConverter& c) {
    c.FFootnote = std::make_unique<TFootnote>();
    throw std::runtime_error("broken");
  };
  EXPECT_THROW(converter.WikiToHtml("x"), std::runtime_error);
  EXPECT_EQ(converter.FFootnote, nullptr);
}

TEST(ConverterBase, AddHeadingRegistersAndSetsId) {
  ProbeConverter converter;
  converter.parse = [](ProbeConverter& c) {
    c.FRoot = MakeNode(TNodeType::Raw);
    for (int line : {0, 4}) {
      TWikiNode* heading = c.FRoot->AddChild(MakeNode(TNodeType::Heading2, "Intro", false));
      c.AddHeading(heading, line);
      heading->Value = heading->Text;
    }
  };
  EXPECT_EQ(converter.WikiToHtml(""), "<h2 id=\"Intro\">Intro</h2>\r\n<h2 id=\"Intro-1\">Intro</h2>\r\n");
  ASSERT_EQ(converter.Header().HeaderList().size(), 2u);
  const THeaderItem& second = converter.Header().HeaderList()[1];
  EXPECT_EQ(second.Caption, "Intro");
  EXPECT_EQ(second.Level, 2);
  EXPECT_EQ(second.Line, 4);
}

TEST(ConverterBase, TextHelpers) {
  EXPECT_EQ(ProbeConverter::JoinLines("", "b"), "b");
  EXPECT_EQ(ProbeConverter::JoinLines("a", ""), "a\r\n");
  EXPECT_EQ(ProbeConverter::JoinLines("a", "b"), "a\r\nb");
  EXPECT_EQ(ProbeConverter::CharAt("ab", -1), '\0');
  EXPECT_EQ(ProbeConverter::CharAt("ab", 1), 'b');
  EXPECT_EQ(ProbeConverter::CharAt("ab", 2), '\0');
  EXPECT_EQ(ProbeConverter::RunLength("a***b", '*', 1), 3u);
  EXPECT_EQ(ProbeConverter::RunLength("a***b", '*', 0), 0u);
  EXPECT_EQ(ProbeConverter::RunLength("a***", '*', 9), 0u);
  EXPECT_TRUE(ProbeConverter::EndsWithCharIn("ab ", " \t"));
  EXPECT_FALSE(ProbeConverter::EndsWithCharIn("", " "));
  EXPECT_EQ(ProbeConverter::TrimRightChars("ab # #", " #"), "ab");
  EXPECT_EQ(ProbeConverter::TrimRightChars("###", "#"), "");
}

}  // namespace
}  // namespace brisko
