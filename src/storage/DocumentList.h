#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brisko {

class TDocument;

// An owning list of pages.
class TDocumentList {
 public:
  TDocumentList();
  ~TDocumentList();
  TDocumentList(TDocumentList&&) noexcept;
  TDocumentList& operator=(TDocumentList&&) noexcept;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  TDocument& operator[](std::size_t index) const { return *items_[index]; }
  TDocument& back() const { return *items_.back(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void Add(std::unique_ptr<TDocument> page);
  void Insert(std::size_t index, std::unique_ptr<TDocument> page);
  std::unique_ptr<TDocument> Extract(std::size_t index);
  void Delete(std::size_t index);
  // Moves the page at `from` to `to`, shifting the pages between.
  void Move(std::size_t from, std::size_t to);
  void Clear();
  // Ascending sort order; pages of equal sort order keep their places relative to each other.
  void SortBySortOrder();

  // Whether a page has exactly this title (letter case counts).
  bool ContainsTitle(const std::string& title) const;
  // The first page with exactly this title, or nullptr.
  TDocument* FindByTitle(const std::string& title) const;
  // Index of the page with this id, or -1.
  int IndexOfId(std::int32_t id) const;
  int IndexOfTitle(const std::string& title) const;

 private:
  std::vector<std::unique_ptr<TDocument>> items_;
};

}  // namespace brisko
