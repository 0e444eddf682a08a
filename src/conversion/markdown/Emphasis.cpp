/*
 * Finds the closer of a "*" or "_" emphasis opener by reading forward through the text with a
 * stack of openers. RunFlanking decides what a run may do. A closing run is tried against the
 * openers of its mark from the top of the stack down, with RuleOfThreeAllows as the gate and
 * Consume taking characters off both sides. Match succeeds once the opener it was asked about,
 * which is entry 0, is used up. Results settled for runs passed on the way go into the text, so
 * later calls at those runs can answer without a search.
 */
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

// Ends a chain of entries and marks an entry without a place in the results, so no index may reach
// this value.
constexpr std::uint32_t kNone = UINT32_MAX;

// `prevLength` counts the characters of the opener's run before the opener itself.
bool RuleOfThreeAllows(const TEmphasisDelimiter& opener, std::size_t prevLength, bool closerCanOpen,
                       std::size_t remaining) {
  // The rule only matters where one of the two runs could both open and close.
  if (!closerCanOpen && !opener.CanClose) return true;
  std::size_t total = opener.Length + prevLength;
  // With neither count a multiple of 3, the remainders must agree: an opener of 1 refuses a closer
  // of 2 but takes one of 4.
  if (remaining % 3 == 0 || total % 3 == 0) return true;
  return remaining % 3 == total % 3;
}

// Characters used by one match; reduces both counts.
std::size_t Consume(std::size_t& openerLength, std::size_t& remaining) {
  std::size_t t = openerLength;
  std::size_t r = remaining;
  std::size_t used;
  // Multiples of 3 on both sides match several nested pairs at once: 3 against 6 takes 3, leaves 0
  // and 3, and reports 1.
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
  // The counts differ here. 4 against 2 uses 2 and leaves 2 and 0; 3 against 2 uses the remainder
  // 2 and leaves 1 and 0. For counts above zero the amount exceeds neither, so the subtractions
  // cannot wrap.
  if (t % 3 != 0 && r % 3 != 0)
    used = (t % 2 == 1 || r % 2 == 1) ? 1 : 2;
  else
    used = std::max(t % 3, r % 3);
  openerLength -= used;
  remaining -= used;
  return used;
}

}  // namespace

// An end of the text counts as white space. Between two letters a "*" run may both open and close,
// while a "_" run may do neither, which keeps words like snake_case whole.
TFlanking RunFlanking(TInlineText& text, std::size_t start, std::size_t last) {
  TCharClass before = ClassBefore(text.Text(), start);
  TCharClass after = ClassAfter(text.Text(), last + 1, text.Size());
  auto spaceLike = [](TCharClass c) { return c == TCharClass::Missing || c == TCharClass::WhiteSpace; };
  // Punctuation after the run needs white space or punctuation before it: in a*"b" the star cannot
  // open.
  bool left = !spaceLike(after) &&
              (after != TCharClass::Punctuation || spaceLike(before) || before == TCharClass::Punctuation);
  bool right = !spaceLike(before) &&
               (before != TCharClass::Punctuation || spaceLike(after) || after == TCharClass::Punctuation);
  if (text.At(start) == '*') return {left, right};
  bool beforeOk = spaceLike(before) || before == TCharClass::Punctuation;
  bool afterOk = spaceLike(after) || after == TCharClass::Punctuation;
  return {left && beforeOk, right && afterOk};
}

