#include "conversion/markdown/MarkdownConverter.h"

#include <memory>

#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/MarkdownInlineParser.h"
#include "conversion/markdown/MarkdownPage.h"
#include "conversion/markdown/MarkdownSinks.h"

namespace brisko {

using namespace markdown;

namespace {

// NUL never reaches the output: it reads as the replacement character everywhere.
std::string_view WithoutNul(const std::string& text, std::string& replaced) {
  if (text.find('\0') == std::string::npos) return text;
  replaced.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\0')
      replaced += "\xEF\xBF\xBD";
    else
      replaced += c;
  }
  return replaced;
}

// Pages grow by about a third as HTML. A large one gets room for heavy markup (tables and
// notes nearly treble a page): reserved memory costs nothing until written, while a large
// buffer that moves is briefly held twice.
std::size_t ExpectedHtml(std::size_t size) {
  const bool large = size >= (std::size_t{1} << 20);
  return (large ? 3 * size : size + size / 3) + 64;
}

}  // namespace

TMarkdownConverter::TMarkdownConverter() : FInlineScratch(std::make_unique<TInlineScratch>()) {}

TMarkdownConverter::~TMarkdownConverter() = default;

std::string TMarkdownConverter::Render(const std::string& page, THeader& headings) {
  std::string replaced;
  const std::string_view text = WithoutNul(page, replaced);
  TPageDefinitions definitions;
  TMarkdownInlineParser inlines(definitions, FPageList, *FInlineScratch);
  THeader* registered = FGiveIdToHeader ? &headings : nullptr;
  // A block written as soon as it is read must know the link and footnote definitions that
  // follow it; every definition holds "]:", so a page without it is read once.
  const bool defines = text.find("]:") != std::string_view::npos;
  if (defines && text.size() < FTwoPassFromBytes) {
    auto root = MakeNode(TNodeType::Text);
    TTreeSink tree(*root, registered, true);
    TMarkdownBlockParser::ParsePage(text, definitions, FScratch, tree);
    FBlocksHeld = root->ChildCount();
    // With every definition known, each block is finished, written and freed in turn while
    // its memory is warm, rather than in three sweeps over the whole tree.
    THtmlSink html(inlines, nullptr, ExpectedHtml(text.size()));
    for (std::unique_ptr<TWikiNode>& block : root->ChildNodes) html.Block(std::move(block), 0);
    root->ChildNodes.clear();
    return html.Finish(definitions.Footnotes);
  }
  if (defines) {
    THeadingSink definitionsOnly(nullptr);
    TMarkdownBlockParser::ParsePage(text, definitions, FScratch, definitionsOnly,
                                    TBlockPass::DefinitionsFirst);
  }
  THtmlSink html(inlines, registered, ExpectedHtml(text.size()), &FScratch.SpareText);
  TMarkdownBlockParser::ParsePage(text, definitions, FScratch, html,
                                  defines ? TBlockPass::AfterDefinitions : TBlockPass::Whole);
  FBlocksHeld = 0;
  return html.Finish(definitions.Footnotes);
}

std::string TMarkdownConverter::WikiToHtml(const std::string& text) {
  THeader headings;
  return Render(text, headings);
}

TConversion TMarkdownConverter::Convert(const std::string& text) {
  THeader headings;
  TConversion conversion;
  conversion.Html = Render(text, headings);
  conversion.Headings = headings.HeaderList();
  return conversion;
}

std::vector<THeaderItem> TMarkdownConverter::ScanHeadings(const std::string& page) {
  std::string replaced;
  const std::string_view text = WithoutNul(page, replaced);
  TPageDefinitions definitions;
  THeader headings;
  THeadingSink sink(FGiveIdToHeader ? &headings : nullptr);
  TMarkdownBlockParser::ParsePage(text, definitions, FScratch, sink);
  return headings.HeaderList();
}

void TMarkdownConverter::Parse(const std::string& page) {
  FRoot = MakeNode(TNodeType::Text);
  FHeader.Clear();
  std::string replaced;
  const std::string_view text = WithoutNul(page, replaced);
  TPageDefinitions definitions;
  TMarkdownInlineParser inlines(definitions, FPageList, *FInlineScratch);
  TTreeSink tree(*FRoot, FGiveIdToHeader ? &FHeader : nullptr);
  TMarkdownBlockParser::ParsePage(text, definitions, FScratch, tree);
  inlines.Parse(FRoot.get());
  AppendFootnoteSection(definitions.Footnotes, inlines, *FRoot);
}

void TMarkdownConverter::ParseHeadings(const std::string& page) {
  FRoot = MakeNode(TNodeType::Text);
  FHeader.Clear();
  std::string replaced;
  const std::string_view text = WithoutNul(page, replaced);
  TPageDefinitions definitions;
  THeadingSink sink(FGiveIdToHeader ? &FHeader : nullptr);
  TMarkdownBlockParser::ParsePage(text, definitions, FScratch, sink);
}

}  // namespace brisko
