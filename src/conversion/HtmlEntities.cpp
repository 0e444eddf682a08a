/*
 * Resolves HTML character references against a constant table compiled in from an include. A
 * caller's extras are scanned in order before the table is searched by halving, so an extra
 * overrides a table entry of the same name.
 */
#include "conversion/HtmlEntities.h"

#include <algorithm>
#include <iterator>

namespace brisko {

namespace {

constexpr THtmlEntity kEntities[] = {
#include "conversion/generated/HtmlEntityTable.inc"
};

}  // namespace

const THtmlEntity* HtmlEntityTable() { return kEntities; }

std::size_t HtmlEntityCount() { return std::size(kEntities); }

const THtmlEntity* FindHtmlEntity(std::string_view reference) {
  auto it =
      std::lower_bound(std::begin(kEntities), std::end(kEntities), reference,
                       [](const THtmlEntity& entity, std::string_view name) { return entity.Name < name; });
  // Halving relies on the table's byte order. The lower bound may be a later name or the end, so
  // both are checked.
  return it != std::end(kEntities) && it->Name == reference ? it : nullptr;
}

std::optional<std::string_view> LookupHtmlEntity(std::string_view reference,
                                                 std::span<const THtmlEntity> extras) {
  for (const THtmlEntity& entity : extras) {
    if (entity.Name == reference) return entity.Value;
  }
  const THtmlEntity* entity = FindHtmlEntity(reference);
  if (!entity) return std::nullopt;
  return entity->Value;
}

std::size_t LongestHtmlEntity(std::span<const THtmlEntity> extras) {
  // Computed once, on the first call; dereferencing the maximum needs a non-empty table.
  static const std::size_t kLongest =
      std::max_element(std::begin(kEntities), std::end(kEntities), [](auto& a, auto& b) {
        return a.Name.size() < b.Name.size();
      })->Name.size();
  std::size_t longest = kLongest;
  for (const THtmlEntity& entity : extras) longest = std::max(longest, entity.Name.size());
  return longest;
}

}  // namespace brisko
