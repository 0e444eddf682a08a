#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "storage/Document.h"
#include "storage/Notation.h"
#include "storage/PageStore.h"

namespace brisko {

class TWikiFile;

// A page name that a page of the wiki already has (for a rename, the page's own name too).
class EPageNameTaken : public std::runtime_error {
 public:
  explicit EPageNameTaken(const std::string& name)
      : std::runtime_error("A page named \"" + name + "\" already exists."), name_(name) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// An empty page name.
class EPageNameEmpty : public std::runtime_error {
 public:
  EPageNameEmpty() : std::runtime_error("The page name is empty.") {}
};

// A page name that is not one line of text: a tab, a line break or another control character, or
// bytes that are not UTF-8. Such a name would break every list that shows one name per line.
class EPageNameInvalid : public std::runtime_error {
 public:
  explicit EPageNameInvalid(const std::string& reason)
      : std::runtime_error("The page name cannot be used: " + reason + ".") {}
};

// Deleting a read-only or deletion-protected page.
class EPageNotDeletable : public std::runtime_error {
 public:
  explicit EPageNotDeletable(const std::string& title)
      : std::runtime_error("The page \"" + title +
                           "\" is read-only or protected from deletion and cannot be deleted.") {}
};

// The database side of the page commands, on a wiki file and the page list shown for it
// (ascending sort order). Each command writes in one transaction; when it fails, the file and
// the list are left as they were and the error continues.
class TPageCommands {
 public:
  // Raises EPageNameEmpty or EPageNameTaken unless `name` is a free page name of `pages`.
  static void CheckNewPageName(const TDocumentList& pages, const std::string& name);

  // Saves the unsaved `page` (its sort order set) and places it after the entry `selectedIndex`
  // (-1: before all), pushing the following pages' sort orders up only as far as needed.
  // Returns the new page's index in `pages`.
  static int InsertPage(TWikiFile& file, TDocumentList& pages, int selectedIndex,
                        std::unique_ptr<TDocument> page);

  // The sort order of a page inserted after `currentIndex`: its sort order + 1, or 1 for none.
  static std::int32_t SortOrderAfter(const TDocumentList& pages, int currentIndex);

  // Writes `changed`, an edited copy of the page at `index`, in one transaction and puts it
  // in the list; the list keeps the old record when the write fails.
  static void ReplacePage(TWikiFile& file, TDocumentList& pages, int index, TDocument changed);
  // Deletes the page at `index` unless it is read-only or protected (EPageNotDeletable). Returns
  // the index of the page to show next: the same index, the last page, or -1 for an empty list.
  static int DeletePage(TWikiFile& file, TDocumentList& pages, int index);
  // Moves the page at `source` to `target`, giving the pages between consecutive sort orders
  // from the lower end's old one. False when nothing moves (same index or out of range).
  static bool MovePage(TWikiFile& file, TDocumentList& pages, int source, int target);
  // Gives the pages of the list the sort orders `orders` (id, sort order) that a sort stored and
  // puts the list in that order, so that it need not be read again. False, with the list as it was,
  // when `orders` are not those of the list's pages.
  static bool PutInOrder(TDocumentList& pages, const TSortOrders& orders);
  // Stores a different notation for the page; false when it already has it.
  static bool SetNotation(TWikiFile& file, TDocument& page, TNotation notation);

  // A random index of `count` other than `current`; none with fewer than two pages.
  static std::optional<int> RandomOtherIndex(int count, int current, std::mt19937& generator);
  static std::optional<int> RandomOtherIndex(int count, int current);
};

}  // namespace brisko
