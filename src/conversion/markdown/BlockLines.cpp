#include "conversion/markdown/BlockLines.h"

#include "conversion/TextLines.h"

namespace brisko::markdown {

namespace {

std::size_t SkipUpTo3Spaces(std::string_view line) {
  std::size_t i = 0;
  while (i < 3 && i < line.size() && line[i] == ' ') ++i;
  return i;
}

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view ExpandTabs(std::string_view line, std::string& scratch) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size() || line[i] != '\t') return line;
  scratch.assign(i, ' ');
  for (; i < line.size() && IsSpaceOrTab(line[i]); ++i) {
    if (line[i] == ' ')
      scratch += ' ';
    else
      scratch.append(4 - scratch.size() % 4, ' ');
  }
  scratch.append(line.substr(i));
  return scratch;
}

std::string ExpandTabs(std::string_view line) {
  std::string scratch;
  std::string_view expanded = ExpandTabs(line, scratch);
  return expanded.data() == scratch.data() ? std::move(scratch) : std::string(expanded);
}

std::size_t Indentation(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return i;
}

int SetextLevel(std::string_view line) {
  std::size_t i = SkipUpTo3Spaces(line);
  if (i >= line.size() || (line[i] != '=' && line[i] != '-')) return 0;
  char mark = line[i];
  while (i < line.size() && line[i] == mark) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i != line.size()) return 0;
  return mark == '=' ? 1 : 2;
}

bool IsThematicBreak(std::string_view line) {
  std::size_t i = SkipUpTo3Spaces(line);
  if (i >= line.size()) return false;
  char mark = line[i];
  if (mark != '-' && mark != '*' && mark != '_') return false;
  int count = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == mark)
      ++count;
    else if (!IsSpaceOrTab(line[i]))
      return false;
  }
  return count >= 3;
}

bool MatchFence(std::string_view line, TFence& fence) {
  std::size_t i = SkipUpTo3Spaces(line);
  if (i >= line.size() || (line[i] != '`' && line[i] != '~')) return false;
  char mark = line[i];
  std::size_t start = i;
  while (i < line.size() && line[i] == mark) ++i;
  if (i - start < 3) return false;
  if (mark == '`' && line.find('`', i) != std::string_view::npos) return false;
  fence.Indent = start;
  fence.Mark = mark;
  fence.Length = i - start;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t infoEnd = line.find(' ', i);
  fence.Info = line.substr(i, infoEnd == std::string_view::npos ? std::string_view::npos : infoEnd - i);
  return true;
}

bool IsClosingFence(std::string_view line, const TFence& fence) {
  std::size_t i = Indentation(line);
  if (i >= 4 || i >= line.size()) return false;
  std::size_t start = i;
  while (i < line.size() && line[i] == fence.Mark) ++i;
  return i == line.size() && i - start >= fence.Length;
}

bool MatchBlockQuote(std::string_view line, std::string_view& rest) {
  std::size_t i = SkipUpTo3Spaces(line);
  if (i >= line.size() || line[i] != '>') return false;
  ++i;
  if (i < line.size() && line[i] == ' ') ++i;
  rest = line.substr(i);
  return true;
}

bool MatchBulletMarker(std::string_view line, TListMarker& marker) {
  std::size_t i = SkipUpTo3Spaces(line);
  if (i >= line.size() || (line[i] != '-' && line[i] != '+' && line[i] != '*')) return false;
  marker = TListMarker{i, line[i], 0, 0, i + 1};
  return true;
}

bool MatchOrderedMarker(std::string_view line, TListMarker& marker) {
  std::size_t i = SkipUpTo3Spaces(line);
  std::size_t start = i;
  long number = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - start < 9) {
    number = number * 10 + (line[i] - '0');
    ++i;
  }
  if (i == start || i >= line.size() || (line[i] != '.' && line[i] != ')')) return false;
  marker = TListMarker{start, line[i], i - start, number, i + 1};
  return true;
}

