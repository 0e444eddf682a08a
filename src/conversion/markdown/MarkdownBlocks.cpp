// The block parser of the Markdown-style notation: one pass over the lines with one current block.
#include <algorithm>
#include <cstring>

#include "conversion/HtmlEscape.h"
#include "conversion/markdown/BlockLines.h"
#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/ListBuilder.h"
#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/markdown/MarkdownTable.h"
#include "conversion/markdown/MarkdownText.h"
#include "conversion/markdown/RawHtml.h"
#include "util/Unicode.h"

namespace brisko {

using namespace markdown;

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kKeptCodeBytes = std::size_t{1} << 20;  // a huge block's memory goes back

// List items hold their paragraphs as Text nodes until the list closes, so both types count as an
// open paragraph.
bool IsParagraph(const std::unique_ptr<TWikiNode>& block) {
  return block && (block->NodeType == TNodeType::Paragraph || block->NodeType == TNodeType::Text);
}

bool IsType(const std::unique_ptr<TWikiNode>& block, TNodeType type) {
  return block && block->NodeType == type;
}

bool OnlySpacesFrom(std::string_view line, std::size_t pos) {
  for (std::size_t i = pos; i < line.size(); ++i) {
    if (line[i] != ' ') return false;
  }
  return true;
}

// "^ {0,3}\[\^[^\s]*\]" with the indentation `i` already measured.
bool LooksLikeFootnoteDefinition(std::string_view line, std::size_t i) {
  // A space before the closing bracket rules the label out: "[^a]" passes, "[^a b]" does not.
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
  // The length limit leaves at most nine digits, so the std::stol call in CloseBlock cannot
  // overflow a 32-bit long.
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
  // Without this return, `lines.size() - 1` below would wrap around for an empty span.
  if (lines.empty()) return;
  auto cutOf = [cut](std::string_view line) { return cut == 0 ? 0 : std::min(Indentation(line), cut); };
  // Two bytes for each line break plus the text that is left after cutting. "ab" and "c" with a
  // final break need 4 + 3 = 7 bytes. The write loop must apply the same cut, or it would run past
  // or short of this size.
  std::size_t size = 2 * (lines.size() - (breakAfterLast ? 0 : 1));
  for (std::string_view line : lines) size += line.size() - cutOf(line);
  out.resize(size);
  char* write = out.data();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k].substr(cutOf(lines[k]));
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (!line.empty()) std::memcpy(write, line.data(), line.size());
    write += line.size();
    if (k + 1 < lines.size() || breakAfterLast) {
      write[0] = '\r';
      write[1] = '\n';
      write += 2;
    }
  }
}

// How an HTML line of the block parser is handled.
enum class THtmlLine { None, UntilMarker, UntilEmptyLine, Paragraph, ParagraphLine, TableRow };

}  // namespace

// A table while it is the current block.
struct markdown::TTableState {
  std::size_t Columns = 0;
  TTableAligns Aligns;
  // Points into the tree owned by the current block, so it is of use only while that table is
  // open; `close` resets the whole state.
  TWikiNode* Body = nullptr;

  void AddRow(TWikiNode* section, std::string_view line, TNodeType cellType) const {
    TWikiNode* row = section->AddChild(MakeNode(TNodeType::TableRow));
    TTableCells cells = SplitCells(line, Columns);
    // Gives the row exactly as many cells as the header, adding empty ones to a short row, so that
    // `Aligns[c]` stays in range.
    cells.resize(Columns);
    for (std::size_t c = 0; c < Columns; ++c) {
      TWikiNode* cell = row->AddChild(MakeNode(cellType, std::move(cells[c]), false));
      if (!Aligns[c].empty()) cell->SetAttribute("align", Aligns[c]);
    }
  }
};

// Entry point for a whole page. The stored lines and the paragraph list are views backed by the
// arena or the source, so they are emptied together before the run. The arena can be cleared
// afterwards because the nodes own their text as strings.
void TMarkdownConverter::ParseBlocks(TWikiNode* node, int depth, std::string_view source) {
  FLineArena.Clear();
  FParagraphLines.clear();
  ParseBlocks(node, depth, FLineArena.PageLines(source));
  FLineArena.Clear();
}

