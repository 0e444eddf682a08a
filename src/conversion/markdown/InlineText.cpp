#include "conversion/markdown/InlineText.h"

#include <algorithm>

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

}  // namespace

std::size_t TInlineText::Find(std::string_view needle, std::size_t from) {
  auto it = finds_.find(needle);
  if (it == finds_.end()) it = finds_.emplace(std::string(needle), TFindState{}).first;
  TFindState& state = it->second;
  // The last answer holds for every start between the last start and what it found.
  if (state.valid && from >= state.from && (state.found == npos || from <= state.found)) return state.found;
  state.from = from;
  state.found = from > text_.size() ? npos : text_.find(needle, from);
  state.valid = true;
  return state.found;
}

std::size_t TInlineText::FindUnescaped(char first, char second, std::size_t from) {
  auto key = static_cast<std::uint16_t>((static_cast<unsigned char>(first) << 8) | static_cast<unsigned char>(second));
  TFindState& state = unescapedFinds_[key];
  if (state.valid && from >= state.from && (state.found == npos || from <= state.found)) return state.found;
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
  state = TFindState{from, found, true};
  return found;
}

std::size_t TInlineText::RunEnd(std::size_t pos) {
  auto it = runEnds_.find(pos);
  if (it != runEnds_.end()) return it->second;
  char ch = text_[pos];
  std::size_t end = pos;
  while (end + 1 < text_.size() && text_[end + 1] == ch) ++end;
  runEnds_.emplace(pos, end);
  return end;
}

std::size_t TInlineText::CodeSpanClose(std::size_t pos, std::size_t length) {
  if (!backquotesIndexed_) {
    backquotesIndexed_ = true;
    for (std::size_t i = 0; i < text_.size();) {
      if (text_[i] != '`') {
        ++i;
        continue;
      }
      std::size_t start = i;
      while (i < text_.size() && text_[i] == '`') ++i;
      backquoteRuns_[i - start].push_back(start);
    }
  }
  auto it = backquoteRuns_.find(length);
  if (it == backquoteRuns_.end()) return npos;
  const std::vector<std::size_t>& starts = it->second;
  auto next = std::upper_bound(starts.begin(), starts.end(), pos + length - 1);
  return next == starts.end() ? npos : *next;
}

bool TInlineText::HasGreaterAfter(std::size_t pos) {
  if (!lastGreaterKnown_) {
    lastGreater_ = text_.rfind('>');
    lastGreaterKnown_ = true;
  }
  return lastGreater_ != npos && lastGreater_ > pos;
}

std::optional<std::optional<std::size_t>> TInlineText::KnownBracketEnd(std::size_t pos) const {
  auto it = brackets_.find(pos);
  if (it == brackets_.end()) return std::nullopt;
  return it->second;
}

}  // namespace brisko::markdown
