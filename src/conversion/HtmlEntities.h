#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace brisko {

struct THtmlEntity {
  std::string_view Name;   // complete reference, e.g. "&amp;"
  std::string_view Value;  // its one or two characters in UTF-8
};

// The 2,125 named character references that end in ";", sorted by name (byte order).
const THtmlEntity* HtmlEntityTable();
std::size_t HtmlEntityCount();

// The entry of a complete reference such as "&NotEqualTilde;" (case-sensitive), or null.
const THtmlEntity* FindHtmlEntity(std::string_view reference);

// The characters of a complete reference: a notation's own references in `extras` first,
// then the table. Nothing when neither holds it.
std::optional<std::string_view> LookupHtmlEntity(std::string_view reference,
                                                 std::span<const THtmlEntity> extras = {});
// Length of the longest complete reference of the table and of `extras`.
std::size_t LongestHtmlEntity(std::span<const THtmlEntity> extras = {});

}  // namespace brisko
