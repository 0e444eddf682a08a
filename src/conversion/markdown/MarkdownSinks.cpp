#include "conversion/markdown/MarkdownSinks.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "conversion/HtmlEscape.h"
#include "conversion/WikiConverter.h"
#include "conversion/markdown/MarkdownText.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t kKeptSpareBytes = 64 * 1024;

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

constexpr std::string_view kItemClose = "</li>\r\n";

// The back-references of a footnote's list item written from `itemStart`, ending in its
// closing tag. Each begins with a line break, which replaces one the item's text ends with.
void AppendBackReferences(std::string& out, std::size_t itemStart, const std::string& id, std::int32_t uses) {
  if (uses <= 0) return;
  out.resize(out.size() - kItemClose.size());
  const std::string href = "#" + TFootnote::RefIdPrex() + id;
  for (std::int32_t k = 0; k < uses; ++k) {
    if (out.back() == '\n') out.resize(out.size() - std::min<std::size_t>(2, out.size() - itemStart));
    out += "\r\n<a class=\"";
    html::AppendQuotedAttribute(out, TFootnote::ClassAnchor());
    out += "\" href=\"";
    if (k == 0)
      html::AppendUrlAttribute(out, href);
    else
      html::AppendUrlAttribute(out, href + "-" + std::to_string(k + 1));
    out += "\">";
    out += TFootnote::AnchorMark();
    if (k > 0) {
      out += "<sup>";
      out += std::to_string(k + 1);
      out += "</sup>";
    }
    out += "</a>";
  }
  out += kItemClose;
}

std::unique_ptr<TWikiNode> MakeFootnoteSection() {
  auto section = MakeNode(TNodeType::Section);
  section->SetAttribute("class", TFootnote::ClassSection());
  section->AddChild(MakeNode(TNodeType::OrderedList));
  return section;
}

}  // namespace

THtmlSink::THtmlSink(TMarkdownInlineParser& inlines, THeader* headings, std::size_t expectedSize,
                     std::string* spareText)
    : FInline(inlines),
      FHeadings(headings),
      FSpareText(spareText),
      FRoot(MakeNode(TNodeType::Text)),
      FStream(*FRoot, expectedSize) {
  FStream.SetTextWriter(&THtmlSink::WriteText, this);
}

void THtmlSink::Block(std::unique_ptr<TWikiNode> block, std::int32_t line) {
  RegisterHeading(FHeadings, *block, line);
  if (block->NodeType == TNodeType::Table && !block->HasChildNodes()) {
    WritePackedTable(block->Text);
    return;
  }
  if ((block->NodeType == TNodeType::UnorderedList || block->NodeType == TNodeType::OrderedList) &&
      !block->HasChildNodes() && !block->Text.empty()) {
    WritePackedList(*block);
    return;
  }
  if (WriteTextBlock(*block)) return;
  FStream.WriteChild(*block);
}

// As the writer writes a table's nodes, each cell's text given its inline pass.
void THtmlSink::WritePackedTable(std::string_view packed) {
  std::string& out = FStream.Output();
  const std::size_t columns = packed.find('\0');
  std::size_t at = columns + 1;
  auto row = [&](std::string_view open, std::string_view close) {
    out += "<tr>\r\n";
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t end = packed.find('\0', at);
      out += open;
      if (packed[c] == 'c')
        out += " align=\"center\"";
      else if (packed[c] == 'r')
        out += " align=\"right\"";
      out += '>';
      if (end > at) FInline.AppendHtml(out, packed.substr(at, end - at));
      out += close;
      at = end + 1;
    }
    out += "</tr>\r\n";
  };
  out += "<table>\r\n<thead>\r\n";
  row("<th", "</th>\r\n");
  out += "</thead>\r\n";
  if (at < packed.size()) {
    out += "<tbody>\r\n";
    while (at < packed.size()) row("<td", "</td>\r\n");
    out += "</tbody>\r\n";
  }
  out += "</table>\r\n";
}

// As the writer writes a tight list whose items hold one text each.
void THtmlSink::WritePackedList(const TWikiNode& list) {
  std::string& out = FStream.Output();
  const std::string_view packed = list.Text;
  const bool ordered = list.NodeType == TNodeType::OrderedList;
  out += ordered ? "<ol" : "<ul";
  if (const std::string* start = list.Attributes.Find("start")) {
    out += " start=\"";
    html::AppendQuotedAttribute(out, *start);
    out += '"';
  }
  out += ">\r\n";
  for (std::size_t at = 0; at < packed.size();) {
    const std::size_t end = packed.find('\0', at);
    out += "<li>";
    FInline.AppendHtml(out, packed.substr(at, end - at));
    out += "</li>\r\n";
    at = end + 1;
  }
  out += ordered ? "</ol>\r\n" : "</ul>\r\n";
}

// The inline pass of each text as the writer comes to it, in the order of the page.
bool THtmlSink::WriteText(void* sink, const TWikiNode& node, std::string& out) {
  switch (node.NodeType) {
    case TNodeType::Raw:
      out += node.Text;
      return true;
    case TNodeType::Code:
      AppendEscapedText(out, node.Text);
      return true;
    default:
      break;
  }
  const std::size_t at = out.size();
  if (!node.Text.empty()) static_cast<THtmlSink*>(sink)->FInline.AppendHtml(out, node.Text);
  // A paragraph of nothing is written as nothing.
  return out.size() != at || node.NodeType != TNodeType::Paragraph || node.HasChildNodes() ||
         !node.Value.empty();
}

// Most blocks are a paragraph or a heading of text alone: their HTML goes straight into the
// page's, written as the writer writes those kinds.
bool THtmlSink::WriteTextBlock(TWikiNode& block) {
  const bool paragraph = block.NodeType == TNodeType::Paragraph;
  const int level = HeadingLevel(block.NodeType);
  if ((!paragraph && level == 0) || block.Processed || block.HasChildNodes() || !block.Value.empty())
    return false;
  const std::string* id = nullptr;
  if (!block.Attributes.empty()) {
    if (block.Attributes.size() > 1 || !(id = block.Attributes.Find("id"))) return false;
  }
  std::string& out = FStream.Output();
  const std::size_t start = out.size();
  std::string source = std::move(block.Text);
  if (paragraph) {
    out += "<p>";
  } else {
    out += "<h";
    out += static_cast<char>('0' + level);
    if (id) {
      out += " id=\"";
      html::AppendQuotedAttribute(out, *id);
      out += '"';
    }
    out += '>';
  }
  const std::size_t content = out.size();
  FInline.AppendHtml(out, source);
  if (paragraph) {
    // A paragraph of nothing is written as nothing.
    if (out.size() == content)
      out.resize(start);
    else
      out += "</p>\r\n";
  } else {
    out += "</h";
    out += static_cast<char>('0' + level);
    out += ">\r\n";
  }
  if (FSpareText && source.capacity() <= kKeptSpareBytes && source.capacity() > FSpareText->capacity()) {
    source.clear();
    FSpareText->swap(source);
  }
  return true;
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
      // The caption goes through the writer; the back-references, one per use, are written
      // here before the item closes, as the writer writes them.
      TFootnoteItem caption = footnotes.Item(i);
      const std::int32_t uses = caption.Count;
      caption.Count = 0;
      std::string& out = FStream.Output();
      const std::size_t start = out.size();
      FStream.WriteChild(*list->AddChild(MakeFootnoteListItem(caption)));
      list->ChildNodes.pop_back();
      AppendBackReferences(out, start, caption.Id, uses);
    }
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
