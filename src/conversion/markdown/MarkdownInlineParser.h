#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiConverter.h"
#include "conversion/markdown/Emphasis.h"
#include "conversion/markdown/MarkdownPage.h"

namespace brisko::markdown {

class TInlineText;

// Memory the inline pass keeps from one page to the next.
struct TInlineScratch {
  // The texts being scanned, one per nesting depth, reused text after text with their memos' memory.
  std::vector<std::unique_ptr<TInlineText>> Texts;
  std::vector<std::uint32_t> OpenBrackets;  // the brackets a link text search has open
  // Shared by the emphasis searches, which never run inside one another.
  TEmphasisStack EmphasisStack;
};

// The inline pass of one conversion: turns the source text of block nodes into child nodes,
// resolving links against the page's definitions and the page list.
class TMarkdownInlineParser {
 public:
  // Past this depth inline constructs stay plain text, so hostile nesting cannot exhaust the stack.
  static constexpr int kMaxInlineDepth = 32;

  // All are held by reference for the parser's life; `pageList` may be null.
  TMarkdownInlineParser(TPageDefinitions& definitions, const TPageList* pageList, TInlineScratch& scratch);
  ~TMarkdownInlineParser();
  TMarkdownInlineParser(const TMarkdownInlineParser&) = delete;
  TMarkdownInlineParser& operator=(const TMarkdownInlineParser&) = delete;

  // The inline pass over a node and its subtree; a node already processed is left alone.
  void Parse(TWikiNode* node);
  // The HTML of a text of the inline pass, appended to `out`: what the writer writes for the
  // nodes Parse would make of it.
  void AppendHtml(std::string& out, std::string_view source);

 private:
  struct TLinkResult {
    TLinkDefinition Link;
    bool Found = false;
  };

  class TTreeOut;
  class THtmlOut;

  void ScanText(TWikiNode* node);
  // Scans `source`, which lies in the text of `enclosing` (if any) from `offset` on, handing
  // what it finds to `out`.
  template <class TOut>
  void ScanText(TOut&& out, std::string_view source, TInlineText* enclosing, std::size_t offset);
  static std::unique_ptr<TWikiNode> FootnoteAnchor(const TFootnoteItem& item);
  // Links: `end` bounds the scan (the end of a link text while testing it for nested links).
  TLinkResult ParseLink(TInlineText& text, std::size_t pos, std::size_t end, bool isImage,
                        bool testNested = true);
  std::optional<std::size_t> LinkTextEnd(TInlineText& text, std::size_t pos);
  std::size_t ReferenceLabelEnd(TInlineText& text, std::size_t pos, std::size_t end);
  // Whether the scan of [begin, end) would make an anchor (link, autolink, bare URL, page
  // link or footnote reference); it counts no footnote use.
  bool ContainsAnchor(TInlineText& text, std::size_t begin, std::size_t end);
  bool FindDefinition(std::string_view label, TLinkDefinition& found) const;
  // Position after the construct at `pos` that the emphasis and bracket searches step over
  // (code span, link, raw HTML, autolink), or npos.
  std::size_t SkipConstruct(TInlineText& text, std::size_t pos, bool links);
  const TFootnoteItem* FootnoteReference(std::string_view label, bool markUse);
  // The footnote reference / page link at the "[" of "[^" / "[[" ending before `end`; `close`
  // receives the position of its first closing "]".
  const TFootnoteItem* FootnoteAt(TInlineText& text, std::size_t pos, std::size_t end, bool markUse,
                                  std::size_t& close);
  std::unique_ptr<TWikiNode> PageLinkAt(TInlineText& text, std::size_t pos, std::size_t end, bool probe,
                                        std::size_t& close);
  // The page link written as [[inner]], or null; a probe leaves the shown text unconverted.
  std::unique_ptr<TWikiNode> PageLink(std::string_view inner, bool probe);
  std::string PlainText(const TWikiNode& node) const;
  TInlineText& InlineTextAt(std::size_t depth);

  TPageDefinitions& FDefinitions;
  const TPageList* FPageList;
  int FInlineDepth = 0;
  std::vector<std::unique_ptr<TInlineText>>& FInlineTexts;
  std::vector<std::uint32_t>& FOpenBrackets;
  TEmphasisStack& FEmphasisStack;
};

}  // namespace brisko::markdown
