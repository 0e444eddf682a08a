// The block parser of the Markdown-style notation: one pass over the lines with one current block.
#include "conversion/markdown/MarkdownBlockParser.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "conversion/HtmlEscape.h"
#include "conversion/markdown/BlockLines.h"
#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/ListBuilder.h"
#include "conversion/markdown/MarkdownTable.h"
#include "conversion/markdown/MarkdownText.h"
#include "conversion/markdown/RawHtml.h"
#include "util/Unicode.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr const char* kBlockTags[] = {
    "address",  "article",    "aside",  "base",    "basefont", "blockquote", "body",     "caption",  "center",
    "col",      "colgroup",   "dd",     "details", "dialog",   "dir",        "div",      "dl",       "dt",
    "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset", "h1",       "h2",
    "h3",       "h4",         "h5",     "h6",      "head",     "header",     "hr",       "html",     "iframe",
    "legend",   "li",         "link",   "main",    "menu",     "menuitem",   "nav",      "noframes", "ol",
    "optgroup", "option",     "p",      "param",   "section",  "source",     "summary",  "table",    "tbody",
    "td",       "tfoot",      "th",     "thead",   "title",    "tr",         "track",    "ul"};

bool IsBlockTag(const std::string& name) {
  static const std::unordered_set<std::string> tags(std::begin(kBlockTags), std::end(kBlockTags));
  return tags.count(name) != 0;
}

bool OnlySpacesFrom(std::string_view line, std::size_t pos) {
  for (std::size_t i = pos; i < line.size(); ++i) {
    if (line[i] != ' ') return false;
  }
  return true;
}

// "^ {0,3}\[\^[^\s]*\]" with the indentation `i` already measured.
bool LooksLikeFootnoteDefinition(std::string_view line, std::size_t i) {
  if (line.substr(i, 2) != "[^") return false;
  for (i += 2; i < line.size() && !IsTagWhite(line[i]); ++i) {
    if (line[i] == ']') return true;
  }
  return false;
}

// "^>[ \t]*$"
bool IsEmptyQuoteLine(std::string_view line) {
  if (line.empty() || line[0] != '>') return false;
  return line.find_first_not_of(" \t", 1) == npos;
}

bool ContainsIgnoringCase(std::string_view line, std::string_view lowerNeedle) {
  if (lowerNeedle.size() > line.size()) return false;
  for (std::size_t i = 0; i + lowerNeedle.size() <= line.size(); ++i) {
    if (unicode::equalsIgnoreAsciiCase(line.substr(i, lowerNeedle.size()), lowerNeedle)) return true;
  }
  return false;
}

// "^[0-9]{1,9}\.$"
bool IsBareOrderedMarker(std::string_view text) {
  if (text.size() < 2 || text.size() > 10 || text.back() != '.') return false;
  return std::all_of(text.begin(), text.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

std::string StartAttribute(long number) { return std::to_string(number); }

// The text a container's lines stood for: joined with CR LF.
std::string ContainerText(const TBlockLines& text) {
  std::string joined;
  for (std::size_t k = 0; k < text.Lines.size(); ++k) {
    if (k > 0) joined += "\r\n";
    joined += text.Lines[k];
  }
  if (text.EndsWithBreak) joined += "\r\n";
  return joined;
}

// `lines` joined with CR LF into the empty `out` (and one after the last when `breakAfterLast`),
// each without up to `cut` leading spaces; sized once and written in place.
void JoinLineViews(std::string& out, TLineSpan lines, std::size_t cut, bool breakAfterLast) {
  if (lines.empty()) return;
  auto cutOf = [cut](std::string_view line) { return cut == 0 ? 0 : std::min(Indentation(line), cut); };
  std::size_t size = 2 * (lines.size() - (breakAfterLast ? 0 : 1));
  for (std::string_view line : lines) size += line.size() - cutOf(line);
  out.resize(size);
  char* write = out.data();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k].substr(cutOf(lines[k]));
    if (!line.empty()) std::memcpy(write, line.data(), line.size());
    write += line.size();
    if (k + 1 < lines.size() || breakAfterLast) {
      write[0] = '\r';
      write[1] = '\n';
      write += 2;
    }
  }
}

