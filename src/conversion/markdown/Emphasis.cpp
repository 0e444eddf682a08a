#include "conversion/markdown/Emphasis.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/MarkdownText.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Positions and lengths in 32 bits keep a stack of hostile size small.
struct TDelimiter {
  std::uint32_t Length = 0;
  std::uint32_t PrevLength = 0;
  std::uint32_t RunStart = 0;
  char Mark = 0;
  bool CanClose = false;
  bool CanOpen = false;
  // A whole run pushed as a pure opener: its own search would see what this one sees from
  // here on, until a closer passes it and matches below it.
  bool Memoizable = false;
};

TDelimiter MakeDelimiter(bool canClose, std::size_t length, char mark, std::size_t prevLength, std::size_t runStart,
                         bool memoizable) {
  return TDelimiter{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(prevLength),
                    static_cast<std::uint32_t>(runStart), mark, canClose, true, memoizable};
}

bool RuleOfThreeAllows(const TDelimiter& opener, bool closerCanOpen, std::size_t remaining) {
  if (!opener.CanOpen) return false;
  if (!closerCanOpen && !opener.CanClose) return true;
  std::size_t total = opener.Length + opener.PrevLength;
  if (remaining % 3 == 0 || total % 3 == 0) return true;
  return remaining % 3 == total % 3;
}

// Characters used by one match; reduces both counts.
std::size_t Consume(std::size_t& openerLength, std::size_t& remaining) {
  std::size_t t = openerLength;
  std::size_t r = remaining;
  std::size_t used;
  if (t % 3 == 0 && r % 3 == 0) {
    std::size_t u = std::min(t, r);
    openerLength -= u;
    remaining -= u;
    return u % 2 == 1 ? 1 : 2;
  }
  if (t == r) {
    used = r % 2 == 1 ? 1 : 2;
    openerLength = 0;
    remaining = 0;
    return used;
  }
  if (t % 3 != 0 && r % 3 != 0) used = (t % 2 == 1 || r % 2 == 1) ? 1 : 2;
  else used = std::max(t % 3, r % 3);
  openerLength -= used;
  remaining -= used;
  return used;
}

}  // namespace

TFlanking RunFlanking(TInlineText& text, std::size_t start, std::size_t last) {
  TCharClass before = ClassBefore(text.Text(), start);
  TCharClass after = ClassAfter(text.Text(), last + 1, text.Size());
  auto spaceLike = [](TCharClass c) { return c == TCharClass::Missing || c == TCharClass::WhiteSpace; };
  bool left = !spaceLike(after) && (after != TCharClass::Punctuation || spaceLike(before) ||
                                    before == TCharClass::Punctuation);
  bool right = !spaceLike(before) && (before != TCharClass::Punctuation || spaceLike(after) ||
                                      after == TCharClass::Punctuation);
  if (text.At(start) == '*') return {left, right};
  bool beforeOk = spaceLike(before) || before == TCharClass::Punctuation;
  bool afterOk = spaceLike(after) || after == TCharClass::Punctuation;
  return {left && beforeOk, right && afterOk};
}

