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

}  // namespace brisko::markdown
