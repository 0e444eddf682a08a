#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/HtmlEntities.h"
#include "conversion/WikiConverter.h"

namespace brisko {

class TPukiwikiBlockParser;
class TPukiwikiInlineParser;

// The PukiWiki-style notation: a line-based block parser, then an inline pass over the
// source text of every block.
class TPukiwikiConverter : public TWikiConverter {
 public:
  TPukiwikiConverter();

  // A multi-line text converted on a tree of its own (the body of a block plugin that asks
  // for HTML). Its headings are not registered.
  std::string ConvertBlock(const std::string& text);

 protected:
  void Parse(const std::string& text) override;
  void ParseHeadings(const std::string& text) override;
  void ParseInline(TWikiNode* node) override;
  // The blocks of a page written as they are finished get their inline pass as they are
  // written, straight into the page's HTML.
  void StreamStarted(THtmlStream& stream) override;
  // Splits the source into lines and builds the blocks under the parent.
  void ParseBlockNode(TWikiNode* parent, std::string_view source);

 private:
  friend class TPukiwikiBlockParser;
  friend class TPukiwikiInlineParser;

  void StartParse();
  void ParseOwnText(TWikiNode* node);
  // Gives a block its inline pass but for the texts the stream's text writer makes HTML in
  // place; false (nothing done) when a text of the block needs its tree.
  bool ParseForWriting(TWikiNode* block);
  static bool WriteText(void* context, const TWikiNode& node, std::string& out);
  // Whether the stream writes the node as soon as its inline pass is done.
  bool WrittenNext(const TWikiNode& node) const;
  // The longest page title, found when a parse first asks: a page without links never walks the list.
  std::size_t LongestTitle();

  // The characters of a named reference: the notation's own first, then the standard ones.
  static std::optional<std::string_view> FindEntity(std::string_view reference);

  struct TInlineFrame {
    TWikiNode* node;
    std::size_t next;
  };
  std::vector<TInlineFrame> FInlineStack;
  // Root blocks are written by the stream, which makes their texts HTML as it goes.
  bool FWritesText = false;
  std::size_t FLongestEntity = 0;
  // Longer candidates cannot be page titles, so they are not copied to be looked up.
  std::optional<std::size_t> FLongestTitle;
};

}  // namespace brisko
