#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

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

using TEntityMap = std::unordered_map<std::string, std::string>;
// Adds every reference of the table to `map` (keyed by the complete reference).
void AddHtmlEntities(TEntityMap& map);

}  // namespace brisko
