#pragma once

#include <string>
#include <string_view>

namespace brisko {

// The formatting prefixes of a table cell (CENTER:, BGCOLOR(#ccc):, SIZE(12):, ...) and the
// CSS style they give. Copying a decoration copies all of its fields.
class TTableCellDecoration {
 public:
  // Reads the prefixes of a format row's cell, starting from no formatting.
  void SetCellText(std::string_view cellText);
  // Reads the prefixes of a data cell over the formatting already present (the column format).
  void SetCellTextToOverride(std::string_view cellText);

  // Whether the text can begin with a prefix: each one starts with one of these letters.
  static bool MayHavePrefix(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return c == 'L' || c == 'C' || c == 'R' || c == 'B' || c == 'S';
  }

  // The CSS declarations, e.g. "background-color:#ccc; text-align:center;".
  std::string Style() const;

  const std::string& Align() const { return FAlign; }
  const std::string& BackgroundColor() const { return FBackgroundColor; }
  const std::string& CellText() const { return FCellText; }
  const std::string& Color() const { return FColor; }
  const std::string& FontSize() const { return FFontSize; }
  const std::string& FontWeight() const { return FFontWeight; }
  // The cell text without its prefixes.
  const std::string& Text() const { return FText; }

 private:
  void ReadPrefixes(std::string_view cellText);

  std::string FAlign;
  std::string FBackgroundColor;
  std::string FCellText;
  std::string FColor;
  std::string FFontSize;
  std::string FFontWeight;
  std::string FText;
};

}  // namespace brisko