void CloseList(TWikiNode* list);

// A line that begins so starts no block, task box or definition, and is no underline.
bool BeginsText(std::string_view line) {
  const char lower = static_cast<char>(line[0] | 0x20);
  if (lower >= 'a' && lower <= 'z') return true;
  switch (line[0]) {
    case '*':
    case '_':
      return line.size() > 1 && line[1] != ' ' && !IsThematicBreak(line);
    case '`':
      return !line.starts_with("```");
    default:
      return false;
  }
}

// Such lines are one paragraph's, and without an empty line the list stays tight.
bool IsPlainItem(const TBlockLines& item) {
  if (item.Lines.empty()) return false;
  for (std::string_view line : item.Lines) {
    if (line.empty() || !BeginsText(line)) return false;
  }
  return true;
}

// Each item's lines joined as its paragraph would be, followed by NUL.
void PackListItems(std::string& out, const std::vector<TBlockLines>& items) {
  std::size_t size = 0;
  for (const TBlockLines& item : items) {
    for (std::string_view line : item.Lines) size += line.size() + 2;
  }
  out.reserve(size);
  for (const TBlockLines& item : items) {
    for (std::size_t k = 0; k < item.Lines.size(); ++k) {
      if (k > 0) out += "\r\n";
      out += item.Lines[k];
    }
    out += '\0';
  }
}

// How an HTML line of the block parser is handled.
enum class THtmlLine { None, UntilMarker, UntilEmptyLine, Paragraph, ParagraphLine, TableRow };

}  // namespace

void TTableState::AddRow(TWikiNode* section, std::string_view line, TNodeType cellType) const {
  TWikiNode* row = section->AddChild(MakeNode(TNodeType::TableRow));
  TTableCells cells = SplitCells(line, Columns);
  cells.resize(Columns);
  for (std::size_t c = 0; c < Columns; ++c) {
    TWikiNode* cell = row->AddChild(MakeNode(cellType, std::move(cells[c]), false));
    if (!Aligns[c].empty()) cell->SetAttribute("align", Aligns[c]);
  }
}

void TMarkdownBlockParser::ParsePage(std::string_view page, TPageDefinitions& definitions,
                                     TBlockScratch& scratch, TBlockSink& sink, TBlockPass pass) {
  scratch.Arena.Clear(pass == TBlockPass::AfterDefinitions);
  scratch.ParagraphLines.clear();
  {
    const TBlockLines lines =
        pass == TBlockPass::AfterDefinitions ? scratch.Arena.KeptPageLines() : scratch.Arena.PageLines(page);
    TMarkdownBlockParser(definitions, scratch, nullptr, &sink, 0, lines, pass == TBlockPass::DefinitionsFirst)
        .Run();
  }
  scratch.Arena.Clear(pass == TBlockPass::DefinitionsFirst);
}

TMarkdownBlockParser::TMarkdownBlockParser(TPageDefinitions& definitions, TBlockScratch& scratch,
                                           TWikiNode* node, TBlockSink* sink, int depth,
                                           const TBlockLines& text, bool definitionsOnly)
    : FDefinitions(definitions),
      FScratch(scratch),
      FNode(node),
      FSink(sink),
      FDepth(depth),
      FDefinitionsOnly(definitionsOnly),
      FInItem(node && node->NodeType == TNodeType::ListItem),
      FParagraphType(FInItem ? TNodeType::Text : TNodeType::Paragraph),
      FText(text),
      FLines(text.Lines),
      FLevel(text.Lines, scratch.Arena) {}

void TMarkdownBlockParser::Run() {
  if (FDepth > kMaxBlockDepth) {
    std::string source = ContainerText(FText);
    if (!source.empty()) Emit(MakeNode(FParagraphType, std::move(source), false), 0);
    return;
  }
  while (FIndex < FLines.size()) {
    FLevel.PassTo(FIndex);
    if (EmptyLine()) continue;
    FCurrent = &FLevel[FIndex];
    if (SetextUnderline() || IndentedCode() || FencedCode() || BlockQuote() || ThematicBreak() ||
        BulletList() || OrderedList() || AtxHeading() || HtmlBlock() || TableRow() || TableStart() ||
        Definition() || BlankLine())
      continue;
    ParagraphLine();
  }
  Close();
}

