#include "conversion/markdown/Emphasis.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/MarkdownText.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct TDelimiter {
  bool CanClose = false;
  bool CanOpen = false;
  std::size_t Length = 0;
  char Mark = 0;
  std::size_t PrevLength = 0;
  std::size_t RunStart = 0;
  // A whole run pushed as a pure opener: its own search would see what this one sees from
  // here on, until a closer passes it and matches below it.
  bool Memoizable = false;
  bool Diverged = false;
};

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
  auto& memo = text_.EmphasisMemo();
  if (pos == runStart) {
    auto known = memo.find(runStart);
    if (known != memo.end()) {
      if (!known->second.Found) return std::nullopt;
      return TEmphasisMatch{known->second.Used, known->second.End};
    }
  }
  if (!RunFlanking(text_, runStart, runLast).CanOpen) return std::nullopt;

  const char mark = text_.At(pos);
  std::vector<TDelimiter> stack;
  stack.push_back(TDelimiter{false, true, runLast - pos + 1, mark, pos - runStart, runStart, false, false});
  auto remember = [&](const TDelimiter& entry, bool found, std::size_t used, std::size_t end) {
    if (entry.Memoizable && !entry.Diverged) memo[entry.RunStart] = {found, used, end};
  };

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
      stack.push_back(TDelimiter{false, flanking.CanOpen, last - k + 1, c, 0, k, flanking.CanOpen, false});
      k = last + 1;
      continue;
    }
    std::size_t remaining = last - k + 1;
    for (std::size_t index = stack.size(); index-- > 0;) {
      TDelimiter& opener = stack[index];
      if (opener.Mark != c || !RuleOfThreeAllows(opener, flanking.CanOpen, remaining)) continue;
      std::size_t used = Consume(opener.Length, remaining);
      for (std::size_t above = index + 1; above < stack.size(); ++above) stack[above].Diverged = true;
      if (opener.Length == 0) {
        if (index == 0) {
          if (pos == runStart) memo[runStart] = {true, used, last - remaining};
          return TEmphasisMatch{used, last - remaining};
        }
        remember(opener, true, used, last - remaining);
        stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(index), stack.end());
      }
      if (remaining == 0) break;
    }
    if (remaining > 0) stack.push_back(TDelimiter{true, flanking.CanOpen, remaining, c, 0, k, false, false});
    k = last + 1;
  }
  for (std::size_t index = 1; index < stack.size(); ++index) remember(stack[index], false, 0, 0);
  if (pos == runStart) memo[runStart] = {false, 0, 0};
  return std::nullopt;
}

}  // namespace brisko::markdown
