#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/WikiNode.h"
#include "conversion/pukiwiki/PukiwikiInlineHtml.h"
#include "conversion/pukiwiki/PukiwikiText.h"

namespace brisko {

class TPukiwikiConverter;

// The inline scan of one node's source text. Each construct takes the position of its first
// character and returns the position of its last one, or npos when the text there is not that
// construct; a construct that succeeds first adds the text pending since the last one. An
// element's content is scanned by a parser of its own that writes into the same HTML.
class TPukiwikiInlineParser {
 public:
  // Replaces the node's Text by the finished HTML of its inline content.
  static void Parse(TPukiwikiConverter& converter, TWikiNode* node);
  // Appends the HTML the node would write once parsed (a leaf of text, a paragraph, a cell or a
  // heading with no children), without changing it.
  static void Write(TPukiwikiConverter& converter, const TWikiNode& node, std::string& out);

 private:
  TPukiwikiInlineParser(TPukiwikiConverter& converter, std::string_view text, TPukiwikiInlineHtml& html,
                        bool breaksLines);
  void Run();

  std::size_t LineBreak(std::size_t position);
  std::size_t PluginCall(std::size_t position);
  std::size_t CharacterReference(std::size_t position);
  std::size_t Emphasis(std::size_t position);
  std::size_t BracketLink(std::size_t position);
  std::size_t Footnote(std::size_t position);
  std::size_t Url(std::size_t position);
  // Adds the text from the pending start up to (not including) `position`.
  void AddPending(std::size_t position);
  // The inline content of an element (emphasis, link text), between its tags.
  void AddParsed(std::string_view text);
  // Whether an element's content of this kind is scanned with its line breaks.
  static bool BreaksLines(const TWikiNode& node);
  bool IsPageTitle(std::string_view text, std::string* href) const;
  bool IsWholeUrl(std::string_view text);

  TPukiwikiConverter& FConverter;
  TPukiwikiInlineHtml& FHtml;
  std::string_view FText;
  std::size_t FStart = 0;  // first character not yet consumed
  bool FBreaksLines;
  pukiwiki::TForwardFinder FSemicolons;
  pukiwiki::TForwardFinder FCloseParentheses;
  pukiwiki::TForwardFinder FCloseBraces;
  pukiwiki::TForwardFinder FLinkEnds;
  pukiwiki::TForwardFinder FAliasMarks;
  // The last link target tested as a whole URL, by its position: openers sharing one target
  // do not run the expression over it again.
  std::size_t FUrlTargetAt = std::string_view::npos;
  bool FUrlTargetIsUrl = false;
};

}  // namespace brisko
