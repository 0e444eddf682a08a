/*
 * Scores and ranks switcher entries against typed text. Reset turns each item into a lower-cased
 * key, a byte mask and a boost that share the item's index. Find lower-cases the query, drops keys
 * by mask, runs Score on the rest, adds the boost and sorts the best. It also remembers which
 * items matched, so a longer query can start from those. SetRecent may be called before or after
 * Reset, as Reset reapplies the stored order.
 */
#include "wiki/QuickSwitcher.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace brisko {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes 64 apart share a bit, such as 'a' (97) and '!' (33), so the mask can rule a key out but
// never prove a match.
std::uint64_t MaskOf(std::string_view text) {
  std::uint64_t mask = 0;
  for (char c : text) mask |= std::uint64_t{1} << (static_cast<unsigned char>(c) % 64);
  return mask;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool IsAsciiWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A word starts at the key's start, after ASCII that is not a letter or digit, and at the change
// from ASCII to other scripts and back.
bool IsWordStart(std::string_view key, std::size_t at) {
  if (at == 0) return true;
  const char before = key[at - 1];
  const char here = key[at];
  if (static_cast<unsigned char>(before) < 0x80 && !IsAsciiWordChar(before)) return true;
  const bool beforeAscii = static_cast<unsigned char>(before) < 0x80;
  const bool hereAscii = static_cast<unsigned char>(here) < 0x80;
  return beforeAscii != hereAscii && !IsContinuation(here);
}

// The byte length of the UTF-8 character starting with `lead`.
std::size_t CharLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0xC0) return 1;
  if (byte < 0xE0) return 2;
  if (byte < 0xF0) return 3;
  return 4;
}

// The next place at or after `from` where `unit` starts on a character boundary.
std::size_t FindUnit(std::string_view key, std::string_view unit, std::size_t from) {
  while (from < key.size()) {
    const void* hit = std::memchr(key.data() + from, unit[0], key.size() - from);
    if (!hit) return std::string_view::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - key.data());
    if (key.compare(at, unit.size(), unit) == 0 && (at == 0 || !IsContinuation(key[at]))) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

// Whether the characters of `rest` occur in order in `key` from `from` on.
bool Follows(std::string_view key, std::string_view rest, std::size_t from) {
  for (std::size_t q = 0; q < rest.size();) {
    const std::size_t length = std::min(CharLength(rest[q]), rest.size() - q);
    const std::size_t hit = FindUnit(key, rest.substr(q, length), from);
    if (hit == std::string_view::npos) return false;
    from = hit + length;
    q += length;
  }
  return true;
}

// Base scores, lowered by position and surplus length. A prefix stays at 9001 or more, above any
// word-start hit, but other ranges can overlap: a word start far into a long key can fall to 6752,
// below an acronym near 7000.
constexpr int kPrefix = 10000;
constexpr int kWordSubstring = 8000;
constexpr int kAcronym = 7000;
constexpr int kSubstring = 6000;
constexpr int kScattered = 4000;

}  // namespace

int TQuickSwitcher::Score(std::string_view key, std::string_view query) {
  if (query.empty() || query.size() > key.size() || IsContinuation(query[0])) return 0;
  const int extra = static_cast<int>(std::min<std::size_t>(key.size() - query.size(), 999));
  std::size_t firstAt = std::string_view::npos;
  // The search goes on past an inside hit because a later word start scores more: "text" in
  // "context text" is found at 3, then at 8, giving 8000 - 8 - 2 = 7990.
  for (std::size_t at = FindUnit(key, query, 0); at != std::string_view::npos;
       at = FindUnit(key, query, at + 1)) {
    if (at == 0) return kPrefix - extra;
    if (IsWordStart(key, at))
      return kWordSubstring - static_cast<int>(std::min<std::size_t>(at, 999)) - extra / 4;
    if (firstAt == std::string_view::npos) firstAt = at;
  }
  if (firstAt != std::string_view::npos)
    return kSubstring - static_cast<int>(std::min<std::size_t>(firstAt, 999)) - extra / 4;

  // The query's characters in order: each taken at the next word start that has it when one
  // comes before the key runs out, else at its next place.
  int score = kScattered - extra / 4;
  bool allWordStarts = true;
  std::size_t from = 0;
  std::size_t last = std::string_view::npos;
  for (std::size_t q = 0; q < query.size();) {
    const std::size_t length = std::min(CharLength(query[q]), query.size() - q);
    const std::string_view unit = query.substr(q, length);
    std::size_t hit = FindUnit(key, unit, from);
    if (hit == std::string_view::npos) return 0;
    // A hit that directly continues the previous one is kept, so runs stay whole. Otherwise a
    // later word start is tried: "ct" in "catalog tools" moves its t from 2 to 8. For "cta" no a
    // follows 8, so t stays at 2 and the match is not lost.
    if (!IsWordStart(key, hit) && hit != last) {
      for (std::size_t probe = FindUnit(key, unit, hit + 1); probe != std::string_view::npos;
           probe = FindUnit(key, unit, probe + 1)) {
        if (IsWordStart(key, probe)) {
          // Only when the rest of the query still follows it.
          if (Follows(key, query.substr(q + length), probe + length)) hit = probe;
          break;
        }
      }
    }
    if (IsWordStart(key, hit)) {
      score += 40;
    } else {
      allWordStarts = false;
    }
    if (hit == last) score += 30;
    score -= 2 * static_cast<int>(std::min<std::size_t>(hit - from, 30));
    from = hit + length;
    last = from;
    q += length;
  }
  // Initials of words ("pt" for "plain text") read as well as a word start.
  if (allWordStarts) return kAcronym - extra / 4;
  // Zero means no match, so a long query whose gap costs eat up the score still returns 1.
  return std::max(score, 1);
}

