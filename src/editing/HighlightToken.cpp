#include "editing/HighlightToken.h"

namespace brisko {

void AddToken(THighlightTokens& tokens, std::size_t start, std::size_t length, std::uint8_t kind) {
  if (length == 0) return;
  if (!tokens.empty()) {
    THighlightToken& last = tokens.back();
    if (last.Kind == kind && last.Start + last.Length == start) {
      last.Length += static_cast<std::uint32_t>(length);
      return;
    }
  }
  tokens.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length), kind});
}

std::size_t CharLengthAt(std::string_view line, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(line[pos]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  // A truncated or stray sequence still advances by whole continuation bytes only.
  std::size_t taken = 1;
  while (taken < length && pos + taken < line.size() &&
         (static_cast<unsigned char>(line[pos + taken]) & 0xC0) == 0x80) {
    ++taken;
  }
  return taken;
}

std::size_t WebAddressAt(std::string_view line, std::size_t pos) {
  if (pos >= line.size() || (line[pos] != 'h' && line[pos] != 'H')) return 0;
  thread_local TTokenPattern address(R"(https?://[\w!?/+\-_~=;.,*&@#$%()']+)");
  return address.At(line, pos) ? address.Length() : 0;
}

}  // namespace brisko