bool TMarkdownBlockParser::IsParagraph() const {
  return FBlock && (FBlock->NodeType == TNodeType::Paragraph || FBlock->NodeType == TNodeType::Text);
}

bool TMarkdownBlockParser::BlockIs(TNodeType type) const { return FBlock && FBlock->NodeType == type; }

void TMarkdownBlockParser::Emit(std::unique_ptr<TWikiNode> block, std::size_t line) {
  if (FSink)
    FSink->Block(std::move(block), static_cast<std::int32_t>(line));
  else
    FNode->AddChild(std::move(block));
}

void TMarkdownBlockParser::JoinParagraph() {
  std::vector<std::string_view>& paragraph = FScratch.ParagraphLines;
  if (paragraph.empty()) return;
  if (!FDefinitionsOnly) {
    if (FBlock->Text.empty()) FBlock->Text.swap(FScratch.SpareText);
    JoinLineViews(FBlock->Text, paragraph, 0, false);
  }
  paragraph.clear();
}

void TMarkdownBlockParser::Close() {
  JoinParagraph();
  if (BlockIs(TNodeType::Table)) FTable = TTableState();
  CloseBlock();
  FBlock.reset();
}

void TMarkdownBlockParser::CloseBeforeLine() {
  Close();
  // A container parsed on closing may have moved the entry of the line.
  if (FCurrent != &FMerged) FCurrent = &FLevel[FIndex];
}

void TMarkdownBlockParser::Start(TNodeType type, std::size_t index) {
  FBlock = MakeNode(type);
  FBlockFirstLine = index;
}

void TMarkdownBlockParser::AddLine(std::string_view line) {
  if (FBlock->NodeType == TNodeType::BlockQuote) {
    FQuote.push_back(line);
    return;
  }
  FScratch.ParagraphLines.push_back(line);
}

void TMarkdownBlockParser::AddHeading(TNodeType type, std::string text, std::size_t index) {
  Emit(MakeNode(type, std::move(text), false), index);
}

void TMarkdownBlockParser::AppendHtmlBlock(std::size_t first, std::size_t last) {
  if (FDefinitionsOnly) return;
  std::string html;
  for (std::size_t k = first; k <= last; ++k) {
    if (k > first) html += "\r\n";
    html += FLines[k];
  }
  html += "\r\n";
  Emit(MakeNode(TNodeType::Raw, FilterTags(html), false), first);
}

std::string_view TMarkdownBlockParser::ListLine(std::string_view line, std::size_t markerEnd, std::size_t cut,
                                                std::size_t& listIndex) {
  listIndex = FIndex;
  if (!OnlySpacesFrom(line, markerEnd) || FIndex + 1 >= FLines.size()) return line;
  const TBlockLine& next = FLevel[FIndex + 1];
  if (next.Indent < cut) return line;
  std::string joined(line.substr(0, markerEnd));
  joined += ' ';
  joined += next.Text.substr(cut);
  listIndex = FIndex + 1;
  return FScratch.Arena.Keep(joined);
}

bool TMarkdownBlockParser::EmptyLine() {
  if (!FLines[FIndex].empty()) return false;
  if (FInItem && FNode->ParentNode) FNode->ParentNode->IsLooseList = true;
  Close();
  ++FIndex;
  return true;
}

bool TMarkdownBlockParser::SetextUnderline() {
  if (!IsParagraph() || (FCurrent->Kind != TLineKind::Equals && FCurrent->Kind != TLineKind::Dash))
    return false;
  const int heading = SetextLevel(Line());
  if (!heading) return false;
  JoinParagraph();
  AddHeading(HeadingType(heading), std::move(FBlock->Text), FBlockFirstLine);
  FBlock.reset();
  ++FIndex;
  return true;
}

