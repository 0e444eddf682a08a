// libFuzzer target: stored history differences. Arbitrary bytes as a delta on an arbitrary base
// are refused or give a text of the length the header names, made against a base with the hash it
// names; and a delta made from two texts gives back the second one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "storage/TextDelta.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first two bytes say where the base ends; the rest is base then delta (or target).
  if (bytes.size() < 2) return 0;
  const std::size_t split = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % (bytes.size() - 1);
  const std::string_view base = bytes.substr(2, split);
  const std::string_view rest = bytes.substr(2 + split);

  // As they are, and after a header naming this base (random bytes would hardly ever hash alike).
  std::string fitted = brisko::MakeDelta(base, "", 3).substr(0, 10);
  fitted.append(rest);
  for (std::string_view delta : {rest, std::string_view(fitted)}) {
    const auto header = brisko::ReadDeltaHeader(delta);
    const auto applied = brisko::ApplyDelta(base, delta);
    if (applied) {
      if (!header || header->BaseHash != brisko::ContentHash(base) ||
          static_cast<std::int64_t>(applied->size()) != header->Size)
        std::abort();
      if (brisko::ApplyDelta(base, delta) != applied) std::abort();
    }
  }

  const std::string delta = brisko::MakeDelta(base, rest, 7);
  const auto made = brisko::ReadDeltaHeader(delta);
  if (!made || made->BaseId != 7 || made->BaseHash != brisko::ContentHash(base) ||
      made->Size != static_cast<std::int64_t>(rest.size()))
    std::abort();
  if (brisko::ApplyDelta(base, delta) != std::optional<std::string>(std::string(rest))) std::abort();
  const auto moved = brisko::WithBaseId(delta, 1234567);
  if (!moved || brisko::ReadDeltaHeader(*moved)->BaseId != 1234567 ||
      brisko::ApplyDelta(base, *moved) != std::optional<std::string>(std::string(rest)))
    std::abort();
  return 0;
}
