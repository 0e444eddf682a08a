// A long page is written block by block while it is read, and its finished blocks are freed;
// the HTML and the headings must be those of the whole tree written at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/WikiPlugin.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"

namespace brisko {
namespace {

const TPageList kPages{{"FrontPage", "wikipage://FrontPage"}};

const TWikiPlugins& Plugins() {
  static const TWikiPlugins plugins = LoadPlugins(BRISKO_RESOURCES_DIR "/plugin");
  return plugins;
}

template <class TBase>
void Configure(TBase& converter) {
  converter.SetGiveIdToHeader(true);
  converter.SetPageList(&kPages);
  converter.SetPlugins(&Plugins());
}

// The parse with the whole tree kept, written after it is complete.
template <class TBase>
class TWholeTree final : public TBase {
 public:
  TWholeTree() { Configure(*this); }
  std::string Html(const std::string& text) {
    this->FRoot.reset();
    this->Parse(text);
    this->FFootnote.reset();
    return TWikiConverter::RenderNode(*this->FRoot);
  }
  std::size_t Blocks() const { return this->FRoot->ChildCount(); }
};

// Reads even a short page twice when links may be defined after their use, as a long one is.
class TTwoPassMarkdown : public TMarkdownConverter {
 public:
  TTwoPassMarkdown() { FTwoPassFromBytes = 0; }
  std::size_t BlocksHeld() const { return FBlocksHeld; }
};

// The top-level blocks the last conversion still held at its end.
std::size_t BlocksHeld(const TTwoPassMarkdown& converter) { return converter.BlocksHeld(); }
std::size_t BlocksHeld(const TPukiwikiConverter& converter) { return converter.Root()->ChildCount(); }

std::string Repeat(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

struct TLongPage {
  const char* name;
  std::string text;
};

std::vector<std::string> IdsAndLines(const std::vector<THeaderItem>& headings) {
  std::vector<std::string> keys;
  for (const THeaderItem& heading : headings) keys.push_back(heading.Id + "@" + std::to_string(heading.Line));
  return keys;
}

template <class TBase>
void ExpectSameAsWholeTree(const TLongPage& page) {
  TWholeTree<TBase> whole;
  const std::string expected = whole.Html(page.text);
  const std::vector<std::string> headings = IdsAndLines(whole.Header().HeaderList());

  TBase converter;
  Configure(converter);
  const TConversion conversion = converter.Convert(page.text);
  EXPECT_EQ(conversion.Html, expected) << page.name;
  EXPECT_EQ(IdsAndLines(conversion.Headings), headings) << page.name;
  // The page is long enough to have been written in parts, not as one tree.
  EXPECT_LT(BlocksHeld(converter), whole.Blocks()) << page.name;
  EXPECT_EQ(IdsAndLines(converter.ScanHeadings(page.text)), headings) << page.name;
}

TEST(LongPage, MarkdownIsTheSameAsTheWholeTree) {
  const TLongPage pages[] = {
      {"definitions after their uses",
       Repeat("A [link][ref], [ref] and a note[^n].\n\n- [x] [Ref] in an item\n\n", 60) +
           "[ref]: https://example.org/r \"Title\"\n\n[^n]: The note with [ref].\n"},
      {"definitions inside later containers",
       Repeat("Use [inner] and [^q].\n\n", 70) + "> [inner]: /quoted\n\n- [^q]: Listed note.\n"},
      {"repeated headings and notes from notes",
       Repeat("# Today\n\nText[^a] and[^b].\n\nToday\n-----\n\n    code\n\n***\n", 30) +
           "[^a]: First, see[^b].\n[^b]: Second.\n"},
      {"many notes",
       [] {
         std::string text;
         for (int i = 0; i < 150; ++i) {
           const std::string id = std::to_string(i);
           text += "Paragraph " + id + "[^" + id + "].\n\n[^" + id + "]: Note " + id + "\n\n";
         }
         return text;
       }()},
      {"html and tables",
       Repeat("<div>\nraw\n</div>\n\n| a | b |\n|---|:-:|\n| 1 | [[FrontPage]] |\n\n1. one\n2. two\n\n", 40)},
  };
  for (const TLongPage& page : pages) ExpectSameAsWholeTree<TTwoPassMarkdown>(page);
}

TEST(LongPage, PukiwikiIsTheSameAsTheWholeTree) {
  const TLongPage pages[] = {
      {"headings, notes and lists",
       Repeat("* Today\nText((a note ((inside)) it)) and [[FrontPage]].~\n- one\n-- two\n+ three\n:t|d\n",
              40)},
      {"quotes and blocks that go on",
       Repeat("> q\ngoes on\n>> deeper\n< back\n\n pre\n pre2\nCENTER:mid\n----\n", 40)},
      {"tables, plugins and many notes",
       Repeat("|a|b|h\n|1|((n))|\n,x,==,y\n#contents(Today)\n#clear\n** Today\n// hidden\n", 60)},
      {"breaks inside items, links and paragraphs",
       Repeat("- item~\ngoes on~\n[[a~\nb~\n>http://e.org/]]~\nc\n:t|d~\ne &br;~\nf\n\np~\nq ''x''~\n\n",
              40)},
  };
  for (const TLongPage& page : pages) ExpectSameAsWholeTree<TPukiwikiConverter>(page);
}

}  // namespace
}  // namespace brisko
