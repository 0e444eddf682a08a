#include "conversion/Header.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <functional>
#include <system_error>

namespace brisko {

std::string THeader::BaseId(const std::string& caption) {
  std::string id;
  id.reserve(caption.size());
  for (char ch : caption) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      id += '-';
    } else if (c >= 0x7F || c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
               (c >= 'a' && c <= 'z')) {
      id += ch;
    }
  }
  return id;
}

template <class KeyAt>
std::int64_t THeader::TKeyIndex::Find(std::string_view key, std::uint32_t hash, const KeyAt& keyAt) const {
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return -1;
    if (static_cast<std::uint32_t>(slot >> 32) != hash) continue;
    const auto position = static_cast<std::uint32_t>(slot) - 1;
    if (keyAt(position) == key) return position;
  }
}

void THeader::TKeyIndex::Insert(std::uint32_t hash, std::uint32_t position) {
  // At most three quarters full: probes stay short and stay within a cache line or two, and a
  // large page's table is half the size it would be at half full.
  if ((size_ + 1) * 4 > slots_.size() * 3) Grow(std::max<std::size_t>(64, slots_.size() * 2));
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = (std::uint64_t{hash} << 32) | (std::uint64_t{position} + 1);
  ++size_;
}

void THeader::TKeyIndex::Grow(std::size_t slots) {
  std::vector<std::uint64_t> old(slots, 0);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = static_cast<std::uint32_t>(slot >> 32) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void THeader::TKeyIndex::Clear() {
  const std::size_t wanted = std::max<std::size_t>(64, std::bit_ceil(size_ * 4 / 3 + 1));
  size_ = 0;
  // A small page after a large one does not keep filling the large table.
  if (slots_.size() > wanted * 2) {
    std::vector<std::uint64_t>(wanted, 0).swap(slots_);
  } else {
    std::fill(slots_.begin(), slots_.end(), 0);
  }
}

std::uint32_t THeader::Hash(std::string_view key) {
  const std::size_t hash = std::hash<std::string_view>{}(key);
  return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
}

bool THeader::Listed(std::string_view id, std::uint32_t hash) const {
  return ids_.Find(id, hash, [this](std::uint32_t i) -> std::string_view { return items_[i].Id; }) >= 0;
}

std::int64_t THeader::FindChain(std::string_view base, std::uint32_t hash) const {
  return chainIndex_.Find(base, hash,
                          [this](std::uint32_t i) -> std::string_view { return chains_[i].Base; });
}

bool THeader::Taken(std::string_view id, std::uint32_t hash) const {
  if (Listed(id, hash)) return true;
  // "base-N" below its chain's next number: given out, or skipped because it was listed.
  const std::size_t hyphen = id.rfind('-');
  if (hyphen == std::string_view::npos || hyphen + 1 == id.size() || id[hyphen + 1] == '0') return false;
  long long number = 0;
  const char* first = id.data() + hyphen + 1;
  const char* last = id.data() + id.size();
  const auto [end, ec] = std::from_chars(first, last, number);
  if (ec != std::errc() || end != last) return false;
  const std::string_view base = id.substr(0, hyphen);
  const std::int64_t chain = FindChain(base, Hash(base));
  return chain >= 0 && chains_[static_cast<std::size_t>(chain)].Numbered &&
         number < chains_[static_cast<std::size_t>(chain)].Number;
}

std::optional<std::uint32_t> THeader::NextFreeId(TChainEnd& end) {
  char digits[24];
  // Each repeat appends its counter to the previous candidate, so the k-th repeat of a caption
  // carries k suffixes and a page of many equal headings grows with their square. The chained ids
  // stay while the suffix is short (the first 24 repeats), so ordinary pages keep them; past that
  // the caption's repeats take the lowest free "base-N".
  while (!end.Numbered) {
    const auto [last, ec] = std::to_chars(digits, digits + sizeof digits, end.Counter);
    if (end.Id.size() + 1 + (last - digits) - end.Base.size() > kMaxChainedSuffix) {
      end.Numbered = true;
      break;
    }
    end.Id += '-';
    end.Id.append(digits, last);
    ++end.Counter;
    const std::uint32_t hash = Hash(end.Id);
    if (!Taken(end.Id, hash)) {
      scratch_ = end.Id;
      return hash;
    }
  }
  // Numbers only grow and ids are never released, so each number is tried at most once. Only
  // this chain gives out "base-N", so a number at or past its next is free unless listed.
  for (;;) {
    const auto [last, ec] = std::to_chars(digits, digits + sizeof digits, end.Number++);
    scratch_.assign(end.Base);
    scratch_ += '-';
    scratch_.append(digits, last);
    if (!Listed(scratch_, Hash(scratch_))) return std::nullopt;
  }
}

const THeaderItem& THeader::Add(THeaderItem item) {
  std::string base = BaseId(item.Caption);
  const std::uint32_t baseHash = Hash(base);
  std::optional<std::uint32_t> hash = baseHash;
  if (!Taken(base, baseHash)) {
    item.Id = std::move(base);
  } else {
    std::int64_t chain = FindChain(base, baseHash);
    if (chain < 0) {
      chain = static_cast<std::int64_t>(chains_.size());
      chains_.push_back({base, base});
      chainIndex_.Insert(baseHash, static_cast<std::uint32_t>(chain));
    }
    hash = NextFreeId(chains_[static_cast<std::size_t>(chain)]);
    item.Id = scratch_;
  }
  items_.push_back(std::move(item));
  // Numbered ids stay out of the list's index: their chain's next number answers for them, and a
  // page of one repeated heading keeps a tiny index instead of one the size of the page.
  if (hash) ids_.Insert(*hash, static_cast<std::uint32_t>(items_.size() - 1));
  return items_.back();
}

void THeader::Clear() {
  items_.clear();
  ids_.Clear();
  chains_.clear();
  chainIndex_.Clear();
}

}  // namespace brisko
