// libFuzzer target: any macro file text parses without crashing, and parsing is repeatable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "macros/Macro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brisko::macros::TMacro first;
  first.ParseText(text);
  brisko::macros::TMacro second;
  second.ParseText(text);
  if (first.Id != second.Id || first.Code != second.Code || first.Shortcut != second.Shortcut) std::abort();
  return 0;
}