// Matches only when all characters from `pos` to `runLast` are used up: in ***a* a search at the
// first star ends with 2 left and fails, while one at the third star gives Used 1 and End 4.
std::optional<TEmphasisMatch> TEmphasisMatcher::Match(std::size_t pos, std::size_t runStart,
                                                      std::size_t runLast) {
  // The memo is keyed by run start and speaks for the whole run, so an opener further inside the
  // run has to search.
  if (pos == runStart) {
    if (std::optional<TInlineText::TEmphasisResult> known = text_.KnownEmphasis(runStart)) {
      if (!known->Found) return std::nullopt;
      return TEmphasisMatch{known->Used, known->End};
    }
  }
  if (!RunFlanking(text_, runStart, runLast).CanOpen) return std::nullopt;

  // Only runs that can open are kept: no closer ever matches the others. Entries of one mark
  // are chained so that a closer walks past the other mark's entries without visiting them.
  // Entries are pushed at growing positions, so run starts order them as pushes would.
  const char mark = text_.At(pos);
  std::vector<TEmphasisDelimiter>& stack = stack_.Entries;
  std::vector<std::pair<std::uint32_t, std::uint32_t>>& diverged = stack_.Diverged;
  TInlineText::TEmphasisResults& results = stack_.Results;
  // These vectors belong to the shared TEmphasisStack, so `skip_` must not start another Match on
  // the same one while this search runs.
  stack.clear();
  diverged.clear();
  results.clear();
  std::uint32_t topOfMark[2] = {kNone, kNone};
  auto slot = [](char c) { return c == '*' ? 0 : 1; };
  std::uint32_t lastPushed = 0;  // run start of the latest entry pushed
  auto push = [&](std::size_t length, char c, bool canClose, std::size_t start, bool memoizable) {
    std::uint32_t& top = topOfMark[slot(c)];
    std::uint32_t result = kNone;
    if (memoizable) {
      result = static_cast<std::uint32_t>(results.size());
      results.emplace_back(static_cast<std::uint32_t>(start), TInlineText::TEmphasisSlot());
    }
    stack.push_back(TEmphasisDelimiter{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(start),
                                       top, result, c, canClose});
    top = static_cast<std::uint32_t>(stack.size() - 1);
    lastPushed = static_cast<std::uint32_t>(start);
  };
  auto isDiverged = [&](std::size_t index) {
    std::uint32_t start = stack[index].RunStart;
    auto it = std::lower_bound(diverged.begin(), diverged.end(), start,
                               [](const auto& range, std::uint32_t n) { return range.second < n; });
    return it != diverged.end() && it->first < start;
  };
  // Ranges stay disjoint and ascending, as the binary search needs: (10, 20) and a new (15, 30)
  // merge into (10, 30).
  auto markPassed = [&](std::size_t index) {
    std::pair<std::uint32_t, std::uint32_t> range{stack[index].RunStart, lastPushed};
    while (!diverged.empty() && diverged.back().second >= range.first) {
      range.first = std::min(range.first, diverged.back().first);
      diverged.pop_back();
    }
    diverged.push_back(range);
  };
  auto truncate = [&](std::size_t index) {
    // Both chains must let go of the entries about to be removed, since openers of the other mark
    // above `index` disappear as well.
    for (std::uint32_t& top : topOfMark) {
      while (top != kNone && top >= index) top = stack[top].Below;
    }
    stack.resize(index);
  };
  // Where the last construct was stepped over: a search that started after it saw none.
  std::size_t lastSkip = npos;
  // The search has read up to the character after the closing run `last`.
  auto horizon = [&](std::size_t last) {
    // A byte of 0x80 or more may begin a character of up to four bytes, so the bound allows for
    // all of them.
    return last + 1 + (static_cast<unsigned char>(text_.At(last + 1)) < 0x80 ? 1 : 4);
  };
  auto remember = [&](std::size_t index, bool found, std::size_t used, std::size_t end, std::size_t seen) {
    if (stack[index].Result == kNone || isDiverged(index)) return;
    bool simple = lastSkip == npos || lastSkip < stack[index].RunStart;
    results[stack[index].Result].second = TInlineText::Compact({found, used, end, seen, simple});
  };
  // Results settled, in the order of their positions.
  auto settled = [&]() {
    // An unsettled slot has Found false and would be stored as a failed search if it stayed.
    results.erase(
        std::remove_if(results.begin(), results.end(), [](const auto& entry) { return !entry.second.Known; }),
        results.end());
  };
  const std::size_t firstPrevLength = pos - runStart;
  push(runLast - pos + 1, mark, false, runStart, false);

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
      // Set before the answer is known, so a character that begins no construct also keeps the
      // searches that read it from being simple.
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
      if (flanking.CanOpen) push(last - k + 1, c, false, k, true);
      k = last + 1;
      continue;
    }
    std::size_t remaining = last - k + 1;
    for (std::uint32_t index = topOfMark[slot(c)]; index != kNone;) {
      TEmphasisDelimiter& opener = stack[index];
      // Read now, because truncate may remove the entry that `opener` refers to.
      std::uint32_t below = opener.Below;
      if (!RuleOfThreeAllows(opener, index == 0 ? firstPrevLength : 0, flanking.CanOpen, remaining)) {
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
            // A closing run is used from its left end: for a run from 10 to 12 with 1 character
            // left, End is 11.
            text_.SetEmphasis(runStart, {true, used, last - remaining, horizon(last), lastSkip == npos});
          }
          // Every run passed lies inside the match.
          settled();
          text_.KeepInnerEmphasis(results);
          return TEmphasisMatch{used, last - remaining};
        }
        remember(index, true, used, last - remaining, horizon(last));
        truncate(index);
      }
      if (remaining == 0) break;
      index = below;
    }
    // What is left may be shorter than the run and is marked as able to close, unlike entry 0 of a
    // search started there, so it gets no place in the results.
    if (remaining > 0 && flanking.CanOpen) push(remaining, c, true, k, false);
    k = last + 1;
  }
  // Entries still stacked at the end of the text were never used up. Their horizon is npos because
  // the failure depends on all the text that follows.
  for (std::size_t index = 1; index < stack.size(); ++index) remember(index, false, 0, 0, npos);
  settled();
  text_.SetEmphasis(results);
  if (pos == runStart) text_.SetEmphasis(runStart, {false, 0, 0, npos, false});
  return std::nullopt;
}

}  // namespace brisko::markdown