TBlockLine ClassifyLine(std::string_view expanded) {
  TBlockLine line{expanded, static_cast<std::uint32_t>(Indentation(expanded)), TLineKind::Other};
  if (expanded.empty()) {
    line.Kind = TLineKind::Empty;
  } else if (line.Indent == expanded.size()) {
    line.Kind = TLineKind::Blank;
  } else if (line.Indent >= 4) {
    line.Kind = TLineKind::Indented;
  } else {
    switch (expanded[line.Indent]) {
      case '>':
        line.Kind = TLineKind::Quote;
        break;
      case '#':
        line.Kind = TLineKind::Hash;
        break;
      case '`':
      case '~':
        line.Kind = TLineKind::Fence;
        break;
      case '-':
        line.Kind = TLineKind::Dash;
        break;
      case '*':
        line.Kind = TLineKind::Star;
        break;
      case '+':
        line.Kind = TLineKind::Plus;
        break;
      case '_':
        line.Kind = TLineKind::Underscore;
        break;
      case '=':
        line.Kind = TLineKind::Equals;
        break;
      case '<':
        line.Kind = TLineKind::Angle;
        break;
      case '[':
        line.Kind = TLineKind::Bracket;
        break;
      default:
        if (expanded[line.Indent] >= '0' && expanded[line.Indent] <= '9') line.Kind = TLineKind::Digit;
        break;
    }
  }
  return line;
}

std::string_view TLineArena::Keep(std::string_view line) {
  constexpr std::size_t kBlockSize = 64 * 1024;
  while (FBlock < FBlocks.size() && FBlocks[FBlock].capacity() - FBlocks[FBlock].size() < line.size())
    ++FBlock;
  if (FBlock == FBlocks.size()) FBlocks.emplace_back().reserve(std::max(kBlockSize, line.size()));
  std::vector<char>& block = FBlocks[FBlock];
  std::size_t at = block.size();
  block.insert(block.end(), line.begin(), line.end());
  return std::string_view(block.data() + at, line.size());
}

void TLineArena::Clear(bool keepPageLines) {
  constexpr std::size_t kKeptEntries = std::size_t{1} << 20;
  if (FBlocks.size() > 1) FBlocks.resize(1);
  if (!FBlocks.empty()) FBlocks[0].clear();
  FBlock = 0;
  if (!keepPageLines && FPage.capacity() > kKeptEntries) std::vector<std::string_view>().swap(FPage);
  if (FTables.capacity() > kKeptEntries) std::vector<TBlockLine>().swap(FTables);
}

TBlockLines TLineArena::PageLines(std::string_view text) {
  SplitLines(text, FPage);
  return TBlockLines{FPage};
}

void TLevelLines::Classify(TBlockLine& line, std::size_t i) {
  std::string_view expanded = ExpandTabs(FRaw[i], FScratch);
  if (expanded.data() == FScratch.data()) expanded = FArena.Keep(expanded);
  line = ClassifyLine(expanded);
}

int MatchAtxHeading(std::string_view line, std::string_view& content) {
  std::size_t i = SkipUpTo3Spaces(line);
  std::size_t start = i;
  while (i < line.size() && line[i] == '#') ++i;
  std::size_t level = i - start;
  if (level == 0 || level > 6) return 0;
  if (i < line.size() && !IsSpaceOrTab(line[i])) return 0;
  std::string_view rest = line.substr(i);
  while (!rest.empty() && IsSpaceOrTab(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsSpaceOrTab(rest.back())) rest.remove_suffix(1);
  // A closing sequence of "#" counts only after a space or tab; alone it is the whole content.
  std::size_t hashes = rest.size();
  while (hashes > 0 && rest[hashes - 1] == '#') --hashes;
  if (hashes == 0) {
    rest = {};
  } else if (hashes < rest.size() && IsSpaceOrTab(rest[hashes - 1])) {
    rest = rest.substr(0, hashes);
    while (!rest.empty() && IsSpaceOrTab(rest.back())) rest.remove_suffix(1);
  }
  content = rest;
  return static_cast<int>(level);
}

}  // namespace brisko::markdown