bool TMarkdownBlockParser::IndentedCode() {
  if ((FBlock && !BlockIs(TNodeType::BlockQuote)) || FCurrent->Kind != TLineKind::Indented) return false;
  CloseBeforeLine();
  const std::size_t n = FLines.size();
  std::string code;
  if (!FDefinitionsOnly) code = Line().substr(4);
  for (++FIndex; FIndex < n; ++FIndex) {
    const TBlockLine& next = FLevel[FIndex];
    if (next.Indent >= 4) {
      if (FDefinitionsOnly) continue;
      code += "\r\n";
      code += next.Text.substr(4);
    } else if (next.Text.size() <= 3 && next.IsBlank()) {
      if (!FDefinitionsOnly) code += "\r\n";
    } else {
      break;
    }
  }
  while (!code.empty() && (code.back() == '\r' || code.back() == '\n')) code.pop_back();
  Start(TNodeType::PreformattedText, FIndex);
  FBlock->Text = std::move(code);
  Close();
  return true;
}

bool TMarkdownBlockParser::FencedCode() {
  TFence fence;
  if (FCurrent->Kind != TLineKind::Fence || !MatchFence(Line(), fence)) return false;
  Close();
  Start(TNodeType::PreformattedText, FIndex);
  TWikiNode* codeElement = FBlock->AddChild(MakeNode(TNodeType::Code));
  if (!fence.Info.empty() && !FDefinitionsOnly)
    codeElement->SetAttribute("class", "language-" + DecodeText(fence.Info, true));
  // A closing fence starts with its mark or with a space; most code lines are told by that.
  auto closes = [&](std::string_view codeLine) {
    return !codeLine.empty() && (codeLine[0] == fence.Mark || codeLine[0] == ' ') &&
           IsClosingFence(codeLine, fence);
  };
  const std::size_t n = FLines.size();
  std::size_t closing = FIndex + 1;
  while (closing < n && !closes(FLines[closing])) ++closing;
  // The code is joined once; it is escaped where it is written.
  if (!FDefinitionsOnly)
    JoinLineViews(codeElement->Text, FLines.subspan(FIndex + 1, closing - FIndex - 1), fence.Indent, true);
  FIndex = closing < n ? closing + 1 : closing;
  Close();
  return true;
}

bool TMarkdownBlockParser::BlockQuote() {
  std::string_view quoted;
  if (FCurrent->Kind != TLineKind::Quote || !MatchBlockQuote(Line(), quoted)) return false;
  if (!BlockIs(TNodeType::BlockQuote)) {
    Close();
    Start(TNodeType::BlockQuote, FIndex);
  }
  AddLine(quoted);
  ++FIndex;
  return true;
}

bool TMarkdownBlockParser::ThematicBreak() {
  const TLineKind kind = FCurrent->Kind;
  if ((kind != TLineKind::Dash && kind != TLineKind::Star && kind != TLineKind::Underscore) ||
      !IsThematicBreak(Line()))
    return false;
  Close();
  Emit(MakeNode(TNodeType::HorizontalRule), FIndex);
  ++FIndex;
  return true;
}

// An empty item followed by indented content becomes one line first.
bool TMarkdownBlockParser::BulletList() {
  TListMarker marker;
  if (!FCurrent->MayBeBullet() || !MatchBulletMarker(Line(), marker)) return false;
  std::size_t listIndex;
  std::string_view first = ListLine(Line(), marker.MarkerEnd, marker.Indent + 2, listIndex);
  if (marker.MarkerEnd >= first.size() || first[marker.MarkerEnd] != ' ') return false;
  Close();
  const std::size_t line = FIndex;
  FBlock = BuildList(listIndex, first, false, 0);
  FBlockFirstLine = line;
  FIndex = listIndex;
  Close();
  return true;
}

// Only a list starting at 1 interrupts a paragraph.
bool TMarkdownBlockParser::OrderedList() {
  TListMarker marker;
  if (FCurrent->Kind != TLineKind::Digit || !MatchOrderedMarker(Line(), marker)) return false;
  std::size_t listIndex;
  std::string_view first = ListLine(Line(), marker.MarkerEnd, marker.Indent + marker.Digits + 2, listIndex);
  const bool hasSpace = marker.MarkerEnd < first.size() && first[marker.MarkerEnd] == ' ';
  if (hasSpace && (marker.Number == 1 || !IsParagraph())) {
    Close();
    const std::size_t line = FIndex;
    FBlock = BuildList(listIndex, first, true, marker.Number);
    FBlockFirstLine = line;
    FIndex = listIndex;
    Close();
    return true;
  }
  if (listIndex != FIndex) {
    // The merged line goes on as one line.
    FMerged = ClassifyLine(first);
    FCurrent = &FMerged;
    FIndex = listIndex;
  }
  return false;
}

