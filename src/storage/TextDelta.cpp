#include "storage/TextDelta.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace brisko {
namespace {

constexpr unsigned char kFormat = 1;
constexpr unsigned char kCopy = 0;
constexpr unsigned char kAdd = 1;
// Lines shorter than this match too often by chance to be worth a lookup.
constexpr std::size_t kMinAnchor = 8;
// Below this, matching lines costs more than the bytes it saves.
constexpr std::size_t kMinMatched = 64;

std::uint64_t Load64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
  h = (h ^ word) * 0xff51afd7ed558ccdULL;
  return h ^ (h >> 32);
}

void PutNumber(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

bool GetNumber(std::string_view in, std::size_t& at, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in[at++]);
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

class TDeltaWriter {
 public:
  explicit TDeltaWriter(std::string& out) : out_(out) {}
  void Copy(std::size_t offset, std::size_t length) {
    if (length == 0) return;
    out_.push_back(static_cast<char>(kCopy));
    PutNumber(out_, offset);
    PutNumber(out_, length);
  }
  void Add(std::string_view bytes) {
    if (bytes.empty()) return;
    out_.push_back(static_cast<char>(kAdd));
    PutNumber(out_, bytes.size());
    out_.append(bytes);
  }

 private:
  std::string& out_;
};

std::size_t CommonLength(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Whole words first: a large page mostly matches for long stretches.
  while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The changed middle of the texts: lines of `target` found in `base` become copies.
void WriteMiddle(TDeltaWriter& writer, std::string_view base, std::size_t baseOffset,
                 std::string_view target) {
  if (base.size() < kMinMatched || target.size() < kMinMatched) {
    writer.Add(target);
    return;
  }
  std::unordered_map<std::string_view, std::size_t> lines;
  for (std::size_t i = 0; i < base.size();) {
    const std::size_t newline = base.find('\n', i);
    const std::size_t end = newline == std::string_view::npos ? base.size() : newline + 1;
    if (end - i >= kMinAnchor) lines.emplace(base.substr(i, end - i), i);
    i = end;
  }
  std::size_t added = 0;
  for (std::size_t i = 0; i < target.size();) {
    const std::size_t newline = target.find('\n', i);
    const std::size_t end = newline == std::string_view::npos ? target.size() : newline + 1;
    if (end - i >= kMinAnchor) {
      if (auto found = lines.find(target.substr(i, end - i)); found != lines.end()) {
        const std::size_t length = CommonLength(base.substr(found->second), target.substr(i));
        writer.Add(target.substr(added, i - added));
        writer.Copy(baseOffset + found->second, length);
        i += length;
        added = i;
        continue;
      }
    }
    i = end;
  }
  writer.Add(target.substr(added));
}

}  // namespace

std::uint64_t ContentHash(std::string_view text) {
  // Four lanes side by side, so the multiplications of neighbouring words overlap.
  std::uint64_t lanes[4] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL,
                            0x27d4eb2f165667c5ULL};
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 32; p += 32, left -= 32)
    for (int lane = 0; lane < 4; ++lane) lanes[lane] = Mix(lanes[lane], Load64(p + 8 * lane));
  std::uint64_t h = Mix(text.size(), lanes[0]);
  for (int lane = 1; lane < 4; ++lane) h = Mix(h, lanes[lane]);
  for (; left >= 8; p += 8, left -= 8) h = Mix(h, Load64(p));
  if (left > 0) {
    char tail[8] = {};
    std::memcpy(tail, p, left);
    h = Mix(h, Load64(tail) ^ (static_cast<std::uint64_t>(left) << 56));
  }
  return Mix(h, 0x94d049bb133111ebULL);
}

