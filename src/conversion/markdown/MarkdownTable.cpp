#include "conversion/markdown/MarkdownTable.h"

#include "conversion/markdown/MarkdownText.h"

namespace brisko::markdown {

namespace {

std::string_view TrimPipes(std::string_view line) {
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.remove_suffix(1);
  if (!line.empty() && line.front() == '|') line.remove_prefix(1);
  if (!line.empty() && line.back() == '|') line.remove_suffix(1);
  return line;
}

std::string_view TrimWhite(std::string_view text) {
  while (!text.empty() && IsTagWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTagWhite(text.back())) text.remove_suffix(1);
  return text;
}

// A backslash before "|" that no other backslash escapes is removed.
void AppendUnescapedPipes(std::string& out, std::string_view cell) {
  if (cell.find('\\') == std::string_view::npos) {
    out += cell;
    return;
  }
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      if (cell[i + 1] != '|') out += '\\';
      out += cell[i + 1];
      ++i;
      continue;
    }
    out += cell[i];
  }
}

std::string UnescapePipes(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  AppendUnescapedPipes(out, cell);
  return out;
}

}  // namespace

bool IsTableHeaderLine(std::string_view line) {
  return line.size() > 2 && line.substr(1, line.size() - 2).find('|') != std::string_view::npos;
}

bool IsDelimiterRow(std::string_view line) {
  std::size_t i = 0;
  while (i < 3 && i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == '|') ++i;
  int groups = 0;
  for (;;) {
    std::size_t j = i;
    while (j < line.size() && IsTagWhite(line[j])) ++j;
    if (j < line.size() && line[j] == ':') ++j;
    std::size_t dashes = j;
    while (j < line.size() && line[j] == '-') ++j;
    if (j == dashes) break;
    if (j < line.size() && line[j] == ':') ++j;
    while (j < line.size() && IsTagWhite(line[j])) ++j;
    if (j >= line.size() || line[j] != '|') break;
    i = j + 1;
    ++groups;
  }
  return groups > 0;
}

std::size_t CountCells(std::string_view line) {
  std::string_view trimmed = TrimPipes(line);
  std::size_t count = 1;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == '\\')
      ++i;
    else if (trimmed[i] == '|')
      ++count;
  }
  return count;
}

TTableCells SplitCells(std::string_view line, std::size_t columns) {
  std::string_view trimmed = TrimPipes(line);
  TTableCells cells;
  cells.reserve(columns);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= trimmed.size() && cells.size() < columns; ++i) {
    // The appended final "|" cuts the last cell; a "|" right after a backslash never cuts.
    bool cut = i == trimmed.size() || (trimmed[i] == '|' && (i == 0 || trimmed[i - 1] != '\\'));
    if (!cut) continue;
    cells.push_back(UnescapePipes(TrimWhite(trimmed.substr(start, i - start))));
    start = i + 1;
  }
  return cells;
}

TTableAligns ReadAligns(std::string_view delimiterRow, std::size_t columns) {
  TTableAligns aligns(columns);
  TTableCells cells = SplitCells(delimiterRow, columns);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string& spec = cells[i];
    if (spec.empty() || spec.back() != ':') continue;
    aligns[i] = spec.front() == ':' ? "center" : "right";
  }
  return aligns;
}

namespace packed_table {

void Start(std::string& out, const TTableAligns& aligns) {
  out.clear();
  for (const std::string& align : aligns) out += align.empty() ? '-' : align.front();
  out += '\0';
}

void AppendRow(std::string& out, std::string_view line, std::size_t columns) {
  std::string_view trimmed = TrimPipes(line);
  std::size_t cells = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= trimmed.size() && cells < columns; ++i) {
    bool cut = i == trimmed.size() || (trimmed[i] == '|' && (i == 0 || trimmed[i - 1] != '\\'));
    if (!cut) continue;
    AppendUnescapedPipes(out, TrimWhite(trimmed.substr(start, i - start)));
    out += '\0';
    ++cells;
    start = i + 1;
  }
  for (; cells < columns; ++cells) out += '\0';
}

}  // namespace packed_table

}  // namespace brisko::markdown