// Empty ones included.
bool TMarkdownBlockParser::AtxHeading() {
  std::string_view content;
  if (FCurrent->Kind != TLineKind::Hash) return false;
  const int heading = MatchAtxHeading(Line(), content);
  if (!heading) return false;
  Close();
  AddHeading(HeadingType(heading), std::string(content), FIndex);
  ++FIndex;
  return true;
}

bool TMarkdownBlockParser::HtmlBlock() {
  const std::size_t lt = FCurrent->Indent;
  if (FCurrent->Kind != TLineKind::Angle || lt + 1 >= Line().size()) return false;
  std::string endMarker;
  THtmlLine html = THtmlLine::None;
  std::string_view tail = Line().substr(lt);
  if (tail.substr(0, 4) == "<!--")
    endMarker = "-->";
  else if (tail.substr(0, 9) == "<![CDATA[")
    endMarker = "]]>";
  else if (tail.substr(0, 2) == "<?")
    endMarker = "?>";
  else if (tail.size() > 2 && tail[1] == '!' && tail[2] >= 'A' && tail[2] <= 'Z')
    endMarker = ">";
  if (!endMarker.empty()) {
    html = THtmlLine::UntilMarker;
  } else {
    std::size_t nameStart = tail[1] == '/' ? 2 : 1;
    std::size_t nameLength = TagNameLength(tail, nameStart);
    std::size_t after = nameStart + nameLength;
    if (nameLength > 0 &&
        (after == tail.size() || tail[after] == ' ' || tail[after] == '/' || tail[after] == '>')) {
      std::string name = unicode::asciiLower(tail.substr(nameStart, nameLength));
      if (name == "script" || name == "style" || name == "pre") {
        html = THtmlLine::UntilMarker;
        endMarker = "</" + name + ">";
      } else if (IsBlockTag(name)) {
        html = THtmlLine::UntilEmptyLine;
      } else if (IsParagraph()) {
        html = THtmlLine::ParagraphLine;
      } else if (BlockIs(TNodeType::Table)) {
        html = THtmlLine::TableRow;
      } else {
        std::size_t gt = tail.find('>', 1);
        if (gt == npos) {
          html = THtmlLine::UntilEmptyLine;
        } else if (gt + 1 < tail.size()) {
          html = THtmlLine::Paragraph;
        } else {
          TInlineText probe(tail);
          html = MatchRawHtml(probe, 0, tail.size()) != 0 ? THtmlLine::UntilEmptyLine : THtmlLine::Paragraph;
        }
      }
    }
  }
  const std::size_t n = FLines.size();
  switch (html) {
    case THtmlLine::UntilMarker: {
      CloseBeforeLine();
      const bool caseless = endMarker.size() > 3;
      std::size_t last = FIndex;
      auto ends = [&](std::string_view candidate) {
        return caseless ? ContainsIgnoringCase(candidate, endMarker) : candidate.find(endMarker) != npos;
      };
      while (last + 1 < n && !ends(last == FIndex ? Line() : FLines[last])) ++last;
      AppendHtmlBlock(FIndex, last);
      FIndex = last + 1;
      return true;
    }
    case THtmlLine::UntilEmptyLine: {
      Close();
      std::size_t last = FIndex;
      while (last + 1 < n && !FLines[last + 1].empty()) ++last;
      AppendHtmlBlock(FIndex, last);
      FIndex = last + 2;
      return true;
    }
    case THtmlLine::ParagraphLine:
      AddLine(Line());
      ++FIndex;
      return true;
    case THtmlLine::Paragraph:
      CloseBeforeLine();
      Start(FParagraphType, FIndex);
      AddLine(Line());
      ++FIndex;
      return true;
    case THtmlLine::None:
    case THtmlLine::TableRow:
      break;
  }
  return false;
}

