#include "conversion/Header.h"

namespace brisko {

std::string THeader::BaseId(const std::string& caption) {
  std::string id;
  id.reserve(caption.size());
  for (char ch : caption) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      id += '-';
    } else if (c >= 0x7F || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z')) {
      id += ch;
    }
  }
  return id;
}

const THeaderItem& THeader::Add(THeaderItem item) {
  std::string base = BaseId(item.Caption);
  auto [chain, fresh] = chainEnds_.try_emplace(base);
  if (fresh) chain->second.Id = base;
  std::string& id = chain->second.Id;
  int& counter = chain->second.Counter;
  while (ids_.count(id) != 0) id += "-" + std::to_string(counter++);
  item.Id = id;
  ids_.insert(id);
  items_.push_back(std::move(item));
  return items_.back();
}

void THeader::Clear() {
  items_.clear();
  ids_.clear();
  chainEnds_.clear();
}

}  // namespace brisko
