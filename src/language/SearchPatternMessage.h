#pragma once

#include <string>
#include <string_view>

namespace brisko {

// The message of a search pattern that does not compile, in the current language: the regular
// expression library's `reason` in the language's words where a caption gives them.
std::string SearchPatternMessage(std::string_view reason);

}  // namespace brisko
