#include "conversion/markdown/InlineText.h"

#include <algorithm>

#include "util/ByteScan.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The last position of the run of the byte at `pos`. Runs of thousands of marks are met in
// hostile pages; they are measured sixteen bytes at a time.
std::size_t RunLast(std::string_view text, std::size_t pos) {
  const char ch = text[pos];
  const char* data = text.data();
  std::size_t i = pos + 1;
#if defined(__SSE2__)
  const __m128i mark = _mm_set1_epi8(ch);
  for (; i + kByteBlock <= text.size(); i += kByteBlock) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto differs = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(block, mark)) & 0xFFFF);
    if (differs != 0) return i + static_cast<std::size_t>(__builtin_ctz(differs)) - 1;
  }
#endif
  while (i < text.size() && data[i] == ch) ++i;
  return i - 1;
}

}  // namespace

void TInlineText::Reset(std::string_view text) {
  text_ = text;
  ++generation_;  // the search states made for earlier texts no longer count
  destinationScanned_ = 0;
  backquotesIndexed_ = false;
  lastGreater_ = npos;
  lastGreaterKnown_ = false;
  innerEmphasis_ = &ownInnerEmphasis_;
  parent_ = nullptr;
  offset_ = 0;
  // Most texts never need a memo.
  if (!memos_) return;
  memos_ = false;
  runEnds_.Clear();
  ClearKeeping(destinationEnds_);
  ClearKeeping(backquoteRuns_);
  brackets_.Clear();
  unmatchedBrackets_.Clear();
  failedEmphasis_.Clear();
  emphasis_.Clear();
  ClearKeeping(ownInnerEmphasis_);
  linkEnds_.Clear();
}

std::size_t TInlineText::Find(std::string_view needle, std::size_t from) {
  auto it = finds_.find(needle);
  if (it == finds_.end()) it = finds_.emplace(std::string(needle), TFindState{}).first;
  TFindState& state = it->second;
  // The last answer holds for every start between the last start and what it found.
  if (state.generation == generation_ && from >= state.from && (state.found == npos || from <= state.found))
    return state.found;
  state.from = from;
  state.found = from > text_.size() ? npos : text_.find(needle, from);
  state.generation = generation_;
  return state.found;
}

std::size_t TInlineText::FindUnescaped(char first, char second, std::size_t from) {
  auto key = static_cast<std::uint16_t>((static_cast<unsigned char>(first) << 8) |
                                        static_cast<unsigned char>(second));
  TFindState& state = unescapedFinds_[key];
  if (state.generation == generation_ && from >= state.from && (state.found == npos || from <= state.found))
    return state.found;
  std::size_t found = npos;
  std::size_t i = from;
  while (i < text_.size()) {
    char c = text_[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == first && (second == '\0' || (i + 1 < text_.size() && text_[i + 1] == second))) {
      found = i;
      break;
    }
    ++i;
  }
  state = TFindState{from, found, generation_};
  return found;
}

std::size_t TInlineText::DestinationEnd(std::size_t from) {
  const std::size_t n = text_.size();
  if (from >= n) return npos;
  if (destinationEnds_.empty() && destinationScanned_ <= 2 * n) {
    // Direct scans while their total stays linear in the text; then the table for all starts.
    int depth = 0;
    std::size_t i = from;
    for (; i < n; ++i) {
      char c = text_[i];
      if (c == '\\' && i + 1 < n) {
        ++i;
        continue;
      }
      if (c == ' ' || (c >= '\t' && c <= '\r')) break;
      if (c == '(') ++depth;
      if (c == ')' && depth-- == 0) break;
    }
    destinationScanned_ += i - from + 1;
    return i < n ? i : npos;
  }
  if (destinationEnds_.empty()) {
    // Backslashes pair up the same way from every start that follows no backslash, so one
    // forward pass marks the structural characters for all starts. A start's scan stops at
    // the first white space or at the first ")" where the paren balance falls below its own.
    std::vector<std::int32_t> balance(n + 1, 0);  // unescaped "(" minus ")" before each position
    std::vector<bool> white(n, false);
    for (std::size_t i = 0; i < n; ++i) {
      char c = text_[i];
      balance[i + 1] = balance[i];
      if (c == '\\' && i + 1 < n) {
        balance[i + 2] = balance[i];
        ++i;
        continue;
      }
      if (c == ' ' || (c >= '\t' && c <= '\r'))
        white[i] = true;
      else if (c == '(')
        ++balance[i + 1];
      else if (c == ')')
        --balance[i + 1];
    }
    constexpr std::uint32_t kNone = UINT32_MAX;
    memos_ = true;
    destinationEnds_.assign(n + 1, kNone);
    // Next smaller balance to the right: the ")" just before it is where a start's depth runs out.
    std::vector<std::uint32_t> stack;
    std::uint32_t nextWhite = kNone;
    for (std::size_t k = n + 1; k-- > 0;) {
      while (!stack.empty() && balance[stack.back()] >= balance[k]) stack.pop_back();
      if (k < n && white[k]) nextWhite = static_cast<std::uint32_t>(k);
      std::uint32_t close = stack.empty() ? kNone : stack.back() - 1;
      destinationEnds_[k] = std::min(close, nextWhite);
      stack.push_back(static_cast<std::uint32_t>(k));
    }
  }
  std::uint32_t end = destinationEnds_[from];
  return end == UINT32_MAX ? npos : end;
}

std::size_t TInlineText::RunEnd(std::size_t pos) {
  if (const std::uint32_t* known = runEnds_.Find(pos)) return *known;
  const std::size_t end = RunLast(text_, pos);
  // A short run is cheaper to measure again than to remember.
  if (end - pos >= 16) {
    memos_ = true;
    runEnds_[pos] = static_cast<std::uint32_t>(end);
  }
  return end;
}

