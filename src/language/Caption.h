#pragma once

#include <string>
#include <string_view>

namespace brisko {

class TLanguage;

// The language GetCaption reads from; null (the start) gives every key its built-in text.
// The caller keeps the language alive while it is set.
void SetCaptionLanguage(const TLanguage* language);

// The text of caption `key` in the current language, or `builtInDefault` when the language
// has none (or an empty one).
std::string GetCaption(std::string_view key, std::string_view builtInDefault);
// The same with the key's own built-in text as the default, so that a key the chosen language
// lacks shows the built-in text rather than what an earlier language left on the control.
std::string GetCaption(std::string_view key);

// Fills the first "%s" of `pattern` with `value` (captions are formats with one argument).
std::string FormatCaption(std::string_view pattern, std::string_view value);

}  // namespace brisko
