/*
 * Walks the matches of a search through a private copy of the text, asks about each one it may
 * offer, and sends every accepted edit to the caller as well. Run drives the passes, Pass asks the
 * questions, and Replace or ReplaceAll makes the edits. FReplaceCount carries the outcome of a
 * pass back to Run, with negative values ending the run. The span lists let later passes skip what
 * was inserted or declined, so they have to follow every edit that another pass can see.
 */
#include "editing/ReplaceRun.h"

#include <algorithm>

#include "editing/TextSearch.h"

namespace brisko {

TReplaceRun::TReplaceRun(const TSearchEngine& engine, std::string replaceText, std::string text,
                         TConfirm confirm, TApply apply)
    : FEngine(engine),
      FReplaceText(std::move(replaceText)),
      FText(std::move(text)),
      FConfirm(std::move(confirm)),
      FApply(std::move(apply)) {}

TReplaceRun::TResult TReplaceRun::Run(std::size_t caret) {
  TResult result;
  FReplaceCount = 0;
  Pass(std::min(caret, FText.size()));
  bool replaced = FReplacements > 0;
  // A Cancel or "yes to all" in the first pass leaves the count negative, so this loop is then not
  // entered at all.
  while (FReplaceCount >= 0) {
    FReplaceCount = 0;
    const int before = FReplacements;
    Pass(0);
    if (FReplacements > before) replaced = true;
    if (FReplaceCount == 0) {
      result.NothingReplaced = !replaced && FDeclined.empty();
      result.RestoreCaret = true;
      break;
    }
    if (FReplaceCount == 1) break;
  }
  result.Replacements = FReplacements;
  return result;
}

std::optional<std::size_t> TReplaceRun::InsertedEnd(const TSearchMatch& match) const {
  // The spans are sorted by start, so the search can stop at the first one beyond the match. With
  // a span of 4 to 7, a match from 6 to 8 touches it and one from 2 to 4 does not, while an empty
  // match at 7 does. Deleted text leaves an empty span: after "ab" is cut out of "aabb", the newly
  // formed "ab" lies across it and is not offered.
  for (const auto& [start, end] : FInserted) {
    if (start > match.End()) break;
    const bool touches = match.Length == 0 ? start <= match.Start && match.Start <= end
                                           : match.Start < end && match.End() > start;
    if (touches) return end;
  }
  return std::nullopt;
}

bool TReplaceRun::Declined(const TSearchMatch& match) const {
  return std::find(FDeclined.begin(), FDeclined.end(), std::make_pair(match.Start, match.End())) !=
         FDeclined.end();
}

std::size_t TReplaceRun::Replace(const TSearchMatch& match, bool remember) {
  // The groups of the match are offsets into the text before the edit, so the replacement is built
  // first.
  const std::string replacement = FEngine.Replacement(FText, match, FReplaceText);
  FApply(match.Start, match.Length, replacement);
  FText.replace(match.Start, match.Length, replacement);
  ++FReplacements;
  const std::ptrdiff_t delta =
      static_cast<std::ptrdiff_t>(replacement.size()) - static_cast<std::ptrdiff_t>(match.Length);
  // Spans behind the edit move by the change in length: when 3 bytes at 2 become 5, a span of 10
  // to 12 becomes 12 to 14.
  for (auto& [start, end] : FInserted) {
    if (start >= match.End()) {
      start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) + delta);
      end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + delta);
    }
  }
  // A declined span the edit overlaps is a different text now.
  std::erase_if(FDeclined,
                [&](const auto& span) { return span.first < match.End() && span.second > match.Start; });
  for (auto& [start, end] : FDeclined) {
    if (start >= match.End()) {
      start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(start) + delta);
      end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + delta);
    }
  }
  if (remember) {
    // Inserting at the sorted place keeps the order that InsertedEnd relies on.
    const auto at =
        std::lower_bound(FInserted.begin(), FInserted.end(), std::make_pair(match.Start, std::size_t{0}));
    FInserted.insert(at, {match.Start, match.Start + replacement.size()});
  }
  return match.Start + replacement.size();
}

void TReplaceRun::Pass(std::size_t from) {
  std::size_t pos = from;
  while (std::optional<TSearchMatch> match = FindForward(FEngine, FText, pos, true)) {
    if (const std::optional<std::size_t> end = InsertedEnd(*match)) {
      // An empty match may sit exactly at the end of the span; without the step to the next
      // position it would be found again forever.
      pos = std::max(*end, match->Length == 0 ? NextPosition(FText, match->Start) : match->Start + 1);
      continue;
    }
    if (Declined(*match)) {
      pos = match->Length == 0 ? NextPosition(FText, match->Start) : match->End();
      continue;
    }
    // Counted before the answer is known, so a declined match counts as a question too.
    ++FReplaceCount;
    switch (FConfirm(match->Start, match->Length)) {
      case TReplaceAnswer::Yes:
        pos = Replace(*match, true);
        break;
      case TReplaceAnswer::No:
        FDeclined.emplace_back(match->Start, match->End());
        pos = match->Length == 0 ? NextPosition(FText, match->Start) : match->End();
        break;
      case TReplaceAnswer::Cancel:
        FReplaceCount = -1;
        return;
      case TReplaceAnswer::YesToAll:
        FReplaceCount = -2;
        // The match just asked about is still unedited; ReplaceAll collects it with the others,
        // including those before the caret.
        ReplaceAll();
        return;
    }
  }
}

void TReplaceRun::ReplaceAll() {
  // Matches are taken from the text as it stands, so nothing inserted here is searched again.
  std::vector<TSearchMatch> matches;
  for (std::size_t pos = 0; std::optional<TSearchMatch> match = FindForward(FEngine, FText, pos, true);) {
    if (const std::optional<std::size_t> end = InsertedEnd(*match)) {
      pos = std::max(*end, match->Length == 0 ? NextPosition(FText, match->Start) : match->Start + 1);
      continue;
    }
    const bool declined = Declined(*match);
    pos = match->Length == 0 ? NextPosition(FText, match->Start) : match->End();
    if (!declined) matches.push_back(std::move(*match));
  }
  std::string text;
  text.reserve(FText.size());
  std::size_t copied = 0;
  for (const TSearchMatch& match : matches) {
    const std::string replacement = FEngine.Replacement(FText, match, FReplaceText);
    text.append(FText, copied, match.Start - copied);
    // The caller's copy already holds the earlier replacements, so the start is the length built
    // so far. Replacing "a" by "bb" in "a-a" applies the edits at 0 and 3, not at 0 and 2.
    FApply(text.size(), match.Length, replacement);
    text += replacement;
    copied = match.End();
    ++FReplacements;
  }
  text.append(FText, copied, std::string::npos);
  FText = std::move(text);
}

}  // namespace brisko