std::string MakeDelta(std::string_view base, std::string_view target, std::int64_t baseId,
                      std::optional<std::uint64_t> baseHash) {
  std::string out;
  out.push_back(static_cast<char>(kFormat));
  PutNumber(out, static_cast<std::uint64_t>(baseId));
  const std::uint64_t hash = baseHash ? *baseHash : ContentHash(base);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((hash >> (8 * i)) & 0xff));
  PutNumber(out, target.size());

  TDeltaWriter writer(out);
  const std::size_t prefix = CommonLength(base, target);
  // The common end, not reaching into the common start.
  const std::size_t most = std::min(base.size(), target.size()) - prefix;
  std::size_t suffix = 0;
  while (suffix + 8 <= most && std::memcmp(base.data() + base.size() - suffix - 8,
                                           target.data() + target.size() - suffix - 8, 8) == 0)
    suffix += 8;
  while (suffix < most && base[base.size() - 1 - suffix] == target[target.size() - 1 - suffix]) ++suffix;
  writer.Copy(0, prefix);
  WriteMiddle(writer, base.substr(prefix, base.size() - prefix - suffix), prefix,
              target.substr(prefix, target.size() - prefix - suffix));
  writer.Copy(base.size() - suffix, suffix);
  return out;
}

std::optional<TDeltaHeader> ReadDeltaHeader(std::string_view delta) {
  std::size_t at = 0;
  if (delta.empty() || static_cast<unsigned char>(delta[at++]) != kFormat) return std::nullopt;
  std::uint64_t baseId = 0, size = 0;
  if (!GetNumber(delta, at, baseId) || delta.size() - at < 8) return std::nullopt;
  TDeltaHeader header;
  header.BaseId = static_cast<std::int64_t>(baseId);
  for (int i = 0; i < 8; ++i)
    header.BaseHash |= static_cast<std::uint64_t>(static_cast<unsigned char>(delta[at++])) << (8 * i);
  // No text is longer than the largest signed length; a larger one is damage.
  if (!GetNumber(delta, at, size) || size > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  header.Size = static_cast<std::int64_t>(size);
  return header;
}

std::optional<std::string> WithBaseId(std::string_view delta, std::int64_t baseId) {
  if (!ReadDeltaHeader(delta)) return std::nullopt;
  std::size_t at = 1;
  std::uint64_t skipped = 0;
  GetNumber(delta, at, skipped);
  std::string out(1, static_cast<char>(kFormat));
  PutNumber(out, static_cast<std::uint64_t>(baseId));
  out.append(delta.substr(at));
  return out;
}

std::optional<std::string> ApplyDelta(std::string_view base, std::string_view delta) {
  const auto header = ReadDeltaHeader(delta);
  if (!header || header->BaseHash != ContentHash(base)) return std::nullopt;
  // The operations follow the header, whose length the numbers in it decide.
  std::size_t at = 1;
  std::uint64_t skipped = 0;
  GetNumber(delta, at, skipped);
  at += 8;
  GetNumber(delta, at, skipped);

  std::string text;
  // A damaged length must not claim memory: beyond what the pieces hold, the text grows as it goes.
  text.reserve(static_cast<std::size_t>(
      std::min<std::int64_t>(header->Size, static_cast<std::int64_t>(base.size() + delta.size()))));
  while (at < delta.size()) {
    const auto op = static_cast<unsigned char>(delta[at++]);
    std::uint64_t first = 0, second = 0;
    if (op == kCopy) {
      if (!GetNumber(delta, at, first) || !GetNumber(delta, at, second)) return std::nullopt;
      if (first > base.size() || second > base.size() - first) return std::nullopt;
      text.append(base.substr(first, second));
    } else if (op == kAdd) {
      if (!GetNumber(delta, at, first) || first > delta.size() - at) return std::nullopt;
      text.append(delta.substr(at, first));
      at += first;
    } else {
      return std::nullopt;
    }
    if (text.size() > static_cast<std::uint64_t>(header->Size)) return std::nullopt;
  }
  if (text.size() != static_cast<std::uint64_t>(header->Size)) return std::nullopt;
  return text;
}

}  // namespace brisko
