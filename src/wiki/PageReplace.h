#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace brisko {

class TWikiSession;

// A replace across the pages of a wiki: the word (literal, or a pattern whose replacement may name
// groups as "$1"), and the pages it may change (all when `Titles` is empty).
struct TReplaceOptions {
  std::string Search;
  std::string Replacement;
  bool UseRegex = false;
  bool MatchCase = false;
  std::vector<std::string> Titles;
};

// One match of a page and what takes its place; only selected matches are replaced.
struct TReplaceMatch {
  std::size_t Begin = 0;
  std::size_t End = 0;
  std::string Replacement;
  bool Selected = true;
};

// A page that would change: its text as planned and its matches in order.
struct TPageReplacement {
  std::int32_t Id = 0;
  std::string Title;
  std::string OldText;
  std::vector<TReplaceMatch> Matches;
  bool Selected = true;
  // The text with the selected matches replaced.
  std::string NewText() const;
  std::size_t SelectedMatches() const;
};

// What a replace would do: the pages that would change, and the read-only pages that match but are
// left as they are.
struct TReplacePlan {
  std::vector<TPageReplacement> Pages;
  std::vector<TPageReplacement> ReadOnly;
};

// A page as a replace left it, and its text before.
struct TReplacedPage {
  std::int32_t Id = 0;
  std::string Title;
  std::string OldText;
  std::string NewText;
  std::size_t Replaced = 0;
};

// What applying a plan did; enough to undo it.
struct TReplaceResult {
  std::vector<TReplacedPage> Changed;
  std::vector<std::string> Skipped;  // read-only by the time of applying
  std::size_t Replaced() const;
};

// What an undo did: pages given their text back, and pages left alone because their text changed
// after the replace (or the page is gone).
struct TUndoReplaceResult {
  std::vector<std::string> Restored;
  std::vector<std::string> Kept;
};

// A page's text changed between planning and applying; nothing was written.
class EReplaceOutdated : public std::runtime_error {
 public:
  explicit EReplaceOutdated(const std::string& title)
      : std::runtime_error("The page \"" + title + "\" changed after the replace was prepared."),
        FTitle(title) {}
  const std::string& Title() const { return FTitle; }

 private:
  std::string FTitle;
};

// Replace across pages through the session, so that the page list, links and history follow.
class TPageReplacer {
 public:
  explicit TPageReplacer(TWikiSession& session) : FSession(session) {}

  // Reads what the replace would change; an invalid pattern raises ESearchPatternError, an
  // invalid replacement ERegexError. Names in `Titles` that no page has are ignored.
  TReplacePlan Plan(const TReplaceOptions& options) const;
  // Writes the selected matches of the selected pages in one transaction, each page keeping its
  // replaced text in its history; on any failure nothing is written and the error continues. A
  // page that turned read-only is skipped; one whose text changed raises EReplaceOutdated.
  TReplaceResult Apply(const TReplacePlan& plan);
  // Gives the pages of `done` their earlier texts back in one transaction, each keeping the
  // replaced text in its history; pages changed since are left alone.
  TUndoReplaceResult Undo(const TReplaceResult& done);

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
