#include "wiki/PageCommands.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "storage/PageStore.h"
#include "storage/WikiFile.h"
#include "util/Unicode.h"

namespace brisko {
namespace {

bool ValidIndex(const TDocumentList& pages, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < pages.size();
}

TDocument& At(const TDocumentList& pages, int index) {
  if (!ValidIndex(pages, index)) throw std::out_of_range("No page at index " + std::to_string(index) + ".");
  return pages[static_cast<std::size_t>(index)];
}

// Sort orders the list entries had before a command changed them, put back when it fails.
class TSortOrderBackup {
 public:
  void Keep(TDocument& page) { saved_.emplace_back(&page, page.SortOrder()); }
  void Restore() {
    for (auto& [page, sortOrder] : saved_) page->SetSortOrder(sortOrder);
  }

 private:
  std::vector<std::pair<TDocument*, std::int32_t>> saved_;
};

}  // namespace

void TPageCommands::CheckNewPageName(const TDocumentList& pages, const std::string& name) {
  if (name.empty()) throw EPageNameEmpty();
  if (!unicode::isValidUtf8(name)) throw EPageNameInvalid("it is not valid UTF-8 text");
  for (std::size_t i = 0; i < name.size();) {
    std::size_t length = 1;
    const char32_t c = unicode::decode(name, i, &length);
    if (c == U'\t') throw EPageNameInvalid("it contains a tab");
    if (c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029)
      throw EPageNameInvalid("it contains a line break");
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) throw EPageNameInvalid("it contains a control character");
    i += length;
  }
  if (pages.ContainsTitle(name)) throw EPageNameTaken(name);
}

int TPageCommands::InsertPage(TWikiFile& file, TDocumentList& pages, int selectedIndex,
                              std::unique_ptr<TDocument> page) {
  const std::size_t first = static_cast<std::size_t>(std::max(selectedIndex + 1, 0));
  if (first > pages.size())
    throw std::out_of_range("No page at index " + std::to_string(selectedIndex) + ".");
  TSortOrderBackup backup;
  try {
    file.Transaction([&] {
      page->Save();
      // The pushed pages get consecutive sort orders after the new one's: one statement writes them.
      std::int32_t counter = page->SortOrder();
      std::vector<std::int32_t> pushed;
      for (std::size_t i = first; i < pages.size(); ++i) {
        ++counter;
        TDocument& next = pages[i];
        if (next.SortOrder() >= counter) break;
        backup.Keep(next);
        next.SetSortOrder(counter);
        pushed.push_back(next.Id());
      }
      TPageStore(file).Renumber(pushed, page->SortOrder() + 1);
    });
  } catch (...) {
    backup.Restore();
    throw;
  }
  pages.Insert(first, std::move(page));
  return static_cast<int>(first);
}

std::int32_t TPageCommands::SortOrderAfter(const TDocumentList& pages, int currentIndex) {
  return ValidIndex(pages, currentIndex) ? At(pages, currentIndex).SortOrder() + 1 : 1;
}

void TPageCommands::ReplacePage(TWikiFile& file, TDocumentList& pages, int index, TDocument changed) {
  TDocument& page = At(pages, index);
  file.Transaction([&] { changed.Update(); });
  page = std::move(changed);
}

int TPageCommands::DeletePage(TWikiFile& file, TDocumentList& pages, int index) {
  TDocument& page = At(pages, index);
  if (page.ReadOnly() || page.DeletionProtection()) throw EPageNotDeletable(page.Title());
  const std::int32_t DeletedId = page.Id();
  file.Transaction([&] { TPageStore(file).DeleteByIdWithContent(DeletedId); });
  pages.Delete(static_cast<std::size_t>(index));
  if (pages.empty()) return -1;
  return std::min(index, static_cast<int>(pages.size()) - 1);
}

bool TPageCommands::MovePage(TWikiFile& file, TDocumentList& pages, int source, int target) {
  if (source == target || !ValidIndex(pages, source) || !ValidIndex(pages, target)) return false;
  const int MinIndex = std::min(source, target);
  const int MaxIndex = std::max(source, target);
  const std::int32_t MinSortOrder = At(pages, MinIndex).SortOrder();
  pages.Move(static_cast<std::size_t>(source), static_cast<std::size_t>(target));
  TSortOrderBackup backup;
  try {
    file.Transaction([&] {
      for (int i = 0; i <= MaxIndex - MinIndex; ++i) {
        TDocument& page = At(pages, MinIndex + i);
        backup.Keep(page);
        page.SetSortOrder(MinSortOrder + i);
        page.Update();
      }
    });
  } catch (...) {
    backup.Restore();
    pages.Move(static_cast<std::size_t>(target), static_cast<std::size_t>(source));
    throw;
  }
  return true;
}

bool TPageCommands::PutInOrder(TDocumentList& pages, const TSortOrders& orders) {
  if (orders.size() != pages.size()) return false;
  std::unordered_map<std::int32_t, std::int32_t> byId(orders.begin(), orders.end());
  if (byId.size() != orders.size()) return false;
  for (const auto& page : pages)
    if (byId.find(page->Id()) == byId.end()) return false;
  for (const auto& page : pages) page->SetSortOrder(byId[page->Id()]);
  pages.SortBySortOrder();
  return true;
}

bool TPageCommands::SetNotation(TWikiFile& file, TDocument& page, TNotation notation) {
  if (page.Notation() == notation) return false;
  TDocument changed = page;
  changed.SetNotation(notation);
  file.Transaction([&] { changed.Update(); });
  page = std::move(changed);
  return true;
}

std::optional<int> TPageCommands::RandomOtherIndex(int count, int current, std::mt19937& generator) {
  if (count < 2) return std::nullopt;
  std::uniform_int_distribution<int> pick(0, count - 1);
  int index = pick(generator);
  while (index == current) index = pick(generator);
  return index;
}

std::optional<int> TPageCommands::RandomOtherIndex(int count, int current) {
  static std::mt19937 generator{std::random_device{}()};
  return RandomOtherIndex(count, current, generator);
}

}  // namespace brisko
