#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brisko {

// A text written as the pieces it shares with another text (its base) and the bytes it adds, so
// that a kept version of a large page costs about as much as the lines that changed.
//
// Layout, all numbers LEB128: a format byte (1), the base's version id, the base's ContentHash as
// eight bytes (little end first), the text's length, then operations until the end: 0 offset length
// copies from the base, 1 length bytes adds bytes.
struct TDeltaHeader {
  std::int64_t BaseId = 0;
  std::uint64_t BaseHash = 0;
  std::int64_t Size = 0;
};

// A fingerprint of a text that stays the same across builds and machines, since it is stored.
std::uint64_t ContentHash(std::string_view text);

// `target` as a delta against `base`, which is the version `baseId`; `baseHash`, when known, spares
// hashing the base again.
std::string MakeDelta(std::string_view base, std::string_view target, std::int64_t baseId,
                      std::optional<std::uint64_t> baseHash = std::nullopt);

// The same delta said to rest on the version `baseId`, which holds the same text.
std::optional<std::string> WithBaseId(std::string_view delta, std::int64_t baseId);

std::optional<TDeltaHeader> ReadDeltaHeader(std::string_view delta);

// The text of `delta` applied to `base`; nothing when `base` is not the text it was made against or
// the delta is damaged, so that a wrong text is never handed out as a version.
std::optional<std::string> ApplyDelta(std::string_view base, std::string_view delta);

}  // namespace brisko