void TQuickSwitcher::Reset(std::vector<TSwitchItem> items) {
  FItems = std::move(items);
  FKeys.clear();
  // One more entry than items, because Key(i) takes its end from entry i + 1.
  FKeyStarts.assign(1, 0);
  FMasks.clear();
  FMasks.reserve(FItems.size());
  FKeyStarts.reserve(FItems.size() + 1);
  for (const TSwitchItem& item : FItems) {
    const std::string& text = item.Heading.empty() ? item.Title : item.Heading;
    const std::size_t start = FKeys.size();
    for (char c : text) FKeys += LowerAscii(c);
    FMasks.push_back(MaskOf(std::string_view(FKeys).substr(start)));
    FKeyStarts.push_back(static_cast<std::uint32_t>(FKeys.size()));
  }
  FRecentBoost.assign(FItems.size(), 0);
  // A copy, because SetRecent assigns FRecentOrder from its argument and a vector must not be
  // assigned from its own iterators.
  const std::vector<std::int32_t> recent = FRecentOrder;
  SetRecent(recent);
  // The remembered matches are indexes into the old items.
  FHaveLast = false;
}

void TQuickSwitcher::SetRecent(const std::vector<std::int32_t>& pageIds) {
  std::unordered_map<std::int32_t, int> boost;
  const std::size_t count = std::min<std::size_t>(pageIds.size(), 20);
  // The newest page gets 400 and the twentieth 115; emplace keeps the first entry, so a repeated
  // id keeps its higher boost.
  for (std::size_t i = 0; i < count; ++i) boost.emplace(pageIds[i], static_cast<int>(400 - 15 * i));
  // A page's own title goes before a heading that reads as well.
  FRecentBoost.assign(FItems.size(), 0);
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    const bool heading = !FItems[i].Heading.empty();
    auto it = boost.find(FItems[i].PageId);
    const int recent = it == boost.end() ? 0 : heading ? it->second / 4 : it->second;
    // A heading of the newest page gets 400 / 4 - 50 = 50, and one of a page not listed gets -50.
    FRecentBoost[i] = recent - (heading ? 50 : 0);
  }
  FRecentOrder.assign(pageIds.begin(), pageIds.begin() + static_cast<std::ptrdiff_t>(count));
}

std::vector<TSwitchMatch> TQuickSwitcher::Find(std::string_view query, std::size_t limit) {
  std::vector<TSwitchMatch> matches;
  std::string lowered(query);
  for (char& c : lowered) c = LowerAscii(c);
  if (lowered.empty()) {
    FHaveLast = false;
    std::unordered_map<std::int32_t, std::size_t> pageItem;
    for (std::size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].Heading.empty()) pageItem.emplace(FItems[i].PageId, i);
    for (std::int32_t id : FRecentOrder) {
      auto it = pageItem.find(id);
      if (it != pageItem.end() && matches.size() < limit)
        matches.push_back({it->second, FRecentBoost[it->second]});
    }
    return matches;
  }
  const std::uint64_t mask = MaskOf(lowered);
  std::vector<std::uint32_t> matched;
  const std::size_t expected = FHaveLast ? FLastMatches.size() : FItems.size() / 4;
  matched.reserve(expected);
  matches.reserve(expected);
  auto consider = [&](std::uint32_t i) {
    if ((FMasks[i] & mask) != mask) return;
    const int score = Score(Key(i), lowered);
    // Tested before the boost is added, so a heading's -50 cannot remove a weak match.
    if (score <= 0) return;
    matched.push_back(i);
    matches.push_back({i, score + FRecentBoost[i]});
  };
  // Each kind of match needs the query's characters in order, so a key that failed "pl" also fails
  // "pla". FLastMatches holds every match, not just those within the limit, and a new boost does
  // not change it.
  if (FHaveLast && lowered.size() > FLastQuery.size() &&
      lowered.compare(0, FLastQuery.size(), FLastQuery) == 0) {
    for (std::uint32_t i : FLastMatches) consider(i);
  } else {
    for (std::uint32_t i = 0; i < FItems.size(); ++i) consider(i);
  }
  FLastQuery = lowered;
  FLastMatches = std::move(matched);
  FHaveLast = true;

  // Pages come before headings in the items, so the index breaks ties the same way.
  auto better = [](const TSwitchMatch& a, const TSwitchMatch& b) {
    return a.Score != b.Score ? a.Score > b.Score : a.Item < b.Item;
  };
  // Only the best entries get sorted; no two compare equal, as each index occurs once, so the cut
  // is the same as after a full sort.
  if (matches.size() > limit) {
    std::nth_element(matches.begin(), matches.begin() + static_cast<std::ptrdiff_t>(limit), matches.end(),
                     better);
    matches.resize(limit);
  }
  std::sort(matches.begin(), matches.end(), better);
  return matches;
}

}  // namespace brisko
