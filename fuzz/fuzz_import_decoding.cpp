// libFuzzer target: any bytes to import decode without crashing to valid UTF-8, the same way
// twice; a byte-order mark decides the encoding, and bytes with a NUL and no mark are not text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "util/TextFile.h"
#include "util/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const brisko::TImportedText first = brisko::DecodeImportedText(bytes);
  const brisko::TImportedText again = brisko::DecodeImportedText(bytes);
  if (first.Problem != again.Problem || first.Text != again.Text || first.Encoding != again.Encoding)
    std::abort();
  if (first.Problem == brisko::TTextProblem::NotText) {
    if (first.ByteOrderMark || bytes.find('\0') == std::string_view::npos) std::abort();
    return 0;
  }
  if (first.Problem != brisko::TTextProblem::None || first.Encoding.empty()) std::abort();
  if (!brisko::unicode::isValidUtf8(first.Text)) std::abort();
  // Valid UTF-8 without a mark or NUL is kept byte for byte.
  if (!first.ByteOrderMark && brisko::unicode::isValidUtf8(bytes) && first.Text != bytes) std::abort();
  return 0;
}
