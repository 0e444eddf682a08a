#include "conversion/Footnote.h"

#include <stdexcept>

#include "util/Unicode.h"

namespace brisko {

void TFootnote::Add(const std::string& id, const std::string& caption) {
  std::string key = unicode::toLower(id);
  if (items_.count(key) != 0) return;
  auto item = std::make_unique<TFootnoteItem>();
  item->Id = key;
  item->Caption = caption;
  items_.emplace(std::move(key), std::move(item));
}

TFootnoteItem* TFootnote::FindByIdAndMarkUse(const std::string& id) {
  auto it = items_.find(unicode::toLower(id));
  if (it == items_.end()) return nullptr;
  TFootnoteItem* item = it->second.get();
  if (item->Index == 0) {
    used_.push_back(item);
    item->Index = UseIndex();
  }
  ++item->Count;
  return item;
}

const TFootnoteItem& TFootnote::Item(std::int32_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= used_.size()) {
    throw std::out_of_range("Footnote index out of range: " + std::to_string(position));
  }
  return *used_[static_cast<std::size_t>(position)];
}

}  // namespace brisko
