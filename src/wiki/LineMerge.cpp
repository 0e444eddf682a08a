#include "wiki/LineMerge.h"

#include <vector>

#include "wiki/TextDiff.h"

namespace brisko {
namespace {

// Lines with their breaks, split where DiffLines splits, so its line numbers index them.
std::vector<std::string_view> LinesWithBreaks(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(text.substr(start, i + 1 - start));
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// For each line of `base`, the line of `other` it is kept as, or -1. Lines equal but for their
// break do not count as kept.
std::vector<int> Matches(std::string_view base, std::string_view other,
                         const std::vector<std::string_view>& baseLines,
                         const std::vector<std::string_view>& otherLines) {
  std::vector<int> match(baseLines.size(), -1);
  for (const TDiffLine& line : DiffLines(base, other)) {
    if (line.Op != TDiffOp::Equal) continue;
    const auto b = static_cast<std::size_t>(line.OldLine);
    const auto o = static_cast<std::size_t>(line.NewLine);
    if (b < baseLines.size() && o < otherLines.size() && baseLines[b] == otherLines[o])
      match[b] = line.NewLine;
  }
  return match;
}

using TRun = std::vector<std::string_view>;

TRun Slice(const std::vector<std::string_view>& lines, std::size_t from, std::size_t to) {
  return TRun(lines.begin() + static_cast<std::ptrdiff_t>(from),
              lines.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

std::optional<std::string> MergeLines(std::string_view base, std::string_view ours, std::string_view theirs) {
  if (ours == theirs) return std::string(ours);
  if (base == ours) return std::string(theirs);
  if (base == theirs) return std::string(ours);
  const auto baseLines = LinesWithBreaks(base);
  const auto ourLines = LinesWithBreaks(ours);
  const auto theirLines = LinesWithBreaks(theirs);
  const auto toOurs = Matches(base, ours, baseLines, ourLines);
  const auto toTheirs = Matches(base, theirs, baseLines, theirLines);

  std::string merged;
  const auto append = [&merged](const TRun& run) {
    for (std::string_view line : run) merged += line;
  };
  std::size_t b = 0, o = 0, t = 0;
  while (b <= baseLines.size()) {
    // The next base line both sides kept, or the end.
    std::size_t sync = b;
    while (sync < baseLines.size() && (toOurs[sync] < 0 || toTheirs[sync] < 0)) ++sync;
    const std::size_t oEnd =
        sync < baseLines.size() ? static_cast<std::size_t>(toOurs[sync]) : ourLines.size();
    const std::size_t tEnd =
        sync < baseLines.size() ? static_cast<std::size_t>(toTheirs[sync]) : theirLines.size();
    const TRun baseRun = Slice(baseLines, b, sync);
    const TRun ourRun = Slice(ourLines, o, oEnd);
    const TRun theirRun = Slice(theirLines, t, tEnd);
    if (ourRun == baseRun)
      append(theirRun);
    else if (theirRun == baseRun || ourRun == theirRun)
      append(ourRun);
    else
      return std::nullopt;
    if (sync == baseLines.size()) break;
    merged += baseLines[sync];
    b = sync + 1, o = oEnd + 1, t = tEnd + 1;
  }
  return merged;
}

}  // namespace brisko
