#pragma once

#include <string_view>
#include <vector>

namespace brisko {

// The lines of a text broken by CR LF, LF or a lone CR, as views into it; a final break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);
// The same into `lines` (cleared first), whose memory a caller may keep from text to text.
void SplitLines(std::string_view text, std::vector<std::string_view>& lines);

}  // namespace brisko