const TInlineText::TEmphasisSlot* TInlineText::FindEmphasis(std::size_t pos) const {
  const TEmphasisResults& inner = *innerEmphasis_;
  if (!inner.empty() && pos >= inner.front().first && pos <= inner.back().first) {
    auto it = std::lower_bound(inner.begin(), inner.end(), pos,
                               [](const auto& entry, std::size_t p) { return entry.first < p; });
    if (it->first == pos) return &it->second;
  }
  if (failedEmphasis_.Has(pos)) {
    static constexpr TEmphasisSlot kFailed{0, UINT32_MAX, 0, false, false, true};
    return &kFailed;
  }
  const TEmphasisSlot* slot = emphasis_.Find(pos);
  return slot && slot->Known ? slot : nullptr;
}

void TInlineText::StoreEmphasis(std::size_t pos, const TEmphasisSlot& slot) {
  memos_ = true;
  if (slot.Found) {
    emphasis_[pos] = slot;
    failedEmphasis_.Remove(pos);
    return;
  }
  failedEmphasis_.Add(pos, text_.size());
  if (TEmphasisSlot* stale = emphasis_.Find(pos)) stale->Known = false;
}

std::optional<TInlineText::TEmphasisResult> TInlineText::KnownEmphasis(std::size_t pos) {
  if (const TEmphasisSlot* slot = FindEmphasis(pos)) {
    return TEmphasisResult{slot->Found, slot->Used, slot->End, slot->Horizon, slot->Simple};
  }
  // The character before the run, as far back as it decodes, must be this text's own.
  constexpr std::size_t kLookBehind = 4;
  if (!parent_ || pos == 0) return std::nullopt;
  if (pos < kLookBehind && static_cast<unsigned char>(text_[pos - 1]) >= 0x80) return std::nullopt;
  std::optional<TEmphasisResult> inherited =
      parent_->InheritedEmphasis(pos + offset_, offset_ + text_.size());
  if (!inherited) return std::nullopt;
  inherited->End -= offset_;
  inherited->Horizon -= offset_;
  SetEmphasis(pos, *inherited);
  return inherited;
}

std::optional<TInlineText::TEmphasisResult> TInlineText::InheritedEmphasis(std::size_t pos,
                                                                           std::size_t limit) {
  std::optional<TEmphasisResult> result;
  if (const TEmphasisSlot* slot = FindEmphasis(pos)) {
    result = TEmphasisResult{slot->Found, slot->Used, slot->End, slot->Horizon, slot->Simple};
  } else if (parent_) {
    result = parent_->InheritedEmphasis(pos + offset_, limit + offset_);
    if (!result) return std::nullopt;
    result->End -= offset_;
    result->Horizon -= offset_;
  }
  if (!result || !result->Found || !result->Simple || result->Horizon > limit) return std::nullopt;
  return result;
}

void TInlineText::SetEmphasis(const TEmphasisResults& results) {
  std::size_t found = 0;
  for (const auto& entry : results) found += entry.second.Found ? 1 : 0;
  memos_ = true;
  emphasis_.Reserve(found);
  for (const auto& [pos, slot] : results) StoreEmphasis(pos, slot);
}

namespace {
constexpr std::size_t kNearCodeSpan = 256;
}  // namespace

std::size_t TInlineText::CodeSpanClose(std::size_t pos, std::size_t length) {
  if (!backquotesIndexed_) {
    // Most code spans close soon after they open. A search that looks no further than a
    // few lines costs no more than the index; the first that finds nothing there builds
    // the index, which answers every later one.
    const std::string_view near = text_.substr(0, std::min(text_.size(), pos + length + kNearCodeSpan));
    for (std::size_t i = pos + length; (i = FindAnyByte<'`'>(near, i)) < near.size();) {
      const std::size_t start = i;
      while (i < text_.size() && text_[i] == '`') ++i;
      if (i - start == length) return start;
    }
    backquotesIndexed_ = true;
    memos_ = true;
    // Each run of backquotes, in order.
    auto eachRun = [&](auto&& take) {
      for (std::size_t i = 0; (i = FindAnyByte<'`'>(text_, i)) < text_.size();) {
        const std::size_t start = i;
        while (i < text_.size() && text_[i] == '`') ++i;
        take(start, i - start);
      }
    };
    // Counted first, so the index takes its memory once.
    std::size_t runs = 0;
    eachRun([&](std::size_t, std::size_t) { ++runs; });
    backquoteRuns_.reserve(runs);
    eachRun([&](std::size_t start, std::size_t length) {
      backquoteRuns_.emplace_back(static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(start));
    });
    std::sort(backquoteRuns_.begin(), backquoteRuns_.end());
  }
  if (length > UINT32_MAX) return npos;
  // The first run of the same length that starts after the opening run.
  std::pair<std::uint32_t, std::uint32_t> after{static_cast<std::uint32_t>(length),
                                                static_cast<std::uint32_t>(pos + length - 1)};
  auto next = std::upper_bound(backquoteRuns_.begin(), backquoteRuns_.end(), after);
  return next == backquoteRuns_.end() || next->first != length ? npos : next->second;
}

bool TInlineText::HasGreaterAfter(std::size_t pos) {
  if (!lastGreaterKnown_) {
    lastGreater_ = text_.rfind('>');
    lastGreaterKnown_ = true;
  }
  return lastGreater_ != npos && lastGreater_ > pos;
}

}  // namespace brisko::markdown
