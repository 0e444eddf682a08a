#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/Footnote.h"
#include "conversion/Header.h"
#include "conversion/WikiNode.h"
#include "conversion/markdown/MarkdownInlineParser.h"
#include "conversion/markdown/MarkdownPage.h"

// What becomes of the finished blocks of a page: written as HTML, kept as a tree, or read
// for their headings only. Each registers the top-level headings when given a heading list.
namespace brisko::markdown {

// Writes each block at once, its texts given their inline pass as they are written, so a page
// never holds its tree.
class THtmlSink final : public TBlockSink {
 public:
  // The text of each paragraph written goes back to `spareText` once done with, if given.
  THtmlSink(TMarkdownInlineParser& inlines, THeader* headings, std::size_t expectedSize,
            std::string* spareText = nullptr);
  void Block(std::unique_ptr<TWikiNode> block, std::int32_t line) override;
  bool TakesPackedTables() const override { return true; }
  bool TakesPackedLists() const override { return true; }
  // Writes the footnote section and hands over the HTML.
  std::string Finish(TFootnote& footnotes);

 private:
  bool WriteTextBlock(TWikiNode& block);
  void WritePackedTable(std::string_view packed);
  void WritePackedList(const TWikiNode& list);
  static bool WriteText(void* sink, const TWikiNode& node, std::string& out);

  TMarkdownInlineParser& FInline;
  THeader* FHeadings;
  std::string* FSpareText;
  std::unique_ptr<TWikiNode> FRoot;  // the parent the blocks are written in; it holds none
  THtmlStream FStream;
};

// Keeps every block under `root`, for a page whose inline pass must wait for all of it.
class TTreeSink final : public TBlockSink {
 public:
  // Packed tables and lists only for a tree whose blocks go to a THtmlSink.
  TTreeSink(TWikiNode& root, THeader* headings, bool packedBlocks = false)
      : FRoot(root), FHeadings(headings), FPackedBlocks(packedBlocks) {}
  void Block(std::unique_ptr<TWikiNode> block, std::int32_t line) override;
  bool TakesPackedTables() const override { return FPackedBlocks; }
  bool TakesPackedLists() const override { return FPackedBlocks; }

 private:
  TWikiNode& FRoot;
  THeader* FHeadings;
  const bool FPackedBlocks;
};

// Keeps nothing but the headings.
class THeadingSink final : public TBlockSink {
 public:
  explicit THeadingSink(THeader* headings) : FHeadings(headings) {}
  void Block(std::unique_ptr<TWikiNode> block, std::int32_t line) override;
  bool TakesPackedTables() const override { return true; }
  bool TakesPackedLists() const override { return true; }

 private:
  THeader* FHeadings;
};

// Appends the section of the referenced footnotes to `root`, each entry after its inline pass.
void AppendFootnoteSection(TFootnote& footnotes, TMarkdownInlineParser& inlines, TWikiNode& root);

}  // namespace brisko::markdown
