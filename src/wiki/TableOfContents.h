#pragma once

#include <string>
#include <vector>

#include "conversion/Header.h"
#include "storage/Notation.h"

namespace brisko {

// The lines of the table of contents: each heading's caption indented by three blanks per
// level below the notation's top level (2 for the PukiWiki style, else 1).
std::vector<std::string> TocLines(const std::vector<THeaderItem>& headings, TNotation notation);

// The heading to select for a 1-based caret line: the last one starting above the caret's
// line, else the first. -1 when there are no headings.
int TocIndexForCaret(const std::vector<THeaderItem>& headings, int caretLine);

}  // namespace brisko
