#pragma once

#include <string_view>
#include <vector>

namespace brisko {

// The lines of a text broken by CR LF, LF or a lone CR, as views into it; a final break adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace brisko
