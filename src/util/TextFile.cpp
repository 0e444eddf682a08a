/*
 * Reads whole files as bytes and turns them into UTF-8. DecodeText tries encodings in turn, while
 * DecodeByByteOrderMark lets the leading bytes decide.
 */
#include "util/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "util/Unicode.h"

namespace brisko {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool StartsWith(std::string_view text, std::string_view prefix) {
  // A text shorter than the prefix is clamped by substr and compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Cannot read file \"" + path + "\".");
  return bytes;
}

std::string DecodeText(std::string_view bytes) {
  std::string_view body = StartsWith(bytes, kUtf8Bom) ? bytes.substr(kUtf8Bom.size()) : bytes;
  // UTF-8 comes first because its strict form seldom fits other encodings by chance, whereas code
  // page 932 accepts many UTF-8 sequences.
  if (unicode::isValidUtf8(body)) return std::string(body);
  if (auto sjis = unicode::decodeCodePage(bytes, "windows-932")) return *sjis;
  return unicode::decodeLocaleCharset(bytes);
}

std::string ReadTextFile(const std::string& path) { return DecodeText(ReadFileBytes(path)); }

std::string DecodeByByteOrderMark(std::string_view bytes) {
  if (StartsWith(bytes, kUtf8Bom)) return unicode::sanitize(bytes.substr(kUtf8Bom.size()));
  // Bytes the converter rejects give an empty text, with no error raised.
  if (StartsWith(bytes, "\xFF\xFE")) return unicode::decodeCodePage(bytes.substr(2), "UTF-16LE").value_or("");
  if (StartsWith(bytes, "\xFE\xFF")) return unicode::decodeCodePage(bytes.substr(2), "UTF-16BE").value_or("");
  return unicode::decodeLocaleCharset(bytes);
}

}  // namespace brisko
