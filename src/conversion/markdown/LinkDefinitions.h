#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiConverter.h"

// Link reference definitions and footnote definitions.
namespace brisko::markdown {

using TLinkDefinitions = std::map<std::string, TLinkDefinition>;

// Labels longer than this never match a definition, so a huge bracket costs no upper-casing.
constexpr std::size_t kMaxLabelLength = 999;

// Upper case, every run of white space as one space; the ends are kept.
std::string NormalizeLabel(std::string_view label);

// Reads one definition at the start of `text` (lines joined with CR LF and ended by CR LF);
// stores it unless its label is known and returns the number of lines used, or 0.
std::size_t ParseLinkDefinition(std::string_view text, TLinkDefinitions& definitions);

struct TFootnoteDefinition {
  std::string Label;  // lower case, escapes resolved
  std::string Caption;
  std::size_t Lines = 0;  // lines used; 0 when the line is no definition
};
// Reads a footnote definition starting at `lines[index]`.
TFootnoteDefinition ParseFootnoteDefinition(std::span<const std::string_view> lines, std::size_t index);

}  // namespace brisko::markdown
