#pragma once

#include <cstddef>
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

// Why a text to import was left out.
enum class TTextProblem { None, NotRegularFile, TooLarge, NotText };

// A text to import, decoded to UTF-8, or the reason it was left out.
struct TImportedText {
  TTextProblem Problem = TTextProblem::None;
  std::string Text;
  // "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "windows-31j", or ICU's guess.
  std::string Encoding;
  // The encoding was guessed (or the bytes did not all fit it): worth telling the user.
  bool Guessed = false;
  // The encoding came from a byte-order mark (not kept in `Text`).
  bool ByteOrderMark = false;
};

// Texts to import larger than this are left out.
inline constexpr std::size_t kMaxImportedTextBytes = 64u << 20;

// Decodes a text to import: a byte-order mark (UTF-8, UTF-16 or UTF-32, either order) wins; else
// bytes with a NUL are not text; else valid UTF-8 is kept; else code page 932 when the bytes are
// valid in it; else ICU's guess, with bytes it cannot map replaced by U+FFFD.
TImportedText DecodeImportedText(std::string_view bytes);

// The file at `path` decoded as above. Anything but a regular file is left out without being
// opened (a FIFO or a device could block), as is a file larger than `limit`. Throws
// std::runtime_error naming the path when the file cannot be read.
TImportedText ReadImportedTextFile(const std::string& path, std::size_t limit = kMaxImportedTextBytes);

// All of the open descriptor `fd` decoded as above; left out past `limit` bytes.
TImportedText ReadImportedTextStream(int fd, std::size_t limit = kMaxImportedTextBytes);

// The raw bytes of a file; throws std::runtime_error naming the path when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace brisko
