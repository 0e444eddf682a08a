// libFuzzer target for "wikipage://" links: decoding any text gives a title or a clear error,
// and a title read back from its encoding is exactly that title.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "util/Unicode.h"
#include "wiki/PageLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    const std::string title = brisko::TPageLink::Decode(input);
    if (brisko::TPageLink::Decode(brisko::TPageLink::Encode(title)) != title) std::abort();
  } catch (const std::runtime_error&) {
  }
  if (brisko::unicode::isValidUtf8(input)) {
    const std::string link = brisko::TPageLink::Encode(input);
    if (!brisko::TPageLink::IsPageLink(link) || brisko::TPageLink::Decode(link) != input) std::abort();
  }
  return 0;
}
