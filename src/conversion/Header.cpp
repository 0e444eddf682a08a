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
  std::string id = BaseId(item.Caption);
  for (int counter = 1; ids_.count(id) != 0; ++counter) id += "-" + std::to_string(counter);
  item.Id = id;
  ids_.insert(std::move(id));
  items_.push_back(std::move(item));
  return items_.back();
}

void THeader::Clear() {
  items_.clear();
  ids_.clear();
}

}  // namespace brisko
