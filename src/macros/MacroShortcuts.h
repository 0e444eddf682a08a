#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "macros/Macro.h"

namespace brisko::macros {

// "ShortCut.txt": name=value lines giving macro Ids other shortcuts.
class TMacroShortcuts {
 public:
  // Reads the file, its encoding told by its byte-order mark, else the locale's; throws when unreadable.
  void LoadFromFile(const std::string& path);
  void ParseText(std::string_view text);
  // The value given for `id` (names matched without regard to case; the first line wins), or empty.
  std::string Value(std::string_view id) const;
  // The shortcut text a macro's menu items get: the file's value, or the macro's own when that is empty.
  std::string ShortcutOf(const TMacro& macro) const;

 private:
  std::vector<std::pair<std::string, std::string>> lines_;
};

// A shortcut text in the portable form "Ctrl+Shift+Alt+Key" ("Ctrl+/" included), with the
// modifiers in any order and any letter case; empty when the text names no key combination.
std::string NormalizeShortcut(std::string_view text);

}  // namespace brisko::macros
