#include "conversion/markdown/MarkdownSinks.h"

#include <utility>

#include "conversion/WikiConverter.h"

namespace brisko::markdown {

namespace {

void RegisterHeading(THeader* headings, TWikiNode& node, std::int32_t line) {
  if (!headings) return;
  const std::int32_t level = HeadingLevel(node.NodeType);
  if (level == 0) return;
  THeaderItem item;
  item.Caption = node.Text;
  item.Level = level;
  item.Line = line;
  node.SetAttribute("id", headings->Add(std::move(item)).Id);
}

std::unique_ptr<TWikiNode> MakeFootnoteSection() {
  auto section = MakeNode(TNodeType::Section);
  section->SetAttribute("class", TFootnote::ClassSection());
  section->AddChild(MakeNode(TNodeType::OrderedList));
  return section;
}

}  // namespace

THtmlSink::THtmlSink(TMarkdownInlineParser& inlines, THeader* headings, std::size_t expectedSize)
    : FInline(inlines),
      FHeadings(headings),
      FRoot(MakeNode(TNodeType::Text)),
      FStream(*FRoot, expectedSize) {}

void THtmlSink::Block(std::unique_ptr<TWikiNode> block, std::int32_t line) {
  RegisterHeading(FHeadings, *block, line);
  FInline.Render(block.get());
  FStream.WriteChild(*block);
}

std::string THtmlSink::Finish(TFootnote& footnotes) {
  if (footnotes.UseIndex() > 0) {
    // A page may have many notes: they are written one by one as well.
    std::unique_ptr<TWikiNode> section = MakeFootnoteSection();
    TWikiNode* list = section->FirstChild();
    FStream.Enter(*section);
    FStream.Enter(*list);
    // UseIndex is read on every round: footnotes first referenced from a footnote text join in.
    for (std::int32_t i = 0; i < footnotes.UseIndex(); ++i) {
      std::unique_ptr<TWikiNode> item = MakeFootnoteListItem(footnotes.Item(i));
      FInline.Render(item.get());
      FStream.WriteChild(*list->AddChild(std::move(item)));
      list->ChildNodes.pop_back();
    }
    FInline.Render(section.get());
    FStream.Leave();
    FStream.Leave();
  }
  return FStream.Finish();
}

void TTreeSink::Block(std::unique_ptr<TWikiNode> block, std::int32_t line) {
  RegisterHeading(FHeadings, *block, line);
  FRoot.AddChild(std::move(block));
}

void THeadingSink::Block(std::unique_ptr<TWikiNode> block, std::int32_t line) {
  RegisterHeading(FHeadings, *block, line);
}

void AppendFootnoteSection(TFootnote& footnotes, TMarkdownInlineParser& inlines, TWikiNode& root) {
  if (footnotes.UseIndex() == 0) return;
  std::unique_ptr<TWikiNode> section = MakeFootnoteSection();
  TWikiNode* list = section->FirstChild();
  for (std::int32_t i = 0; i < footnotes.UseIndex(); ++i) {
    std::unique_ptr<TWikiNode> item = MakeFootnoteListItem(footnotes.Item(i));
    inlines.Parse(item.get());
    list->AddChild(std::move(item));
  }
  inlines.Parse(section.get());
  root.AddChild(std::move(section));
}

}  // namespace brisko::markdown