// Parses the lines of one container into children of `node`. Each round of the loop tries the
// block forms in a fixed order; the first that fits consumes its lines, moves `i` and continues,
// and what is left over becomes paragraph text. The order decides ambiguous lines: "---" below a
// paragraph is a heading before it can be a rule, and "* * *" is a rule before it can be a bullet.
// Quotes and list items come back here with `depth + 1`.
void TMarkdownConverter::ParseBlocks(TWikiNode* node, int depth, const TBlockLines& text) {
  const bool inItem = node->NodeType == TNodeType::ListItem;
  const TNodeType paragraphType = inItem ? TNodeType::Text : TNodeType::Paragraph;
  // Stops the recursion for deeply nested quotes and lists: the remaining text becomes one
  // paragraph node with its markers unparsed.
  if (depth > kMaxBlockDepth) {
    std::string source = ContainerText(text);
    if (!source.empty()) node->AddChild(MakeNode(paragraphType, std::move(source), false));
    return;
  }
  // Only headings directly below the root are registered; those inside quotes and list items are
  // not.
  const bool registers = FGiveIdToHeader && node == FRoot.get();
  const TLineSpan lines = text.Lines;
  const std::size_t n = lines.size();
  TLevelLines level(lines, FLineArena);

  std::unique_ptr<TWikiNode> block;
  std::vector<std::string_view> quote;  // lines of the current block quote
  // Lines of the current paragraph, joined once when it closes. Containers inside this one
  // are parsed only after that, so they find the list empty and leave it so.
  std::vector<std::string_view>& paragraph = FParagraphLines;
  std::size_t blockFirstLine = 0;  // index of the current block's first line
  TTableState table;
  // Link definitions read the lines up to the next empty line; that stretch is joined once.
  std::size_t regionFirst = npos, regionEnd = 0;
  std::string regionText;
  std::vector<std::size_t> regionOffsets;

  // Needs an open block whenever lines are waiting, and must run before anyone reads
  // `block->Text`, which stays empty while the paragraph is gathered.
  auto joinParagraph = [&] {
    if (paragraph.empty()) return;
    JoinLineViews(block->Text, paragraph, 0, false);
    paragraph.clear();
  };
  // Ends the current block and hands it to the parent; harmless when none is open. The paragraph
  // is joined first because CloseBlock reads its text, and because closing a quote parses nested
  // containers that use the same line list.
  auto close = [&] {
    joinParagraph();
    if (IsType(block, TNodeType::Table)) table = TTableState();
    CloseBlock(node, block, quote, depth);
    block.reset();
  };
  // Replaces `block` without closing it, so an open block has to be closed beforehand or its
  // content is lost.
  auto start = [&](TNodeType type, std::size_t index) {
    block = MakeNode(type);
    blockFirstLine = index;
  };
  // Quote lines are kept apart, already without their ">", and are parsed as a container of their
  // own when the quote closes.
  auto addLine = [&](std::string_view line) {
    if (block->NodeType == TNodeType::BlockQuote) {
      quote.push_back(line);
      return;
    }
    paragraph.push_back(line);
  };
  auto addHeading = [&](TNodeType type, std::string text, std::size_t index) {
    auto heading = MakeNode(type, std::move(text), false);
    if (registers) AddHeading(heading.get(), static_cast<std::int32_t>(index));
    node->AddChild(std::move(heading));
  };
  // Both indexes are inclusive. FilterTags sees the whole block in one piece, so a tag spread over
  // several lines reaches it complete.
  auto appendHtmlBlock = [&](std::size_t first, std::size_t last) {
    std::string html;
    for (std::size_t k = first; k <= last; ++k) {
      if (k > first) html += "\r\n";
      html += lines[k];
    }
    html += "\r\n";
    node->AddChild(MakeNode(TNodeType::Raw, FilterTags(html), false));
  };

  // The line a list starts from at `i`: an empty item followed by a line indented to `cut`
  // or more becomes one line, and `listIndex` moves to that next line.
  auto listLine = [&](std::size_t i, std::string_view line, const TListMarker& marker, std::size_t cut,
                      std::size_t& listIndex) {
    listIndex = i;
    // The line stays as it is when text follows the marker or when no line comes after it.
    // Otherwise "-" followed by "  a" (cut 2) becomes "- a", and the list starts from the second
    // of the two lines.
    if (!OnlySpacesFrom(line, marker.MarkerEnd) || i + 1 >= n) return line;
    const TBlockLine& next = level[i + 1];
    if (next.Indent < cut) return line;
    std::string joined(line.substr(0, marker.MarkerEnd));
    joined += ' ';
    joined += next.Text.substr(cut);
    listIndex = i + 1;
    // `joined` is local, while the list keeps views of its first line, so the text has to live in
    // the arena.
    return FLineArena.Keep(joined);
  };

  const bool pageRoot = node == FRoot.get();
  TBlockLine merged;  // an empty ordered item joined with its next line
  for (std::size_t i = 0; i < n;) {
    // A block joins its parent only once closed.
    if (pageRoot) RootBlocksDone(node->ChildCount());
    level.PassTo(i);
    if (lines[i].empty()) {
      // An empty line inside an item makes the list around it loose. CloseList reads the flag
      // after all items have been parsed.
      if (inItem && node->ParentNode) node->ParentNode->IsLooseList = true;
      close();
      ++i;
      continue;
    }
    const TBlockLine* current = &level[i];
    std::string_view line = current->Text;

    // Setext underline.
    if (IsParagraph(block) && (current->Kind == TLineKind::Equals || current->Kind == TLineKind::Dash)) {
      // The gathered paragraph becomes the heading, with the index of its first line rather than
      // that of the underline. The block is reset instead of closed, otherwise the same text would
      // also be added as a paragraph.
      if (int heading = SetextLevel(line)) {
        joinParagraph();
        addHeading(HeadingType(heading), std::move(block->Text), blockFirstLine);
        block.reset();
        ++i;
        continue;
      }
    }

    // Indented code.
    if ((!block || IsType(block, TNodeType::BlockQuote)) && current->Kind == TLineKind::Indented) {
      // Code by indentation cannot interrupt a paragraph or a table, where such a line is just
      // more text or another row.
      close();
      std::string code(line.substr(4));
      for (++i; i < n; ++i) {
        const TBlockLine& next = level[i];
        if (next.Indent >= 4) {
          code += "\r\n";
          code += next.Text.substr(4);
        } else if (next.Text.size() <= 3 && next.IsBlank()) {
          // A short blank line inside the code adds an empty line. Breaks gathered at the end are
          // removed after the loop, and CloseBlock puts a single one back.
          code += "\r\n";
        } else {
          break;
        }
      }
      while (!code.empty() && (code.back() == '\r' || code.back() == '\n')) code.pop_back();
      start(TNodeType::PreformattedText, i);
      block->Text = std::move(code);
      close();
      continue;
    }

    // Fenced code.
    TFence fence;
    if (current->Kind == TLineKind::Fence && MatchFence(line, fence)) {
      close();
      start(TNodeType::PreformattedText, i);
      // The code element is attached at once; CloseBlock recognises a fence by this child and
      // leaves the block alone.
      TWikiNode* codeElement = block->AddChild(MakeNode(TNodeType::Code));
      if (!fence.Info.empty()) codeElement->SetAttribute("class", "language-" + DecodeText(fence.Info, true));
      // A closing fence starts with its mark or with a space; most code lines are told by that.
      auto closes = [&](std::string_view codeLine) {
        return !codeLine.empty() && (codeLine[0] == fence.Mark || codeLine[0] == ' ') &&
               IsClosingFence(codeLine, fence);
      };
      std::size_t closing = i + 1;
      while (closing < n && !closes(lines[closing])) ++closing;
      // The code is written as HTML at once, from text joined in memory kept for the next block.
      FCodeText.clear();
      JoinLineViews(FCodeText, lines.subspan(i + 1, closing - i - 1), fence.Indent, true);
      if (!FCodeText.empty()) codeElement->AddChild(MakeNode(TNodeType::Text, html::Escape(FCodeText), true));
      codeElement->Processed = true;
      // Clearing keeps a string's capacity; swapping with a new one releases it.
      if (FCodeText.capacity() > kKeptCodeBytes) std::string().swap(FCodeText);
      i = closing < n ? closing + 1 : closing;
      close();
      continue;
    }

    // Block quote.
    std::string_view quoted;
    if (current->Kind == TLineKind::Quote && MatchBlockQuote(line, quoted)) {
      // Consecutive quote lines gather in one block; any other open block ends here.
      if (!IsType(block, TNodeType::BlockQuote)) {
        close();
        start(TNodeType::BlockQuote, i);
      }
      addLine(quoted);
      ++i;
      continue;
    }

    if ((current->Kind == TLineKind::Dash || current->Kind == TLineKind::Star ||
         current->Kind == TLineKind::Underscore) &&
        IsThematicBreak(line)) {
      close();
      node->AddChild(MakeNode(TNodeType::HorizontalRule));
      ++i;
      continue;
    }

    // Bullet lists; an empty item followed by indented content becomes one line first.
    TListMarker marker;
    if (current->MayBeBullet() && MatchBulletMarker(line, marker)) {
      std::size_t listIndex;
      std::string_view first = listLine(i, line, marker, marker.Indent + 2, listIndex);
      // A lone "-" with nothing to join is no list yet. It goes on as paragraph text, and
      // CloseBlock turns a paragraph consisting of just the mark into a list with one empty item.
      if (marker.MarkerEnd < first.size() && first[marker.MarkerEnd] == ' ') {
        close();
        // BuildList moves `listIndex` to the first line the list did not take. The close that
        // follows runs CloseList on the finished list and adds it to the parent.
        block = BuildList(level, listIndex, first, false, 0, depth);
        i = listIndex;
        close();
        continue;
      }
    }

    // Ordered lists; only one starting at 1 interrupts a paragraph.
    if (current->Kind == TLineKind::Digit && MatchOrderedMarker(line, marker)) {
      std::size_t listIndex;
      std::string_view first = listLine(i, line, marker, marker.Indent + marker.Digits + 2, listIndex);
      bool hasSpace = marker.MarkerEnd < first.size() && first[marker.MarkerEnd] == ' ';
      // Keeps a wrapped sentence whole: when a paragraph line happens to begin with "1986. ", it
      // stays text, while "1. " starts a list.
      if (hasSpace && (marker.Number == 1 || !IsParagraph(block))) {
        close();
        block = BuildList(level, listIndex, first, true, marker.Number, depth);
        i = listIndex;
        close();
        continue;
      }
      if (listIndex != i) {
        // The merged line goes on as one line.
        merged = ClassifyLine(first);
        // `merged` is declared outside the loop, so this pointer stays valid for the rest of the
        // round. Moving `i` to the second line makes the later `++i` step past both.
        current = &merged;
        line = first;
        i = listIndex;
      }
    }

    // ATX headings, empty ones included.
    std::string_view content;
    if (current->Kind == TLineKind::Hash) {
      if (int heading = MatchAtxHeading(line, content)) {
        close();
        addHeading(HeadingType(heading), std::string(content), i);
        ++i;
        continue;
      }
    }

    // HTML blocks.
    std::string endMarker;
    // Stays None when the line does not open HTML, and the checks further down then decide.
    // TableRow has no branch of its own either: the open table takes the line.
    THtmlLine html = THtmlLine::None;
    const std::size_t lt = current->Indent;
    // The length check guarantees that `tail[1]` exists for the tests below.
    if (current->Kind == TLineKind::Angle && lt + 1 < line.size()) {
      std::string_view tail = line.substr(lt);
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
        // The name must end cleanly, so something like "<a:b>" is not taken for a tag here.
        if (nameLength > 0 &&
            (after == tail.size() || tail[after] == ' ' || tail[after] == '/' || tail[after] == '>')) {
          std::string name = unicode::asciiLower(tail.substr(nameStart, nameLength));
          if (name == "script" || name == "style" || name == "pre") {
            html = THtmlLine::UntilMarker;
            endMarker = "</" + name + ">";
          } else if (FBlockTags.count(name) != 0) {
            // Tags in this set interrupt a paragraph or a table; the remaining tag names do not.
            html = THtmlLine::UntilEmptyLine;
          } else if (IsParagraph(block)) {
            html = THtmlLine::ParagraphLine;
          } else if (IsType(block, TNodeType::Table)) {
            html = THtmlLine::TableRow;
          } else {
            // For other tags the first ">" decides. "<b>hi" has text behind it and is a paragraph.
            // A line ending at that ">", like "<b>", is a block if it parses as complete raw HTML.
            // Without any ">" the tag may go on below, so the block runs to the next empty line.
            std::size_t gt = tail.find('>', 1);
            if (gt == npos) {
              html = THtmlLine::UntilEmptyLine;
            } else if (gt + 1 < tail.size()) {
              html = THtmlLine::Paragraph;
            } else {
              TInlineText probe(tail);
              html =
                  MatchRawHtml(probe, 0, tail.size()) != 0 ? THtmlLine::UntilEmptyLine : THtmlLine::Paragraph;
            }
          }
        }
      }
    }
    if (html == THtmlLine::UntilMarker) {
      close();
      // Markers made of symbols have at most three characters, so a longer one is a closing tag
      // such as "</pre>", whose case does not matter.
      bool caseless = endMarker.size() > 3;
      std::size_t last = i;
      // The search begins on the opening line itself, so "<!-- a -->" is a block of one line. If
      // the marker never appears, the block takes all remaining lines.
      auto ends = [&](std::string_view candidate) {
        return caseless ? ContainsIgnoringCase(candidate, endMarker) : candidate.find(endMarker) != npos;
      };
      while (last + 1 < n && !ends(last == i ? line : lines[last])) ++last;
      appendHtmlBlock(i, last);
      i = last + 1;
      continue;
    }
    if (html == THtmlLine::UntilEmptyLine) {
      close();
      std::size_t last = i;
      while (last + 1 < n && !lines[last + 1].empty()) ++last;
      appendHtmlBlock(i, last);
      // Skips the empty line as well: with the last HTML line at 5, parsing resumes at 7. The
      // result may lie past `n`, which the loop condition accepts.
      i = last + 2;
      continue;
    }
    if (html == THtmlLine::ParagraphLine) {
      addLine(line);
      ++i;
      continue;
    }
    if (html == THtmlLine::Paragraph) {
      // Closing first means that such a line never continues an open quote; it starts a paragraph
      // of its own.
      close();
      start(paragraphType, i);
      addLine(line);
      ++i;
      continue;
    }

    // Table rows, then a table start.
    if (IsType(block, TNodeType::Table)) {
      // While a table is open, a line that no check above has claimed becomes a row, even without
      // a column separator.
      table.AddRow(table.Body, line, TNodeType::TableDataCell);
      ++i;
      continue;
    }
    if (i + 1 < n && IsTableHeaderLine(line)) {
      std::string_view delimiter = level[i + 1].Text;
      std::size_t columns = CountCells(line);
      // Both lines must have the same number of cells; otherwise the first is treated as ordinary
      // text. A match may also interrupt a paragraph.
      if (IsDelimiterRow(delimiter) && CountCells(delimiter) == columns) {
        close();
        start(TNodeType::Table, i);
        table.Columns = columns;
        table.Aligns = ReadAligns(delimiter, columns);
        TWikiNode* header = block->AddChild(MakeNode(TNodeType::TableHeader));
        table.AddRow(header, line, TNodeType::TableHeaderCell);
        table.Body = block->AddChild(MakeNode(TNodeType::TableBody));
        i += 2;
        continue;
      }
    }

    // Footnote and link reference definitions; they cannot interrupt a paragraph.
    if (current->Kind == TLineKind::Bracket && !IsParagraph(block)) {
      std::size_t used = 0;
      if (LooksLikeFootnoteDefinition(line, lt)) {
        TFootnoteDefinition footnote = ParseFootnoteDefinition(lines, i);
        if (footnote.Lines > 0) {
          FFootnote->Add(footnote.Label, footnote.Caption);
          std::string id = unicode::toLower(footnote.Label);
          // The size is read before `id` is moved into the set.
          FMaxFootnoteIdLength = std::max(FMaxFootnoteIdLength, id.size());
          FFootnoteIds.insert(std::move(id));
          used = footnote.Lines;
        }
      } else {
        if (regionFirst == npos || i < regionFirst || i >= regionEnd) {
          regionFirst = i;
          regionText.clear();
          regionOffsets.clear();
          // Gathers the stretch once and notes where each line begins, so a long run of
          // definitions is not joined again for every one of them.
          for (regionEnd = i; regionEnd < n && !lines[regionEnd].empty(); ++regionEnd) {
            regionOffsets.push_back(regionText.size());
            regionText += lines[regionEnd];
            regionText += "\r\n";
          }
        }
        // The parser needs text that begins at a line start. If "[a]: /x" is the first line of the
        // stretch, the second begins at 7 + 2 = 9, and its definition is read from there.
        used = ParseLinkDefinition(std::string_view(regionText).substr(regionOffsets[i - regionFirst]),
                                   FLinkDefinitions);
      }
      // Zero means no definition was found, and the line goes on to become paragraph text.
      if (used > 0) {
        close();
        i += used;
        continue;
      }
    }

    if (current->Kind == TLineKind::Blank) {
      // Unlike a truly empty line, one made of white space ends the block without making a list
      // loose.
      close();
      ++i;
      continue;
    }

    // Paragraph text, or a lazy continuation of a block quote.
    if (IsType(block, TNodeType::BlockQuote) && i > 0 && IsEmptyQuoteLine(lines[i - 1])) close();
    // After "> a" and ">", the line "b" starts a new paragraph, because the empty quote line has
    // closed the quote. Directly after "> a" it would join the quote instead.
    if (!block) start(paragraphType, i);
    addLine(line);
    ++i;
  }
  close();
}

