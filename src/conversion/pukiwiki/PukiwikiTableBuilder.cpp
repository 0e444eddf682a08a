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

// The cells of all rows, row after row, in one grid: a table of many short rows would otherwise
// allocate twice per row.
struct TRowCells {
  std::vector<std::unique_ptr<TWikiNode>> cells;  // null where the position made no cell
  std::vector<std::int32_t> spans;
  std::vector<char> letters;  // each row's last character
};

void SplitRow(std::string_view line, std::size_t columns, TRowCells& rows) {
  const std::size_t first = rows.cells.size();
  rows.cells.resize(first + columns);
  rows.spans.resize(first + columns, 0);
  rows.letters.push_back(line.back());
  std::size_t position = 1;
  int pendingSpan = 0;
  for (std::size_t column = 0; column < columns; ++column) {
    std::size_t bar = line.find('|', position);
    std::string_view text = line.substr(position, bar - position);
    position = bar + 1;
    if (text == ">") {
      ++pendingSpan;
      continue;
    }
    if (text == "~") {
      rows.spans[first + column] = kJoinedAbove;
      continue;
    }
    TNodeType kind = TNodeType::TableDataCell;
    if (!text.empty() && text.front() == '~') {
      kind = TNodeType::TableHeaderCell;
      text.remove_prefix(1);
    }
    auto cell = MakeNode(kind, std::string(text), false);
    if (pendingSpan > 0) {
      cell->SetAttribute("colspan", std::to_string(pendingSpan + 1));
      pendingSpan = 0;
    }
    rows.cells[first + column] = std::move(cell);
  }
}

// Each run of "~" cells gives the cell above it a span; a run reaching the first row is dropped.
void AttributeRowSpans(TRowCells& rows, std::size_t columns) {
  for (std::size_t column = 0; column < columns; ++column) {
    std::int32_t run = 0;
    for (std::size_t r = rows.letters.size(); r-- > 0;) {
      std::int32_t& span = rows.spans[r * columns + column];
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

bool IsFormatRow(char letter) { return letter == 'c' || letter == 'C'; }

}  // namespace

void TPukiwikiTableBuilder::Build(TWikiNode*& current, const std::vector<std::string_view>& lines) {
  if (lines.empty()) return;
  const auto bars = static_cast<std::size_t>(std::count(lines.front().begin(), lines.front().end(), '|'));
  const std::size_t columns = bars - 1;

  TRowCells rows;
  rows.cells.reserve(lines.size() * columns);
  rows.spans.reserve(lines.size() * columns);
  rows.letters.reserve(lines.size());
  for (std::string_view line : lines) SplitRow(line, columns, rows);
  AttributeRowSpans(rows, columns);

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
  for (std::size_t r = 0; r < rows.letters.size(); ++r) {
    const char letter = rows.letters[r];
    std::unique_ptr<TWikiNode>* rowCells = rows.cells.data() + r * columns;
    const std::int32_t* spans = rows.spans.data() + r * columns;
    if (IsFormatRow(letter)) {
      formats.resize(columns);
      formatStyles.resize(columns);
      for (std::size_t column = 0; column < columns; ++column) {
        formats[column].SetCellText(rowCells[column] ? rowCells[column]->Text : std::string());
        formatStyles[column] = formats[column].Style();
      }
      continue;
    }
    auto tableRow = MakeNode(TNodeType::TableRow);
    bool joined = false;
    for (std::size_t column = 0; column < columns; ++column) {
      if (spans[column] == kAttributed) joined = true;
      std::unique_ptr<TWikiNode>& cell = rowCells[column];
      if (!cell) continue;
      if (!TTableCellDecoration::MayHavePrefix(cell->Text)) {
        // Only the column's format applies, and only the blanks around the text go.
        const std::string_view text = pukiwiki::Trim(cell->Text);
        const auto begin = static_cast<std::size_t>(text.data() - cell->Text.data());
        cell->Text.erase(begin + text.size());
        cell->Text.erase(0, begin);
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
