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
  auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), reference,
                             [](const THtmlEntity& entity, std::string_view name) { return entity.Name < name; });
  return it != std::end(kEntities) && it->Name == reference ? it : nullptr;
}

void AddHtmlEntities(TEntityMap& map) {
  map.reserve(map.size() + std::size(kEntities));
  for (const THtmlEntity& entity : kEntities) map.emplace(entity.Name, entity.Value);
}

}  // namespace brisko
