// libFuzzer target: any macro shortcut file text parses without crashing, parsing is repeatable,
// a name is found in any letter case, and a normalized shortcut stays as it is when normalized again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "macros/MacroShortcuts.h"

namespace {

std::string Swapped(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brisko::macros::TMacroShortcuts first;
  first.ParseText(text);
  brisko::macros::TMacroShortcuts second;
  second.ParseText(text);

  // Every "name=" of the text is asked for, as written and with its letter case swapped.
  std::size_t start = 0;
  for (int line = 0; start <= text.size() && line < 64; ++line) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view row = text.substr(start, end - start);
    if (const std::size_t eq = row.find('='); eq != std::string_view::npos) {
      const std::string name(row.substr(0, eq));
      const std::string value = first.Value(name);
      if (second.Value(name) != value || first.Value(Swapped(name)) != value) std::abort();
      const std::string shortcut = brisko::macros::NormalizeShortcut(value);
      if (brisko::macros::NormalizeShortcut(shortcut) != shortcut) std::abort();
      brisko::macros::TMacro macro;
      macro.Id = name;
      first.ShortcutOf(macro);
    }
    start = end + 1;
  }
  const std::string shortcut = brisko::macros::NormalizeShortcut(text);
  if (brisko::macros::NormalizeShortcut(shortcut) != shortcut) std::abort();
  return 0;
}
