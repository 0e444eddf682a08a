#include "conversion/Footnote.h"

#include <stdexcept>

#include "util/Unicode.h"

namespace brisko {

namespace {

// Ids are nearly always ASCII, which lower-cases without the full case mapping.
std::string LowerId(const std::string& id) {
  for (char c : id) {
    if (static_cast<unsigned char>(c) >= 0x80) return unicode::toLower(id);
  }
  std::string key = id;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

void TFootnote::Add(const std::string& id, const std::string& caption) {
  std::string key = LowerId(id);
  if (items_.count(key) != 0) return;
  auto item = std::make_unique<TFootnoteItem>();
  item->Id = key;
  item->Caption = caption;
  items_.emplace(std::move(key), std::move(item));
}

TFootnoteItem* TFootnote::FindByIdAndMarkUse(const std::string& id) {
  auto it = items_.find(LowerId(id));
  if (it == items_.end()) return nullptr;
  MarkUse(*it->second);
  return it->second.get();
}

TFootnoteItem& TFootnote::AddNumbered(std::string caption) {
  TFootnoteItem& item = numbered_.emplace_back();
  item.Id = std::to_string(UseIndex() + 1);
  item.Caption = std::move(caption);
  MarkUse(item);
  return item;
}

void TFootnote::MarkUse(TFootnoteItem& item) {
  if (item.Index == 0) {
    used_.push_back(&item);
    item.Index = UseIndex();
  }
  ++item.Count;
}

const TFootnoteItem& TFootnote::Item(std::int32_t position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= used_.size()) {
    throw std::out_of_range("Footnote index out of range: " + std::to_string(position));
  }
  return *used_[static_cast<std::size_t>(position)];
}

}  // namespace brisko
