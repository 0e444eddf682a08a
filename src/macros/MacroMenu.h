#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "macros/MacroItems.h"
#include "macros/MacroShortcuts.h"
#include "storage/Notation.h"

namespace brisko::macros {

// One entry of a macro menu: a category submenu (Tag 0, with children) or a macro (Tag >= 1).
struct TMacroMenuEntry {
  std::string Caption;
  int Tag = 0;
  std::vector<TMacroMenuEntry> Children;
};

// What both macro menus of the editor show, without any widget: category submenus in the
// categories' order first, then the macros without a category; inside each level the macros
// ordered by Id. A macro entry's tag indexes Macro(); tag 0 means no macro.
class TMacroMenu {
 public:
  // Captions in the language `languageId` where the macro files give them, else the plain ones.
  void Build(const TMacroItems& items, std::string_view languageId = {});

  const std::vector<TMacroMenuEntry>& Entries() const { return entries_; }
  // The macro of a tag, or null for tag 0 or an unknown tag.
  const TMacro* Macro(int tag) const;
  int MacroCount() const { return static_cast<int>(tags_.size()) - 1; }

 private:
  std::vector<const TMacro*> tags_{nullptr};
  std::vector<TMacroMenuEntry> entries_;
};

// A macro item is enabled when the macro supports the page's notation and the page may be
// changed: a macro on a read-only page would change text that cannot be saved.
bool MacroEnabled(const TMacro& macro, TNotation notation, bool readOnly);

}  // namespace brisko::macros
