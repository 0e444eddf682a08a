#include "storage/DocumentList.h"

#include "storage/Document.h"

#include <algorithm>

namespace brisko {

TDocumentList::TDocumentList() = default;
TDocumentList::~TDocumentList() = default;
TDocumentList::TDocumentList(TDocumentList&&) noexcept = default;
TDocumentList& TDocumentList::operator=(TDocumentList&&) noexcept = default;

void TDocumentList::Add(std::unique_ptr<TDocument> page) { items_.push_back(std::move(page)); }

void TDocumentList::Insert(std::size_t index, std::unique_ptr<TDocument> page) {
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(page));
}

std::unique_ptr<TDocument> TDocumentList::Extract(std::size_t index) {
  auto page = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  return page;
}

void TDocumentList::Delete(std::size_t index) { Extract(index); }

void TDocumentList::Move(std::size_t from, std::size_t to) {
  if (from == to) return;
  Insert(to, Extract(from));
}

void TDocumentList::Clear() { items_.clear(); }

void TDocumentList::SortBySortOrder() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->SortOrder() < b->SortOrder(); });
}

bool TDocumentList::ContainsTitle(const std::string& title) const { return FindByTitle(title) != nullptr; }

TDocument* TDocumentList::FindByTitle(const std::string& title) const {
  int index = IndexOfTitle(title);
  return index < 0 ? nullptr : items_[static_cast<std::size_t>(index)].get();
}

int TDocumentList::IndexOfId(std::int32_t id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Id() == id) return static_cast<int>(i);
  return -1;
}

int TDocumentList::IndexOfTitle(const std::string& title) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Title() == title) return static_cast<int>(i);
  return -1;
}

}  // namespace brisko
