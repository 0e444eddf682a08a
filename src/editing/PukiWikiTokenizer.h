#pragma once

#include <cstdint>
#include <string_view>

#include "editing/HighlightToken.h"

namespace brisko {

// Token kinds of PukiWiki-style pages, in the order of their styles.
enum class TPukiWikiTokenKind : std::uint8_t {
  Unknown,
  BlockQuote,
  Code,
  Comment,
  Delete,
  Emphasis,
  Header,
  Link,
  List,
  Space
};

// The PukiWiki-style rules need no state from the lines before.
void TokenizePukiWikiLine(std::string_view line, THighlightTokens& tokens);

}  // namespace brisko