bool TMarkdownBlockParser::TableRow() {
  if (!BlockIs(TNodeType::Table)) return false;
  if (FTable.Packed)
    packed_table::AppendRow(FBlock->Text, Line(), FTable.Columns);
  else if (!FDefinitionsOnly)
    FTable.AddRow(FTable.Body, Line(), TNodeType::TableDataCell);
  ++FIndex;
  return true;
}

bool TMarkdownBlockParser::TableStart() {
  if (FIndex + 1 >= FLines.size() || !IsTableHeaderLine(Line())) return false;
  std::string_view delimiter = FLevel[FIndex + 1].Text;
  const std::size_t columns = CountCells(Line());
  if (!IsDelimiterRow(delimiter) || CountCells(delimiter) != columns) return false;
  CloseBeforeLine();
  Start(TNodeType::Table, FIndex);
  FTable.Columns = columns;
  FTable.Aligns = ReadAligns(delimiter, columns);
  // The page's own tables need no node per row and cell when the sink writes them itself.
  FTable.Packed = FSink && FSink->TakesPackedTables();
  if (FTable.Packed) {
    packed_table::Start(FBlock->Text, FTable.Aligns);
    packed_table::AppendRow(FBlock->Text, Line(), columns);
  } else {
    TWikiNode* header = FBlock->AddChild(MakeNode(TNodeType::TableHeader));
    FTable.AddRow(header, Line(), TNodeType::TableHeaderCell);
    FTable.Body = FBlock->AddChild(MakeNode(TNodeType::TableBody));
  }
  FIndex += 2;
  return true;
}

// Footnote and link reference definitions; they cannot interrupt a paragraph.
bool TMarkdownBlockParser::Definition() {
  if (FCurrent->Kind != TLineKind::Bracket || IsParagraph()) return false;
  const std::size_t i = FIndex;
  std::size_t used = 0;
  if (LooksLikeFootnoteDefinition(Line(), FCurrent->Indent)) {
    TFootnoteDefinition footnote = ParseFootnoteDefinition(FLines, i);
    if (footnote.Lines > 0) {
      FDefinitions.Footnotes.Add(footnote.Label, footnote.Caption);
      std::string id = unicode::toLower(footnote.Label);
      FDefinitions.MaxFootnoteIdLength = std::max(FDefinitions.MaxFootnoteIdLength, id.size());
      FDefinitions.FootnoteIds.insert(std::move(id));
      used = footnote.Lines;
    }
  } else {
    if (FRegionFirst == npos || i < FRegionFirst || i >= FRegionEnd) {
      FRegionFirst = i;
      FRegionText.clear();
      FRegionOffsets.clear();
      for (FRegionEnd = i; FRegionEnd < FLines.size() && !FLines[FRegionEnd].empty(); ++FRegionEnd) {
        FRegionOffsets.push_back(FRegionText.size());
        FRegionText += FLines[FRegionEnd];
        FRegionText += "\r\n";
      }
    }
    used = ParseLinkDefinition(std::string_view(FRegionText).substr(FRegionOffsets[i - FRegionFirst]),
                               FDefinitions.Links);
  }
  if (used == 0) return false;
  Close();
  FIndex += used;
  return true;
}

bool TMarkdownBlockParser::BlankLine() {
  if (FCurrent->Kind != TLineKind::Blank) return false;
  Close();
  ++FIndex;
  return true;
}

// Paragraph text, or a lazy continuation of a block quote.
void TMarkdownBlockParser::ParagraphLine() {
  if (BlockIs(TNodeType::BlockQuote) && FIndex > 0 && IsEmptyQuoteLine(FLines[FIndex - 1])) CloseBeforeLine();
  if (!FBlock) Start(FParagraphType, FIndex);
  AddLine(Line());
  ++FIndex;
}

