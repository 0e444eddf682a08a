#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisko {

// Both settings tables store Booleans as "-1"/"0" and integers as decimal text.
std::string BoolToText(bool value);
// "True"/"False" in any letter case, else a number (0 false, other true), else `defaultValue`.
bool TextToBool(std::string_view text, bool defaultValue);
// A decimal 32-bit integer with an optional sign, nothing else.
std::optional<int> TextToInt(std::string_view text);
int TextToInt(std::string_view text, int defaultValue);

}  // namespace brisko
