#pragma once

#include <cstdint>
#include <string_view>

#include "editing/HighlightToken.h"

namespace brisko {

// Token kinds of Markdown-style pages, in the order of their styles.
enum class TMarkdownTokenKind : std::uint8_t {
  Unknown,
  BlockQuote,
  Code,
  Delete,
  Emphasis,
  EntityReference,
  Header,
  HtmlAttrName,
  HtmlAttrValue,
  HtmlComment,
  HtmlTag,
  Link,
  List,
  Space
};

// Where a line ends: inside fenced code, an HTML tag or an HTML comment, or in plain text.
enum class TMarkdownState : std::uint16_t {
  Text = 0,
  BacktickFence = 1,
  DoubleQuotedValue = 2,
  Tag = 3,
  SingleQuotedValue = 4,
  ValueExpected = 5,
  Comment = 6,
  TagName = 7,
  TildeFence = 8,
};

// The state carried from one line to the next; `Length` is the opening fence's length.
struct TMarkdownRange {
  TMarkdownState State = TMarkdownState::Text;
  std::uint16_t Length = 0;

  bool operator==(const TMarkdownRange&) const = default;
  // One integer, as the editor keeps it per line.
  int Pack() const {
    return static_cast<int>(static_cast<std::uint32_t>(State) | (std::uint32_t{Length} << 16));
  }
  static TMarkdownRange Unpack(int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<TMarkdownState>(bits & 0xFFFF), static_cast<std::uint16_t>(bits >> 16)};
  }
};

// Tokens of one line starting in `range`; `range` becomes the state at the line's end.
void TokenizeMarkdownLine(std::string_view line, TMarkdownRange& range, THighlightTokens& tokens);

}  // namespace brisko
