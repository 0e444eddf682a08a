#include "conversion/pukiwiki/PukiwikiTableBuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "conversion/pukiwiki/PukiwikiText.h"
#include "conversion/pukiwiki/PukiwikiTreeSearch.h"
#include "conversion/pukiwiki/TableCellDecoration.h"

namespace brisko {

namespace {

// Row-span grid values besides 0 (ordinary) and the span itself (2 or more).
constexpr std::int32_t kJoinedAbove = -2;  // a "~" cell not yet attributed
constexpr std::int32_t kAttributed = -1;   // a "~" cell counted into the span of a cell above

bool IsFormatRow(char letter) { return letter == 'c' || letter == 'C'; }

// The cells of every row in one grid, row after row: null where the position made no cell.
struct TTableGrid {
  std::size_t columns = 0;
  std::vector<std::unique_ptr<TWikiNode>> cells;
  std::vector<std::int32_t> spans;
  std::vector<char> prefixed;  // whether the cell's text, as written, may begin with a prefix
  std::vector<char> letters;   // each row's last character
};

// A cell that cannot begin with a prefix only loses the blanks around it, so it is trimmed as
// it is made instead of being copied again later (a format row's cells are read as written).
void SplitRow(std::string_view line, TTableGrid& grid) {
  const char letter = line.back();
  grid.letters.push_back(letter);
  std::size_t position = 1;
  int pendingSpan = 0;
  for (std::size_t column = 0; column < grid.columns; ++column) {
    const std::size_t bar = line.find('|', position);
    std::string_view text = line.substr(position, bar - position);
    position = bar + 1;
    if (text == ">") {
      ++pendingSpan;
      grid.cells.emplace_back();
      grid.spans.push_back(0);
      grid.prefixed.push_back(false);
      continue;
    }
    if (text == "~") {
      grid.cells.emplace_back();
      grid.spans.push_back(kJoinedAbove);
      grid.prefixed.push_back(false);
      continue;
    }
    TNodeType kind = TNodeType::TableDataCell;
    if (!text.empty() && text.front() == '~') {
      kind = TNodeType::TableHeaderCell;
      text.remove_prefix(1);
    }
    const bool prefixed = TTableCellDecoration::MayHavePrefix(text);
    if (!prefixed && !IsFormatRow(letter)) text = pukiwiki::Trim(text);
    grid.prefixed.push_back(prefixed);
    auto cell = MakeNode(kind, std::string(text), false);
    if (pendingSpan > 0) {
      cell->SetAttribute("colspan", std::to_string(pendingSpan + 1));
      pendingSpan = 0;
    }
    grid.cells.push_back(std::move(cell));
    grid.spans.push_back(0);
  }
}

// Each run of "~" cells gives the cell above it a span; a run reaching the first row is dropped.
void AttributeRowSpans(TTableGrid& grid) {
  const std::size_t rows = grid.letters.size();
  for (std::size_t column = 0; column < grid.columns; ++column) {
    std::int32_t run = 0;
    for (std::size_t r = rows; r-- > 0;) {
      std::int32_t& span = grid.spans[r * grid.columns + column];
      if (span == kJoinedAbove) {
        ++run;
        span = kAttributed;
      } else if (run > 0) {
        span = run + 1;
        run = 0;
      }
    }
  }
}

}  // namespace

void TPukiwikiTableBuilder::Build(TWikiNode*& current, const std::vector<std::string_view>& lines) {
  if (lines.empty()) return;
  const auto bars = static_cast<std::size_t>(std::count(lines.front().begin(), lines.front().end(), '|'));
  const std::size_t columns = bars - 1;

  TTableGrid grid;
  grid.columns = columns;
  grid.cells.reserve(lines.size() * columns);
  grid.spans.reserve(lines.size() * columns);
  grid.prefixed.reserve(lines.size() * columns);
  grid.letters.reserve(lines.size());
  for (std::string_view line : lines) SplitRow(line, grid);
  AttributeRowSpans(grid);

  // A section without rows writes nothing, so only those that get rows are made.
  std::unique_ptr<TWikiNode> sections[3];
  constexpr TNodeType kSectionKinds[3] = {TNodeType::TableHeader, TNodeType::TableFooter,
                                          TNodeType::TableBody};
  constexpr std::size_t kHeader = 0, kFooter = 1, kBody = 2;

  // Sized at the first format row: most tables have none, and a row of a million empty cells
  // would otherwise hold a million decorations.
  std::vector<TTableCellDecoration> formats;
  std::vector<std::string> formatStyles;  // the style of each column's format alone
  TTableCellDecoration decoration;
  std::optional<std::size_t> previousSection;
  bool empty = true;
  for (std::size_t r = 0; r < grid.letters.size(); ++r) {
    const char letter = grid.letters[r];
    std::unique_ptr<TWikiNode>* cells = grid.cells.data() + r * columns;
    const std::int32_t* spans = grid.spans.data() + r * columns;
    const char* prefixed = grid.prefixed.data() + r * columns;
    if (IsFormatRow(letter)) {
      formats.resize(columns);
      formatStyles.resize(columns);
      for (std::size_t column = 0; column < columns; ++column) {
        formats[column].SetCellText(cells[column] ? cells[column]->Text : std::string());
        formatStyles[column] = formats[column].Style();
      }
      continue;
    }
    auto tableRow = MakeNode(TNodeType::TableRow);
    bool joined = false;
    for (std::size_t column = 0; column < columns; ++column) {
      if (spans[column] == kAttributed) joined = true;
      std::unique_ptr<TWikiNode>& cell = cells[column];
      if (!cell) continue;
      if (!prefixed[column]) {
        // Only the column's format applies (the blanks around the text went as it was split).
        if (!formatStyles.empty() && !formatStyles[column].empty())
          cell->SetAttribute("style", formatStyles[column]);
      } else {
        decoration = formats.empty() ? TTableCellDecoration() : formats[column];
        decoration.SetCellTextToOverride(cell->Text);
        cell->Text = std::string(pukiwiki::Trim(decoration.Text()));
        std::string style = decoration.Style();
        if (!style.empty()) cell->SetAttribute("style", std::move(style));
      }
      if (spans[column] >= 2) cell->SetAttribute("rowspan", std::to_string(spans[column]));
      tableRow->AddChild(std::move(cell));
    }
    // A row joined to the row above stays in that row's section, so no span crosses sections.
    std::size_t section = kBody;
    if (joined) {
      if (previousSection) section = *previousSection;
    } else {
      if (letter == 'h' || letter == 'H') section = kHeader;
      if (letter == 'f' || letter == 'F') section = kFooter;
      previousSection = section;
    }
    if (!sections[section]) sections[section] = MakeNode(kSectionKinds[section]);
    sections[section]->AddChild(std::move(tableRow));
    empty = false;
  }
  if (empty) return;
  auto table = MakeNode(TNodeType::Table);
  for (std::unique_ptr<TWikiNode>& section : sections) {
    if (section) table->AddChild(std::move(section));
  }
  current = pukiwiki::FindContainer(current)->AddChild(std::move(table));
}

}  // namespace brisko
