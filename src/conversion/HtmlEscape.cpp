#include "conversion/HtmlEscape.h"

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

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, bool quotes) {
  std::size_t copied = 0;
  auto next = [&](std::size_t from) {
    return quotes ? FindAnyByte<'&', '<', '>', '"'>(text, from) : FindAnyByte<'&', '<', '>'>(text, from);
  };
  for (std::size_t i = 0; (i = next(i)) < text.size(); ++i) {
    std::string_view reference;
    switch (text[i]) {
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      case '>': reference = "&gt;"; break;
      case '"':
        if (!quotes) continue;
        reference = "&quot;";
        break;
      default: continue;
    }
    out.append(text, copied, i - copied);
    out += reference;
    copied = i + 1;
  }
  out.append(text, copied);
}

std::string Escape(std::string_view text, bool quotes) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);  // room for a few references without regrowing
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
  for (char ch : value) {
    auto byte = static_cast<unsigned char>(ch);
    if (kUrlKept.Bits[byte]) {
      out += ch;
    } else if (ch == '&') {
      out += "&amp;";
    } else {
      AppendPercent(out, byte);
    }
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
