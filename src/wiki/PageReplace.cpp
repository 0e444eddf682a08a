#include "wiki/PageReplace.h"

#include <algorithm>
#include <set>

#include "storage/Document.h"
#include "storage/PageHits.h"
#include "storage/PageSearcher.h"
#include "storage/PageStore.h"
#include "storage/TextMatches.h"
#include "util/Regex.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

// Runs `Proc` in one transaction of the session's file; on failure the page list is read again,
// since pages changed in memory before the failure were rolled back in the file.
template <typename F>
void AllOrNothing(TWikiSession& session, F&& Proc) {
  if (session.Pages().empty()) session.ReloadPages();
  try {
    session.File().Transaction(Proc);
  } catch (...) {
    try {
      session.ReloadPages();
    } catch (...) {
      // The failure of the replace is the one worth reporting.
    }
    throw;
  }
}

void SetText(TWikiSession& session, int index, const std::string& text) {
  TPageChanges changes;
  changes.Content = text;
  session.ChangePage(index, changes);
}

}  // namespace

std::string TPageReplacement::NewText() const {
  std::string out;
  std::size_t at = 0;
  for (const TReplaceMatch& match : Matches) {
    if (!match.Selected) continue;
    out.append(OldText, at, match.Begin - at);
    out += match.Replacement;
    at = match.End;
  }
  out.append(OldText, at, std::string::npos);
  return out;
}

std::size_t TPageReplacement::SelectedMatches() const {
  if (!Selected) return 0;
  return static_cast<std::size_t>(
      std::count_if(Matches.begin(), Matches.end(), [](const TReplaceMatch& m) { return m.Selected; }));
}

std::size_t TReplaceResult::Replaced() const {
  std::size_t count = 0;
  for (const TReplacedPage& page : Changed) count += page.Replaced;
  return count;
}

TReplacePlan TPageReplacer::Plan(const TReplaceOptions& options) const {
  TReplacePlan plan;
  if (options.Search.empty()) return plan;
  std::optional<TTextPattern> pattern;
  try {
    pattern.emplace(options.Search, options.UseRegex, options.MatchCase);
  } catch (const ERegexError& e) {
    throw ESearchPatternError(e.what());
  }
  pattern->CheckReplacement(options.Replacement);
  const std::set<std::string> only(options.Titles.begin(), options.Titles.end());
  TSearchQuery query{options.Search, false, true, options.UseRegex, options.MatchCase};
  for (TFoundText& found : SearchPageTexts(FSession.File(), query)) {
    if (!only.empty() && !only.count(found.Title)) continue;
    TPageReplacement page{found.Id, found.Title, std::move(found.Text), {}, true};
    for (const TMatchSpan& span : pattern->FindAll(page.OldText))
      page.Matches.push_back(
          {span.Begin, span.End, pattern->Expand(page.OldText, span, options.Replacement), true});
    // A match whose replacement is itself changes nothing; a page of only such matches is left out.
    if (page.NewText() == page.OldText) continue;
    (found.ReadOnly ? plan.ReadOnly : plan.Pages).push_back(std::move(page));
  }
  return plan;
}

TReplaceResult TPageReplacer::Apply(const TReplacePlan& plan) {
  TReplaceResult result;
  AllOrNothing(FSession, [&] {
    for (const TPageReplacement& page : plan.Pages) {
      const std::size_t selected = page.SelectedMatches();
      if (selected == 0) continue;
      const int index = FSession.IndexOfId(page.Id);
      if (index < 0) throw EReplaceOutdated(page.Title);
      const auto stored = TPageStore(FSession.File()).FindById(page.Id);
      if (stored->ReadOnly()) {
        result.Skipped.push_back(page.Title);
        continue;
      }
      if (stored->Content() != page.OldText) throw EReplaceOutdated(page.Title);
      std::string text = page.NewText();
      if (text == page.OldText) continue;
      SetText(FSession, index, text);
      result.Changed.push_back({page.Id, stored->Title(), page.OldText, std::move(text), selected});
    }
  });
  return result;
}

TUndoReplaceResult TPageReplacer::Undo(const TReplaceResult& done) {
  TUndoReplaceResult result;
  AllOrNothing(FSession, [&] {
    result = {};
    for (const TReplacedPage& page : done.Changed) {
      const int index = FSession.IndexOfId(page.Id);
      if (index < 0 || TPageStore(FSession.File()).FindById(page.Id)->Content() != page.NewText) {
        result.Kept.push_back(page.Title);
        continue;
      }
      SetText(FSession, index, page.OldText);
      result.Restored.push_back(FSession.Pages()[static_cast<std::size_t>(index)].Title());
    }
  });
  return result;
}

}  // namespace brisko
