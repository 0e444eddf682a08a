#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/Footnote.h"
#include "conversion/Header.h"
#include "conversion/WikiNode.h"
#include "conversion/WikiPlugin.h"

namespace brisko {

// Page title to the href of a link to that page (titles compared case-sensitively).
using TPageList = std::map<std::string, std::string>;

// A link reference definition of the Markdown-style notation.
struct TLinkDefinition {
  std::string Destination;
  std::int32_t EndPosition = 0;  // where the definition ends in the source
  std::string Id;
  std::string Name;
  std::string Title;
};

// What one conversion of a page gives, as one value: its HTML and its headings (empty
// unless the converter gives ids to headings).
struct TConversion {
  std::string Html;
  std::vector<THeaderItem> Headings;
};

// The entry of one footnote in the footnote section, its text still to be given its inline pass.
std::unique_ptr<TWikiNode> MakeFootnoteListItem(const TFootnoteItem& item);

// The base of the notation converters: parse page text into a TWikiNode tree, then write it
// as HTML. Positions taken by the helpers are 0-based byte offsets into UTF-8 text.
class TWikiConverter {
 public:
  TWikiConverter() = default;
  virtual ~TWikiConverter();
  TWikiConverter(const TWikiConverter&) = delete;
  TWikiConverter& operator=(const TWikiConverter&) = delete;

  // Replaces the previous tree, parses the text and returns the root's HTML.
  virtual std::string WikiToHtml(const std::string& text);
  // Fills Header() with the text's headings (only when GiveIdToHeader is set).
  void SetHeader(const std::string& text);
  // WikiToHtml with the headings it found, so that no caller reads them back later.
  virtual TConversion Convert(const std::string& text);
  // SetHeader's headings as a value.
  virtual std::vector<THeaderItem> ScanHeadings(const std::string& text);

  // Both are held by reference; the caller keeps them alive while the converter is used.
  void SetPageList(const TPageList* pageList) { FPageList = pageList; }
  void SetPlugins(const TWikiPlugins* plugins) { FWikiPlugins = plugins; }

  bool GiveIdToHeader() const { return FGiveIdToHeader; }
  void SetGiveIdToHeader(bool value) { FGiveIdToHeader = value; }
  const THeader& Header() const { return FHeader; }
  // The tree of the last conversion (null before the first). Of a long page only the last
  // blocks are left: the others were freed as soon as they were written or scanned.
  const TWikiNode* Root() const { return FRoot.get(); }

 protected:
  // Builds FRoot from the page text, including the inline pass and the footnote section.
  virtual void Parse(const std::string& text) = 0;
  // Runs as much of the parse as fills FHeader; releases the previous tree first.
  virtual void ParseHeadings(const std::string& text) = 0;
  // The inline pass over a node and its subtree; nothing in the base.
  virtual void ParseInline(TWikiNode* node);

  // A block parser tells that the first `count` children of FRoot are complete: nothing
  // later in the page changes them. While WikiToHtml runs they get their inline pass and are
  // written, and while SetHeader runs they are dropped, so that a large page never holds its
  // whole tree; a handful are gathered first so that a short page keeps its tree.
  void RootBlocksDone(std::size_t count) {
    if (FRootUse != TRootUse::Keep && count >= kRootBatch) ReleaseRootBlocks(count);
  }

  // Registers a heading node in FHeader (caption = node's Text) and sets its "id".
  void AddHeading(TWikiNode* node, std::int32_t line);
  // Appends the footnote section of FFootnote to `node` (nothing when none was referenced).
  void BuildFootnoteSection(TWikiNode* node);
  static std::string RenderNode(const TWikiNode& node) { return brisko::RenderNode(node); }
  // Called once the stream that writes finished root blocks exists (a converter may give it a
  // text writer); nothing in the base.
  virtual void StreamStarted(THtmlStream& stream);

  // `second` when `first` is empty, else first + CR LF + second.
  static std::string JoinLines(const std::string& first, const std::string& second);
  // The byte at `position`, or '\0' when it is negative or beyond the end.
  static char CharAt(std::string_view text, std::ptrdiff_t position);
  // How many times `ch` repeats from `position` on (0 when the byte there differs).
  static std::size_t RunLength(std::string_view text, char ch, std::ptrdiff_t position);
  // Whether the last byte of `text` is one of `chars` (false for an empty text).
  static bool EndsWithCharIn(std::string_view text, std::string_view chars);
  // `text` without every trailing byte that is one of `chars`.
  static std::string TrimRightChars(std::string_view text, std::string_view chars);

  // Created at the start of a rich parse; WikiToHtml and SetHeader release it when the
  // parse ends, also when it fails.
  std::unique_ptr<TFootnote> FFootnote;
  bool FGiveIdToHeader = false;
  THeader FHeader;
  const TPageList* FPageList = nullptr;
  std::unique_ptr<TWikiNode> FRoot;
  const TWikiPlugins* FWikiPlugins = nullptr;

 private:
  enum class TRootUse : std::uint8_t { Keep, Write, Drop };
  static constexpr std::size_t kRootBatch = 64;
  class TRootUseScope;
  void ReleaseRootBlocks(std::size_t count);

  TRootUse FRootUse = TRootUse::Keep;
  std::size_t FExpectedHtml = 0;
  std::unique_ptr<THtmlStream> FStream;
};

}  // namespace brisko
