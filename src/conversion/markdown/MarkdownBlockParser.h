#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiNode.h"
#include "conversion/markdown/BlockLines.h"
#include "conversion/markdown/MarkdownPage.h"
#include "conversion/markdown/MarkdownTable.h"

namespace brisko::markdown {

// Memory the block pass keeps from one page to the next.
struct TBlockScratch {
  TLineArena Arena;  // the page's lines and the lines made while parsing
  // The open paragraph's lines, joined once when it closes. Containers inside a paragraph's
  // level are parsed only after that, so they find the list empty and leave it so.
  std::vector<std::string_view> ParagraphLines;
  // The memory of the text of a paragraph already written, for the next one to be joined into.
  std::string SpareText;
};

// A table while it is the current block.
struct TTableState {
  std::size_t Columns = 0;
  TTableAligns Aligns;
  TWikiNode* Body = nullptr;
  bool Packed = false;  // the rows go to the table's Text as packed_table writes them

  void AddRow(TWikiNode* section, std::string_view line, TNodeType cellType) const;
};

// What one reading of a page is for.
enum class TBlockPass : unsigned char {
  Whole,
  // Only the definitions are wanted: the blocks' texts are not made. The page's lines stay
  // for the reading that follows.
  DefinitionsFirst,
  // The whole page again, on the lines the reading before left.
  AfterDefinitions,
};

// One run of the line loop over a container's lines: each line goes to the first rule that
// takes it, with one current block. The page's own run hands its finished blocks to a sink;
// a container's run adds them to its node.
class TMarkdownBlockParser {
 public:
  // Past this depth block quotes and list items stay paragraph text, so hostile nesting
  // cannot exhaust the stack.
  static constexpr int kMaxBlockDepth = 32;

  // The block pass over a page without NUL; the blocks go to `sink` as they are finished.
  static void ParsePage(std::string_view page, TPageDefinitions& definitions, TBlockScratch& scratch,
                        TBlockSink& sink, TBlockPass pass = TBlockPass::Whole);

  TMarkdownBlockParser(TPageDefinitions& definitions, TBlockScratch& scratch, TWikiNode* node,
                       TBlockSink* sink, int depth, const TBlockLines& text, bool definitionsOnly = false);
  void Run();

 private:
  // Each rule returns whether it took the line at FIndex and moves FIndex past what it read.
  // They are one loop to the compiler: the line's state stays in registers from rule to rule.
  [[gnu::always_inline]] inline bool EmptyLine();
  [[gnu::always_inline]] inline bool SetextUnderline();
  [[gnu::always_inline]] inline bool IndentedCode();
  [[gnu::always_inline]] inline bool FencedCode();
  [[gnu::always_inline]] inline bool BlockQuote();
  [[gnu::always_inline]] inline bool ThematicBreak();
  [[gnu::always_inline]] inline bool BulletList();
  // May also join an empty item with its next line, which the later rules then read.
  [[gnu::always_inline]] inline bool OrderedList();
  [[gnu::always_inline]] inline bool AtxHeading();
  [[gnu::always_inline]] inline bool HtmlBlock();
  [[gnu::always_inline]] inline bool TableRow();
  [[gnu::always_inline]] inline bool TableStart();
  [[gnu::always_inline]] inline bool Definition();
  [[gnu::always_inline]] inline bool BlankLine();
  [[gnu::always_inline]] inline void ParagraphLine();

  // The line a list starts from at FIndex: an empty item followed by a line indented to
  // `cut` or more becomes one line, and `listIndex` moves to that next line.
  std::string_view ListLine(std::string_view line, std::size_t markerEnd, std::size_t cut,
                            std::size_t& listIndex);
  std::unique_ptr<TWikiNode> BuildList(std::size_t& index, std::string_view firstLine, bool ordered,
                                       long number);
  void Start(TNodeType type, std::size_t index);
  void AddLine(std::string_view line);
  void JoinParagraph();
  void Close();
  // Close for a rule that reads the line afterwards.
  void CloseBeforeLine();
  void CloseBlock();
  void AddHeading(TNodeType type, std::string text, std::size_t index);
  void AppendHtmlBlock(std::size_t first, std::size_t last);
  // A finished block of this level.
  void Emit(std::unique_ptr<TWikiNode> block, std::size_t line);
  bool IsParagraph() const;
  // Read through the entry each time: a copy of the whole view would wait for the stores
  // that just classified the line.
  std::string_view Line() const { return FCurrent->Text; }
  bool BlockIs(TNodeType type) const;

  TPageDefinitions& FDefinitions;
  TBlockScratch& FScratch;
  TWikiNode* FNode;  // null for the page, whose blocks go to FSink
  TBlockSink* FSink;
  const int FDepth;
  const bool FDefinitionsOnly;
  const bool FInItem;
  const TNodeType FParagraphType;
  const TBlockLines& FText;
  const TLineSpan FLines;
  TLevelLines FLevel;

  std::size_t FIndex = 0;
  const TBlockLine* FCurrent = nullptr;  // the classified line at FIndex
  TBlockLine FMerged;                    // an empty ordered item joined with its next line

  std::unique_ptr<TWikiNode> FBlock;
  std::size_t FBlockFirstLine = 0;
  std::vector<std::string_view> FQuote;  // lines of the current block quote
  TTableState FTable;
  // Link definitions read the lines up to the next empty line; that stretch is joined once.
  std::size_t FRegionFirst = std::string_view::npos;
  std::size_t FRegionEnd = 0;
  std::string FRegionText;
  std::vector<std::size_t> FRegionOffsets;
};

}  // namespace brisko::markdown
