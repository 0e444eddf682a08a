#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/markdown/BlockLines.h"
#include "conversion/markdown/Emphasis.h"
#include "conversion/markdown/LinkDefinitions.h"

namespace brisko {

namespace markdown {
class TInlineText;
struct TTableState;
}  // namespace markdown

// The Markdown-style notation: CommonMark-like blocks and inlines with tables, task lists,
// strikethrough, bare URLs, footnotes and links to other pages written as [[title]].
class TMarkdownConverter : public TWikiConverter {
 public:
  TMarkdownConverter();
  ~TMarkdownConverter() override;

  // Past these depths block quotes and list items stay paragraph text and inline
  // constructs stay plain text, so hostile nesting cannot exhaust the stack.
  static constexpr int kMaxBlockDepth = 32;
  static constexpr int kMaxInlineDepth = 32;

 protected:
  void Parse(const std::string& text) override;
  void ParseHeadings(const std::string& text) override;
  void ParseInline(TWikiNode* node) override;

  // A page that may define links after their use is written block by block only from this
  // size on, as that reads it twice: a smaller one costs less memory as one tree than time read twice.
  std::size_t FTwoPassFromBytes = std::size_t{4} << 20;

 private:
  struct TLinkResult {
    TLinkDefinition Link;
    bool Found = false;
  };

  // Block structure.
  void ParseBlocks(TWikiNode* node, int depth, std::string_view source);
  // The lines of a container, which hold views into the page text or FLineArena.
  void ParseBlocks(TWikiNode* node, int depth, const markdown::TBlockLines& text);
  // The block parser on the page text, which is read in place unless it holds NUL.
  void ParsePage(const std::string& text);
  // `quote` holds the lines of a block quote being closed; it is emptied for the next one.
  void CloseBlock(TWikiNode* parent, std::unique_ptr<TWikiNode>& block, std::vector<std::string_view>& quote,
                  int depth);
  void CloseList(TWikiNode* list);
  std::unique_ptr<TWikiNode> BuildList(markdown::TLevelLines& lines, std::size_t& index,
                                       std::string_view firstLine, bool ordered, long number, int depth);

  // Inline pass.
  void ScanText(TWikiNode* node);
  // Scans `source`, which lies in the text of `enclosing` (if any) from `offset` on.
  void ScanText(TWikiNode* node, std::string_view source, markdown::TInlineText* enclosing,
                std::size_t offset);
  // Links: `end` bounds the scan (the end of a link text while testing it for nested links).
  TLinkResult ParseLink(markdown::TInlineText& text, std::size_t pos, std::size_t end, bool isImage,
                        bool testNested = true);
  std::optional<std::size_t> LinkTextEnd(markdown::TInlineText& text, std::size_t pos);
  std::size_t ReferenceLabelEnd(markdown::TInlineText& text, std::size_t pos, std::size_t end);
  // Whether the scan of [begin, end) would make an anchor (link, autolink, bare URL, page
  // link or footnote reference); it counts no footnote use.
  bool ContainsAnchor(markdown::TInlineText& text, std::size_t begin, std::size_t end);
  bool FindDefinition(std::string_view label, TLinkDefinition& found) const;
  // Position after the construct at `pos` that the emphasis and bracket searches step over
  // (code span, link, raw HTML, autolink), or npos.
  std::size_t SkipConstruct(markdown::TInlineText& text, std::size_t pos, bool links);
  const TFootnoteItem* FootnoteReference(std::string_view label, bool markUse);
  // The footnote reference / page link at the "[" of "[^" / "[[" ending before `end`; `close`
  // receives the position of its first closing "]".
  const TFootnoteItem* FootnoteAt(markdown::TInlineText& text, std::size_t pos, std::size_t end, bool markUse,
                                  std::size_t& close);
  std::unique_ptr<TWikiNode> PageLinkAt(markdown::TInlineText& text, std::size_t pos, std::size_t end,
                                        bool probe, std::size_t& close);
  // The page link written as [[inner]], or null; a probe leaves the shown text unconverted.
  std::unique_ptr<TWikiNode> PageLink(std::string_view inner, bool probe);
  std::string PlainText(const TWikiNode& node) const;

  std::unordered_set<std::string> FBlockTags;
  markdown::TLineArena FLineArena;
  std::string FCodeText;  // a fenced code block's text, joined before it is written as HTML
  std::vector<std::string_view>
      FParagraphLines;  // the open paragraph's lines, as the block parser gathers them
  markdown::TLinkDefinitions FLinkDefinitions;
  // Lower-case ids of the footnotes defined in this parse, for probes that must not count uses.
  std::unordered_set<std::string> FFootnoteIds;
  std::size_t FMaxFootnoteIdLength = 0;
  int FInlineDepth = 0;
  // The texts being scanned, one per nesting depth, reused text after text with their memos' memory.
  std::vector<std::unique_ptr<markdown::TInlineText>> FInlineTexts;
  markdown::TInlineText& InlineTextAt(std::size_t depth);
  std::vector<std::uint32_t> FOpenBrackets;  // the brackets a link text search has open
  // Shared by the emphasis searches, which never run inside one another.
  markdown::TEmphasisStack FEmphasisStack;
  // Whether heading registration is on for the node being parsed (only FRoot registers).
  bool FRegisterHeadings = false;
};

}  // namespace brisko
