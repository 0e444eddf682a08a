// libFuzzer target: any plain-text page converts without crashing, and twice to the same HTML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversion/TextConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static brisko::TTextConverter converter;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string first = converter.WikiToHtml(text);
  if (converter.WikiToHtml(text) != first) std::abort();
  return 0;
}
