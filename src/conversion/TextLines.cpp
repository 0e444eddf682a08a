#include "conversion/TextLines.h"

#include "conversion/WikiNode.h"
#include "util/ByteScan.h"

namespace brisko {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Generous: the room is only address space until used, and a vector that moves is briefly held twice.
  lines.reserve(text.size() / 16 + 1);
  AdviseHugePages(lines.data(), lines.capacity() * sizeof(std::string_view));
  SplitLines(text, lines);
  return lines;
}

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t start = 0;
  auto lineBreak = [&](std::size_t i) {
    if (i < start) return;  // the LF of a CR LF
    lines.emplace_back(data + start, i - start);
    start = i + 1;
    if (data[i] == '\r' && start < size && data[start] == '\n') ++start;
  };
  std::size_t i = 0;
  // Every break of a block is taken from one mask: lines are short, so most blocks hold one.
  for (; i + kByteBlock <= size; i += kByteBlock) {
    for (unsigned mask = ByteMask<'\r', '\n'>(data + i); mask != 0; mask &= mask - 1) {
      lineBreak(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
  }
  for (; i < size; ++i) {
    if (data[i] == '\r' || data[i] == '\n') lineBreak(i);
  }
  if (start < size) lines.emplace_back(data + start, size - start);
}

}  // namespace brisko
