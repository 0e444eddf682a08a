#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/WikiNode.h"

namespace brisko {

// Kinds whose HTML is the same whether a lone leaf of text is their child or their own value:
// their tags do not depend on having children, and the value follows the opening tag (or, for
// text, stands where the child would). Such a text can also be written in place by the page's
// stream, as a node without children ends in no line break that a text beginning with one would
// join with.
bool HoldsOwnHtml(const TWikiNode& node);

// The HTML of one node's inline content, gathered into as few finished leaves under that node
// as the writer allows: a leaf per element and per piece of text would cost a node each, and a
// page has hundreds of thousands of them. The writer treats a leaf that begins with CR on its
// own (it may join with the output before it), so such a piece starts a leaf of its own; the
// other pieces write the same bytes whether they share a leaf or not.
class TPukiwikiInlineHtml {
 public:
  explicit TPukiwikiInlineHtml(TWikiNode* node) : FNode(node), FOut(&FHtml) {}

  // Where HTML written straight into a page begins: in a text of no tags of its own (a leaf
  // of text, a link's text), or after the opening tag of an element.
  enum class TPlace : std::uint8_t { OwnText, AfterTag };
  // Writes into `out` as the writer would write the leaves, with no node for them; a link is
  // written as its tags. The piece that begins with CR is joined as the writer joins a leaf.
  TPukiwikiInlineHtml(std::string& out, TPlace place)
      : FNode(nullptr), FOut(&out), FStart(out.size()), FBounded(place == TPlace::OwnText) {}
  TPukiwikiInlineHtml(const TPukiwikiInlineHtml&) = delete;
  TPukiwikiInlineHtml& operator=(const TPukiwikiInlineHtml&) = delete;
  bool Direct() const { return FNode == nullptr; }

  // Text escaped as the notation escapes it; nothing when it is empty.
  void AddText(std::string_view text);
  // The two texts as one piece: only the first can start a leaf of its own.
  void AddText(std::string_view text, std::string_view more);
  // The text escaped without the blanks at the end of its lines; nothing when that is empty.
  void AddTextWithoutTrailingBlanks(std::string_view text);
  // Finished HTML that stood as a leaf of its own (a plugin's output), even when empty.
  void AddRaw(std::string_view html);
  // Tags and attributes of an element around the pieces that follow.
  std::string& Markup();
  // An element that stays a node of its own (a link: readers of the tree look for them).
  TWikiNode* AddNode(std::unique_ptr<TWikiNode> node);
  // The whole content, text that needs no escaping, as the only piece; then as Finish.
  void TakeText(std::string text);
  // Room for about this much HTML.
  void Reserve(std::size_t bytes) {
    if (!Direct()) FHtml.reserve(bytes);
  }
  // Adds the last leaf to the node, or makes a lone leaf the node's own HTML where the writer
  // writes that the same way.
  void Finish();

 private:
  // After a piece was appended from `from` on: a piece that begins with CR moves to a new leaf.
  void Added(std::size_t from, TNodeType kind);
  void Flush();

  // A piece written straight that begins with CR after this container wrote something.
  void Joined(std::size_t from);

  TWikiNode* FNode;
  std::string FHtml;
  std::string* FOut;
  std::size_t FStart = 0;  // where a direct container's HTML begins
  bool FBounded = false;   // its join drops no more than it wrote itself
  bool FOpen = false;      // a leaf is being gathered (it may still be empty)
  bool FFlushed = false;   // the node has been given a child
  // The first piece's kind: a division checks whether its first child is text.
  TNodeType FKind = TNodeType::Raw;
};

}  // namespace brisko
