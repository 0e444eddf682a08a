#include "conversion/TextLines.h"

#include "util/ByteScan.h"

namespace brisko {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(text.size() / 32 + 1);
  SplitLines(text, lines);
  return lines;
}

void SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; (i = FindAnyByte<'\r', '\n'>(text, i)) < text.size(); ++i) {
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
}

}  // namespace brisko
