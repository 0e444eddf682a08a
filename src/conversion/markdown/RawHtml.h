#pragma once

#include <cstddef>
#include <string_view>

namespace brisko::markdown {

class TInlineText;

// Raw HTML starting with "<" at `pos` and ending before `end`: the position of its last
// character (its ">"), or 0 when there is none.
std::size_t MatchRawHtml(TInlineText& text, std::size_t pos, std::size_t end);

// Length of the tag name at `pos` (an ASCII letter, then letters, digits or hyphens), or 0.
std::size_t TagNameLength(std::string_view text, std::size_t pos);

// The autolink tests on the text between "<" and ">".
bool IsAbsoluteUri(std::string_view text);
bool IsEmailAddress(std::string_view text);

// End (exclusive) of a bare "http://" or "https://" URL starting at `pos` (any case), or 0.
std::size_t BareUrlEnd(std::string_view text, std::size_t pos, std::size_t end);

}  // namespace brisko::markdown
