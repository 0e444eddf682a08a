// libFuzzer target: any page text converts without crashing, and twice to the same HTML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "conversion/markdown/MarkdownConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string page(reinterpret_cast<const char*>(data), size);
  brisko::TMarkdownConverter converter;
  const brisko::TPageList pages{{"a", "wikipage://a"}, {"Home", "wikipage://Home"}};
  converter.SetPageList(&pages);
  converter.SetGiveIdToHeader(true);
  std::string first = converter.WikiToHtml(page);
  if (converter.WikiToHtml(page) != first) std::abort();
  converter.SetHeader(page);
  return 0;
}
