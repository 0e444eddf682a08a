/*
 * Converts between UTF-8 and UTF-16, joining and splitting surrogate pairs on the way.
 */
#include "script/Utf16.h"

#include "util/Unicode.h"

namespace brisko::script {

// Code points above U+FFFF become two units: U+1F600 less 0x10000 is 0xF600, which gives D83D and
// DE00.
void appendCodePoint(std::u16string& out, char32_t cp) {
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for valid UTF-8, which has at least as many bytes as UTF-16 units.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    std::size_t n;
    // decode reports in n how many bytes it used, which moves the loop on.
    appendCodePoint(out, unicode::decode(text, i, &n));
    i += n;
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Only a high surrogate directly followed by a low one is joined.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    unicode::append(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace brisko::script