std::optional<TEmphasisMatch> TEmphasisMatcher::Match(std::size_t pos, std::size_t runStart, std::size_t runLast) {
  if (pos == runStart) {
    if (std::optional<TInlineText::TEmphasisResult> known = text_.KnownEmphasis(runStart)) {
      if (!known->Found) return std::nullopt;
      return TEmphasisMatch{known->Used, known->End};
    }
  }
  if (!RunFlanking(text_, runStart, runLast).CanOpen) return std::nullopt;

  // Only runs that can open are kept: no closer ever matches the others. Entries of one mark
  // are chained so that a closer walks past the other mark's entries without visiting them.
  const char mark = text_.At(pos);
  std::vector<TDelimiter> stack;
  std::vector<std::size_t> previousOfMark;  // index of the entry below of the same mark, or npos
  std::size_t topOfMark[2] = {npos, npos};
  auto slot = [](char c) { return c == '*' ? 0 : 1; };
  // Entries that a closer passed before it matched below them, as ranges of push numbers.
  std::vector<std::pair<std::size_t, std::size_t>> diverged;
  std::vector<std::size_t> pushNumber;
  std::size_t pushes = 0;
  auto push = [&](const TDelimiter& entry) {
    previousOfMark.push_back(topOfMark[slot(entry.Mark)]);
    topOfMark[slot(entry.Mark)] = stack.size();
    stack.push_back(entry);
    pushNumber.push_back(++pushes);
  };
  auto isDiverged = [&](std::size_t index) {
    std::size_t number = pushNumber[index];
    auto it = std::lower_bound(diverged.begin(), diverged.end(), number,
                               [](const auto& range, std::size_t n) { return range.second < n; });
    return it != diverged.end() && it->first < number;
  };
  auto markPassed = [&](std::size_t index) {
    std::pair<std::size_t, std::size_t> range{pushNumber[index], pushes};
    while (!diverged.empty() && diverged.back().second >= range.first) {
      range.first = std::min(range.first, diverged.back().first);
      diverged.pop_back();
    }
    diverged.push_back(range);
  };
  auto truncate = [&](std::size_t index) {
    for (std::size_t& top : topOfMark) {
      while (top != npos && top >= index) top = previousOfMark[top];
    }
    stack.resize(index);
    previousOfMark.resize(index);
    pushNumber.resize(index);
  };
  // Where the last construct was stepped over: a search that started after it saw none.
  std::size_t lastSkip = npos;
  // The search has read up to the character after the closing run `last`.
  auto horizon = [&](std::size_t last) {
    return last + 1 + (static_cast<unsigned char>(text_.At(last + 1)) < 0x80 ? 1 : 4);
  };
  auto remember = [&](std::size_t index, bool found, std::size_t used, std::size_t end, std::size_t seen) {
    if (!stack[index].Memoizable || isDiverged(index)) return;
    bool simple = lastSkip == npos || lastSkip < stack[index].RunStart;
    text_.SetEmphasis(stack[index].RunStart, {found, used, end, seen, simple});
  };
  push(MakeDelimiter(false, runLast - pos + 1, mark, pos - runStart, runStart, false));

  std::string_view s = text_.Text();
  std::size_t k = runLast + 1;
  while (k < s.size()) {
    char c = s[k];
    if (c == '\\') {
      char next = text_.At(k + 1);
      k += (k + 1 < s.size() && next != '\0' && next != '\r' && next != '\n') ? 2 : 1;
      continue;
    }
    if (c == '`' || c == '[' || c == '<') {
      lastSkip = k;
      std::size_t after = skip_(k);
      k = after != npos ? after : (c == '`' ? text_.RunEnd(k) + 1 : k + 1);
      continue;
    }
    if (c != '*' && c != '_') {
      ++k;
      continue;
    }
    std::size_t last = text_.RunEnd(k);
    TFlanking flanking = RunFlanking(text_, k, last);
    if (!flanking.CanClose) {
      if (flanking.CanOpen) push(MakeDelimiter(false, last - k + 1, c, 0, k, true));
      k = last + 1;
      continue;
    }
    std::size_t remaining = last - k + 1;
    for (std::size_t index = topOfMark[slot(c)]; index != npos;) {
      TDelimiter& opener = stack[index];
      std::size_t below = previousOfMark[index];
      if (!RuleOfThreeAllows(opener, flanking.CanOpen, remaining)) {
        index = below;
        continue;
      }
      std::size_t openerLength = opener.Length;
      std::size_t used = Consume(openerLength, remaining);
      opener.Length = static_cast<std::uint32_t>(openerLength);
      if (index + 1 < stack.size()) markPassed(index + 1);
      if (opener.Length == 0) {
        if (index == 0) {
          if (pos == runStart) {
            text_.SetEmphasis(runStart, {true, used, last - remaining, horizon(last), lastSkip == npos});
          }
          return TEmphasisMatch{used, last - remaining};
        }
        remember(index, true, used, last - remaining, horizon(last));
        truncate(index);
      }
      if (remaining == 0) break;
      index = below;
    }
    if (remaining > 0 && flanking.CanOpen) push(MakeDelimiter(true, remaining, c, 0, k, false));
    k = last + 1;
  }
  for (std::size_t index = 1; index < stack.size(); ++index) remember(index, false, 0, 0, npos);
  if (pos == runStart) text_.SetEmphasis(runStart, {false, 0, 0, npos, false});
  return std::nullopt;
}

}  // namespace brisko::markdown
