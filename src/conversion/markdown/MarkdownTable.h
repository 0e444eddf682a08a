#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Pipe tables: cell splitting and the delimiter row.
namespace brisko::markdown {

using TTableAligns = std::vector<std::string>;
using TTableCells = std::vector<std::string>;

// "^ {0,3}.+\|.+": a "|" with at least one character before and after it.
bool IsTableHeaderLine(std::string_view line);
// "^ {0,3}\|?(\s*:?-+:?\s*\|)+" at the start of the line.
bool IsDelimiterRow(std::string_view line);
// Unescaped "|" after trimming the outer pipes, plus one.
std::size_t CountCells(std::string_view line);
// At most `columns` cells, each without the white space around it and with "\|" as "|".
TTableCells SplitCells(std::string_view line, std::size_t columns);
// "center", "right" or "" per column, read from the delimiter row.
TTableAligns ReadAligns(std::string_view delimiterRow, std::size_t columns);

// A table held as one string, with no node per row or cell: a byte per column ('c', 'r' or
// '-' for none), NUL, then every cell of the header row and the body rows in order, each
// followed by NUL (a page holds no NUL by then).
namespace packed_table {
// Starts `out` with the columns' alignments.
void Start(std::string& out, const TTableAligns& aligns);
// Appends the `columns` cells of `line`, as SplitCells reads them, empty ones added.
void AppendRow(std::string& out, std::string_view line, std::size_t columns);
}  // namespace packed_table

}  // namespace brisko::markdown
