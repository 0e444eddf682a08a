#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "macros/Macro.h"

namespace brisko::macros {

// The macros of one folder, keyed by Id, with their categories and the reasons files were refused.
class TMacroItems {
 public:
  // Replaces the whole set by the "*.md" files directly in `folder`. A missing folder throws
  // std::runtime_error and leaves the set empty; a file that cannot be used adds a line to Error.
  void Load(const std::string& folder);

  const std::map<std::string, std::unique_ptr<TMacro>>& Items() const { return items_; }
  // The macro with that Id (case-sensitive), or null.
  const TMacro* Find(const std::string& id) const;
  // Distinct categories in the locale's order without regard to case; the first spelling stays.
  const std::vector<std::string>& Categorys() const { return categorys_; }
  // One line per refused file, each ended by CR LF; empty when everything loaded.
  const std::string& Error() const { return error_; }
  // The Ids in ascending order of their UTF-16 code units: the order of the menu items.
  std::vector<std::string> SortedIds() const;

 private:
  void AddCategory(const std::string& category);

  std::map<std::string, std::unique_ptr<TMacro>> items_;
  std::vector<std::string> categorys_;
  std::string error_;
};

// Ordinal order by UTF-16 code unit (so U+E000..U+FFFF sort after characters beyond U+FFFF).
bool Utf16Less(const std::string& a, const std::string& b);

}  // namespace brisko::macros
