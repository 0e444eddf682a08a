#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "language/CaptionKeys.h"

namespace brisko {

class TLanguage;

// The language GetCaption reads from; null (the start) gives every key its built-in text.
// The caller keeps the language alive while it is set.
void SetCaptionLanguage(const TLanguage* language);

// The text of caption `key` in the current language, or `builtInDefault` when the language
// has none (or an empty one).
std::string GetCaption(std::string_view key, std::string_view builtInDefault);
// The same with the key's own built-in text as the default (messages, made anew each time).
std::string GetCaption(std::string_view key);
// The text of a declared caption, its built-in text where the language has none.
std::string GetCaption(const TCaptionKey& caption);

// Fills the first "%s" of `pattern` with `value` (captions are formats with one argument).
std::string FormatCaption(std::string_view pattern, std::string_view value);
// Fills the "%s" and "%d" markers of `pattern` with `values` in order.
std::string FormatCaption(std::string_view pattern, std::initializer_list<std::string_view> values);

// The text of `key` for a count of `count`, "%d" or "%s" filled with it. A language whose
// singular differs gives it under `key` + ".One"; without that the plain key's text serves.
std::string CountCaption(std::string_view key, std::string_view builtIn, long long count);
std::string CountCaption(const TCaptionKey& caption, long long count);

// Id of the language GetCaption reads ("en", "ja"); empty with none.
std::string CurrentCaptionLanguageId();

}  // namespace brisko
