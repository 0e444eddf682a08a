#pragma once

#include <string_view>
#include <vector>

#include "conversion/WikiNode.h"

namespace brisko {

// Turns consecutive "|cell|cell|" rows (all with the same number of bars) into a Table with
// header, footer and body sections, column and row spans and cell decorations.
class TPukiwikiTableBuilder {
 public:
  // Appends the table to the container of `current`, which then becomes the table. A table of
  // format rows only is dropped and `current` stays as it was.
  static void Build(TWikiNode*& current, const std::vector<std::string_view>& rows);
};

}  // namespace brisko
