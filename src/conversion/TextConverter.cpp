/*
 * Cuts plain text at the web addresses and hangs the pieces under one preformatted root, addresses
 * as links and the text around them escaped, with rest marking how far the input is used up.
 */
#include "conversion/TextConverter.h"

#include "conversion/HtmlEscape.h"
#include "util/Regex.h"

namespace brisko {

void TTextConverter::Parse(const std::string& text) {
  static const Regex kUrl(R"((https?://[\w!?/+\-_~=;.,*&@#$%()']+))", kRegexCaseless);
  FRoot = MakeNode(TNodeType::PreformattedText);
  FRoot->SetAttribute("class", "text");
  RegexMatch match(kUrl);
  std::size_t rest = 0;
  while (kUrl.search(text, rest, match)) {
    // An address at the start of the text has nothing before it, so no empty node is added.
    if (match.begin() > rest) {
      std::string_view before(text.data() + rest, match.begin() - rest);
      FRoot->AddChild(MakeNode(TNodeType::Text, html::Escape(before), true));
    }
    TWikiNode* anchor = FRoot->AddChild(MakeNode(TNodeType::Anchor));
    anchor->SetAttribute("href", std::string(match.str()));
    anchor->AddChild(MakeNode(TNodeType::Text, std::string(match.str()), true));
    rest = match.end();
  }
  if (rest < text.size()) {
    FRoot->AddChild(MakeNode(TNodeType::Text, html::Escape(std::string_view(text).substr(rest)), true));
  }
}

// Registers no headings; only the previous tree is released.
void TTextConverter::ParseHeadings(const std::string&) { FRoot.reset(); }

}  // namespace brisko
