#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Character classes, escapes and references of the Markdown-style notation.
namespace brisko::markdown {

enum class TCharClass { Missing, WhiteSpace, Punctuation, Other };

// Class of the character that ends just before `pos` / starts at `pos` (within [0, end)).
// A character outside the BMP counts as its surrogate pair: neither white space nor punctuation.
TCharClass ClassBefore(std::string_view text, std::size_t pos);
TCharClass ClassAfter(std::string_view text, std::size_t pos, std::size_t end);

inline bool IsAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
// Tab, line feed, vertical tab, form feed, carriage return and space.
inline bool IsTagWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Resolves backslash escapes and character references; with `escapeHtml` the four HTML
// special characters become references.
std::string DecodeText(std::string_view text, bool escapeHtml);
void AppendDecoded(std::string& out, std::string_view text, bool escapeHtml);
// The text with the four HTML special characters as references, as html::AppendEscaped
// writes it; cheaper for the short texts of code lines and spans.
void AppendEscapedText(std::string& out, std::string_view text);

// Writes the start of the elements that must not run as raw HTML (script, style, ...) as text.
std::string FilterTags(std::string_view html);

}  // namespace brisko::markdown
