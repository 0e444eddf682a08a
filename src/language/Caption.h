#pragma once

#include <string>
#include <string_view>

namespace brisko {

// The text of caption `key` in the current language, or `builtInDefault` when the language
// has none (or an empty one). Until language files are loaded every key gives its default.
std::string GetCaption(std::string_view key, std::string_view builtInDefault);

// Fills the first "%s" of `pattern` with `value` (captions are formats with one argument).
std::string FormatCaption(std::string_view pattern, std::string_view value);

}  // namespace brisko
