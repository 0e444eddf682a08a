#include "conversion/HtmlEscape.h"

#include <cstring>
#include <string>

#include "util/ByteScan.h"

namespace brisko::html {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendPercent(std::string& out, unsigned char byte) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

constexpr bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a block that escaping replaces by references.
unsigned ReferenceMask(const char* block, bool quotes) {
  return quotes ? ByteMask<'&', '<', '>', '"'>(block) : ByteMask<'&', '<', '>'>(block);
}

// Bytes the references of `text` add to it.
std::size_t ReferenceBytes(std::string_view text, bool quotes) {
  struct TExtra {
    unsigned char Bytes[256] = {};
    constexpr TExtra() {
      Bytes[static_cast<unsigned char>('"')] = 5;
      Bytes['&'] = 4;
      Bytes['<'] = 3;
      Bytes['>'] = 3;
    }
  };
  static constexpr TExtra kExtra;
  const char* data = text.data();
  std::size_t extra = 0;
  std::size_t i = 0;
  for (; i + kByteBlock <= text.size(); i += kByteBlock) {
    for (unsigned mask = ReferenceMask(data + i, quotes); mask != 0; mask &= mask - 1) {
      extra +=
          kExtra.Bytes[static_cast<unsigned char>(data[i + static_cast<std::size_t>(__builtin_ctz(mask))])];
    }
  }
  for (; i < text.size(); ++i) {
    if (quotes || data[i] != '"') extra += kExtra.Bytes[static_cast<unsigned char>(data[i])];
  }
  return extra;
}

// Writes the reference of `c` (one of & < > ") at `out`; returns the position after it.
char* WriteReference(char* out, char c) {
  switch (c) {
    case '&':
      std::memcpy(out, "&amp;", 5);
      return out + 5;
    case '<':
      std::memcpy(out, "&lt;", 4);
      return out + 4;
    case '>':
      std::memcpy(out, "&gt;", 4);
      return out + 4;
    default:
      std::memcpy(out, "&quot;", 6);
      return out + 6;
  }
}

}  // namespace

// The output is sized once from a count of the references and written in place: code
// blocks of markup examples hold a reference every few bytes.
void AppendEscaped(std::string& out, std::string_view text, bool quotes) {
  const std::size_t extra = ReferenceBytes(text, quotes);
  if (extra == 0) {
    out.append(text);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + text.size() + extra);
  char* write = out.data() + at;
  const char* data = text.data();
  std::size_t i = 0;
  // A block is copied before its first reference is known; what lies past it is written
  // over. The copy stays inside the output, which still has room for the rest of the text
  // and its references.
  while (i + kByteBlock <= text.size()) {
    std::memcpy(write, data + i, kByteBlock);
    const unsigned mask = ReferenceMask(data + i, quotes);
    if (mask == 0) {
      i += kByteBlock;
      write += kByteBlock;
      continue;
    }
    const auto skip = static_cast<std::size_t>(__builtin_ctz(mask));
    write = WriteReference(write + skip, data[i + skip]);
    i += skip + 1;
  }
  for (; i < text.size(); ++i) {
    const char c = data[i];
    if (c == '&' || c == '<' || c == '>' || (quotes && c == '"'))
      write = WriteReference(write, c);
    else
      *write++ = c;
  }
}

void AppendEscapedAttribute(std::string& out, std::string_view text, char quote) {
  if (quote == '"') {
    AppendEscaped(out, text, true);
    return;
  }
  for (char c : text) {
    switch (c) {
      case '&':
      case '<':
      case '>':
      case '"': {
        char reference[6];
        out.append(reference, static_cast<std::size_t>(WriteReference(reference, c) - reference));
        break;
      }
      case '\'':
        out += "&#39;";
        break;
      case ' ':
      case '\t':
      case '\n':
      case '\f':
      case '\r':
      case '=':
      case '`':
        if (quote == '\0') {
          out += "&#";
          out += std::to_string(static_cast<int>(c));
          out += ';';
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
}

std::string Escape(std::string_view text, bool quotes) {
  std::string out;
  AppendEscaped(out, text, quotes);
  return out;
}

namespace {

// Bytes a URL attribute keeps as they are.
struct TUrlKept {
  bool Bits[256] = {};
  constexpr TUrlKept() {
    for (int c = 0; c < 256; ++c) Bits[c] = IsAsciiAlnum(static_cast<unsigned char>(c));
    for (char c : std::string_view("!#$%'()*+,-./:;=?@_~")) Bits[static_cast<unsigned char>(c)] = true;
  }
};
constexpr TUrlKept kUrlKept;

}  // namespace

void AppendUrlAttribute(std::string& out, std::string_view value) {
  // Runs of kept bytes are copied whole.
  std::size_t i = 0;
  while (i < value.size()) {
    std::size_t kept = i;
    while (kept < value.size() && kUrlKept.Bits[static_cast<unsigned char>(value[kept])]) ++kept;
    out.append(value, i, kept - i);
    if (kept == value.size()) break;
    if (value[kept] == '&')
      out += "&amp;";
    else
      AppendPercent(out, static_cast<unsigned char>(value[kept]));
    i = kept + 1;
  }
}

void AppendQuotedAttribute(std::string& out, std::string_view value) {
  std::size_t copied = 0;
  for (std::size_t i = 0; (i = FindAnyByte<'"'>(value, i)) < value.size(); ++i) {
    out.append(value, copied, i - copied);
    out += "&quot;";
    copied = i + 1;
  }
  out.append(value, copied);
}

std::string EncodePageTitle(std::string_view title) {
  static constexpr std::string_view kEncoded = "\"#'<>%";
  std::string out;
  out.reserve(title.size());
  for (char ch : title) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < '!' || byte > '~' || kEncoded.find(ch) != std::string_view::npos) {
      AppendPercent(out, byte);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string DecodePercent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    int high = -1;
    int low = -1;
    if (text[i] == '%' && i + 2 < text.size()) {
      high = HexValue(text[i + 1]);
      low = HexValue(text[i + 2]);
    }
    if (high >= 0 && low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace brisko::html
