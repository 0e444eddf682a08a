#pragma once

#include <string>
#include <string_view>

namespace brisko {

// The whole text of a file as UTF-8: strict UTF-8 (a byte-order mark skipped), else code page 932,
// else the charset of the user's locale. Throws std::runtime_error when the file cannot be read.
std::string ReadTextFile(const std::string& path);

// The same decoding for bytes already read.
std::string DecodeText(std::string_view bytes);

// Bytes decoded by their byte-order mark (UTF-8, UTF-16 LE or BE), else in the locale's charset.
std::string DecodeByByteOrderMark(std::string_view bytes);

// The raw bytes of a file; throws std::runtime_error naming the path when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace brisko
