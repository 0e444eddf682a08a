#pragma once

#include <string>
#include <string_view>

namespace brisko::script {

// Script strings are UTF-16; host text is UTF-8.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
void appendCodePoint(std::u16string& out, char32_t cp);

}  // namespace brisko::script