// On entry `index` is the line the first item was read from; on return it is the first line left
// for the caller. `firstLine` may be a joined line and is therefore passed separately.
std::unique_ptr<TWikiNode> TMarkdownConverter::BuildList(TLevelLines& lines, std::size_t& index,
                                                         std::string_view firstLine, bool ordered,
                                                         long number, int depth) {
  TListLines collected = CollectListLines(lines, index, firstLine, ordered);
  TListItems items = BuildListItems(collected.Lines, ordered);
  auto list = MakeNode(ordered ? TNodeType::OrderedList : TNodeType::UnorderedList);
  if (ordered && number != 1) list->SetAttribute("start", StartAttribute(number));
  if (items.Loose) list->IsLooseList = true;
  for (const TBlockLines& text : items.Items) {
    TWikiNode* item = list->AddChild(MakeNode(TNodeType::ListItem));
    // The item is already attached to the list, so an empty line found while parsing it can mark
    // that list as loose through its parent.
    ParseBlocks(item, depth + 1, text);
  }
  index = collected.Next;
  return list;
}

// Finishes a block according to its type and moves it into `parent`, leaving `block` null. A quote
// is parsed only here, once all its lines are known.
void TMarkdownConverter::CloseBlock(TWikiNode* parent, std::unique_ptr<TWikiNode>& block,
                                    std::vector<std::string_view>& quote, int depth) {
  if (!block) return;
  switch (block->NodeType) {
    case TNodeType::Paragraph:
    case TNodeType::Text: {
      const std::string& text = block->Text;
      if (text == "-" || text == "+" || text == "*") {
        block = MakeNode(TNodeType::UnorderedList);
        block->AddChild(MakeNode(TNodeType::ListItem));
      } else if (IsBareOrderedMarker(text)) {
        // The number is read before `block` is replaced, since `text` refers into the node that
        // the assignment destroys.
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
      // The lines "a" and "" are parsed as just "a", with EndsWithBreak keeping the final break; a
      // quote of one empty line becomes an empty container.
      if (!quote.empty() && quote.back().empty()) text.Lines = text.Lines.first(quote.size() - 1);
      ParseBlocks(block.get(), depth + 1, text);
      // Cleared only after parsing, because `text` is a view of this vector.
      quote.clear();
      break;
    }
    case TNodeType::PreformattedText: {
      if (block->HasChildNodes()) break;  // a fence wrote its code element when it was read
      auto code = MakeNode(TNodeType::Code, std::move(block->Text), false);
      // A string that was moved from has no specified content, so it is emptied explicitly.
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
  parent->AddChild(std::move(block));
}

// Runs once all items are parsed. Task boxes are handled first, because they are recognised by the
// Text type that the loose list step then changes to Paragraph.
void TMarkdownConverter::CloseList(TWikiNode* list) {
  for (std::size_t k = 0; k < list->ChildCount(); ++k) {
    TWikiNode* item = list->Child(k);
    TWikiNode* first = item->FirstChild();
    if (!first || first->NodeType != TNodeType::Text) continue;
    const std::string& text = first->Text;
    std::size_t i = Indentation(text);
    // The length is checked before any character is read. "[x] a" passes with i = 0: the mark is
    // "x", and erasing four characters leaves "a" behind the checkbox.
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
  // A tight list keeps its Text nodes. In a loose one only the items' direct children change, so a
  // nested list keeps the form it got when it was closed itself.
  if (!list->IsLooseList) return;
  for (std::size_t k = 0; k < list->ChildCount(); ++k) {
    TWikiNode* item = list->Child(k);
    for (std::size_t c = 0; c < item->ChildCount(); ++c) {
      if (item->Child(c)->NodeType == TNodeType::Text) item->Child(c)->NodeType = TNodeType::Paragraph;
    }
  }
}

}  // namespace brisko