std::unique_ptr<TWikiNode> TMarkdownBlockParser::BuildList(std::size_t& index, std::string_view firstLine,
                                                           bool ordered, long number) {
  TListLines collected = CollectListLines(FLevel, index, firstLine, ordered);
  TListItems items = BuildListItems(collected.Lines, ordered);
  auto list = MakeNode(ordered ? TNodeType::OrderedList : TNodeType::UnorderedList);
  if (ordered && number != 1) list->SetAttribute("start", StartAttribute(number));
  if (items.Loose) list->IsLooseList = true;
  index = collected.Next;
  if (FSink && FSink->TakesPackedLists() && !items.Loose && !items.Items.empty() &&
      std::all_of(items.Items.begin(), items.Items.end(), IsPlainItem)) {
    if (!FDefinitionsOnly) PackListItems(list->Text, items.Items);
    return list;
  }
  for (const TBlockLines& text : items.Items) {
    TWikiNode* item = list->AddChild(MakeNode(TNodeType::ListItem));
    TMarkdownBlockParser(FDefinitions, FScratch, item, nullptr, FDepth + 1, text, FDefinitionsOnly).Run();
  }
  return list;
}

void TMarkdownBlockParser::CloseBlock() {
  std::unique_ptr<TWikiNode>& block = FBlock;
  std::vector<std::string_view>& quote = FQuote;
  if (!block) return;
  switch (block->NodeType) {
    case TNodeType::Paragraph:
    case TNodeType::Text: {
      const std::string& text = block->Text;
      if (text == "-" || text == "+" || text == "*") {
        block = MakeNode(TNodeType::UnorderedList);
        block->AddChild(MakeNode(TNodeType::ListItem));
      } else if (IsBareOrderedMarker(text)) {
        long number = std::stol(text.substr(0, text.size() - 1));
        block = MakeNode(TNodeType::OrderedList);
        if (number != 1) block->SetAttribute("start", StartAttribute(number));
        block->AddChild(MakeNode(TNodeType::ListItem));
      }
      break;
    }
    case TNodeType::BlockQuote: {
      // A final empty line only ends the quote's text; it makes no line of its own.
      TBlockLines text{quote, quote.size() > 1 && quote.back().empty()};
      if (!quote.empty() && quote.back().empty()) text.Lines = text.Lines.first(quote.size() - 1);
      TMarkdownBlockParser(FDefinitions, FScratch, block.get(), nullptr, FDepth + 1, text, FDefinitionsOnly)
          .Run();
      quote.clear();
      break;
    }
    case TNodeType::PreformattedText: {
      if (block->HasChildNodes()) break;  // a fence wrote its code element when it was read
      auto code = MakeNode(TNodeType::Code, std::move(block->Text), false);
      block->Text.clear();
      if (!code->Text.empty() && code->Text.back() != '\r' && code->Text.back() != '\n') code->Text += "\r\n";
      block->AddChild(std::move(code));
      break;
    }
    case TNodeType::OrderedList:
    case TNodeType::UnorderedList:
      CloseList(block.get());
      break;
    default:
      break;
  }
  Emit(std::move(block), FBlockFirstLine);
}

namespace {

void CloseList(TWikiNode* list) {
  for (std::size_t k = 0; k < list->ChildCount(); ++k) {
    TWikiNode* item = list->Child(k);
    TWikiNode* first = item->FirstChild();
    if (!first || first->NodeType != TNodeType::Text) continue;
    const std::string& text = first->Text;
    std::size_t i = Indentation(text);
    if (i > 3 || text.size() < i + 4 || text[i] != '[' || text[i + 2] != ']' || text[i + 3] != ' ') continue;
    char mark = text[i + 1];
    if (mark != 'x' && mark != 'X' && mark != ' ') continue;
    auto input = MakeNode(TNodeType::Input, " ", true);
    input->SetAttribute("type", "checkbox");
    if (mark != ' ') input->SetAttribute("checked", "");
    first->AddChild(std::move(input));
    first->Text.erase(0, i + 4);
    item->SetAttribute("class", "task-list-item");
  }
  if (!list->IsLooseList) return;
  for (std::size_t k = 0; k < list->ChildCount(); ++k) {
    TWikiNode* item = list->Child(k);
    for (std::size_t c = 0; c < item->ChildCount(); ++c) {
      if (item->Child(c)->NodeType == TNodeType::Text) item->Child(c)->NodeType = TNodeType::Paragraph;
    }
  }
}

}  // namespace

}  // namespace brisko::markdown
