#include "wiki/WikiMerge.h"

#include <optional>
#include <stdexcept>

#include "storage/PageHistory.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/LineMerge.h"
#include "wiki/PageCommands.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

constexpr const char* kPages =
    "SELECT d.id, d.created_at, d.title, d.notation, d.read_only, d.deletion_protection, "
    "COALESCE(c.content, '') AS content FROM documents d LEFT JOIN contents c ON c.id = d.id "
    "ORDER BY d.sort_order, d.id";

const TMergeSide::TKept* FindKept(const TMergeSide& side, std::int32_t id, const std::string& text) {
  const auto found = side.History.find(id);
  if (found == side.History.end()) return nullptr;
  for (auto kept = found->second.rbegin(); kept != found->second.rend(); ++kept)
    if (kept->Text == text) return &*kept;
  return nullptr;
}

// The newest text of ours kept by both sides.
std::optional<std::string> CommonBase(const TMergeSide& ours, const TMergeSide& theirs, std::int32_t id) {
  const auto found = ours.History.find(id);
  if (found == ours.History.end()) return std::nullopt;
  for (auto kept = found->second.rbegin(); kept != found->second.rend(); ++kept)
    if (FindKept(theirs, id, kept->Text)) return kept->Text;
  return std::nullopt;
}

// Pages made on each side within one second can share id and creation time: they are one page
// only when title, text or a kept text shows a common past.
bool SamePage(const TMergeSide& ours, const TMergePage& our, const TMergeSide& theirs,
              const TMergePage& their) {
  if (our.CreatedAt != their.CreatedAt) return false;
  if (our.Title == their.Title || our.Text == their.Text) return true;
  if (FindKept(ours, our.Id, their.Text) || FindKept(theirs, our.Id, our.Text)) return true;
  const auto kept = ours.History.find(our.Id);
  if (kept == ours.History.end()) return false;
  for (const TMergeSide::TKept& version : kept->second)
    if (FindKept(theirs, our.Id, version.Text)) return true;
  return false;
}

class TTitles {
 public:
  explicit TTitles(const TMergeSide& side) {
    for (const TMergePage& page : side.Pages) FTaken.insert(page.Title);
  }
  bool Taken(const std::string& title) const { return FTaken.count(title) != 0; }
  void Take(const std::string& title) { FTaken.insert(title); }
  std::string CopyOf(const std::string& title, const std::string& date) {
    const std::string base = title + " (copy " + date + ")";
    std::string name = base;
    for (int n = 2; Taken(name); ++n) name = base + " " + std::to_string(n);
    Take(name);
    return name;
  }

 private:
  std::set<std::string> FTaken;
};

}  // namespace

const char* MergeActionName(TMergeAction action) {
  switch (action) {
    case TMergeAction::Same:
      return "same";
    case TMergeAction::Ours:
      return "ours";
    case TMergeAction::Theirs:
      return "theirs";
    case TMergeAction::Merged:
      return "merged";
    case TMergeAction::Conflict:
      return "conflict";
    case TMergeAction::Deleted:
      return "deleted";
    case TMergeAction::KeptChanged:
      return "kept-changed";
    case TMergeAction::KeptProtected:
      return "kept-protected";
    case TMergeAction::StaysDeleted:
      return "stays-deleted";
    case TMergeAction::Revived:
      return "revived";
    case TMergeAction::NewHere:
      return "new-here";
    case TMergeAction::NewThere:
      return "new-there";
    case TMergeAction::NewThereCopy:
      return "new-there-copy";
  }
  return "";
}

std::vector<TMergeStep> PlanMerge(const TMergeSide& ours, const TMergeSide& theirs,
                                  const std::set<std::int32_t>& protectedHere, const std::string& copyDate) {
  std::map<std::int32_t, int> theirById;
  for (std::size_t i = 0; i < theirs.Pages.size(); ++i) theirById[theirs.Pages[i].Id] = static_cast<int>(i);
  std::map<std::string, const TMergePage*> ourByTitle;
  std::set<std::string> ourTexts;
  for (const TMergePage& page : ours.Pages) {
    ourByTitle[page.Title] = &page;
    ourTexts.insert(page.Text);
  }
  TTitles titles(ours);
  std::vector<bool> matched(theirs.Pages.size(), false);
  std::vector<TMergeStep> steps;

  for (const TMergePage& our : ours.Pages) {
    TMergeStep step;
    step.Title = our.Title;
    step.OurId = our.Id;
    step.Notation = our.Notation;
    const auto found = theirById.find(our.Id);
    if (found != theirById.end() &&
        SamePage(ours, our, theirs, theirs.Pages[static_cast<std::size_t>(found->second)])) {
      const TMergePage& their = theirs.Pages[static_cast<std::size_t>(found->second)];
      matched[static_cast<std::size_t>(found->second)] = true;
      step.TheirIndex = found->second;
      if (our.Text == their.Text) {
        step.Action = TMergeAction::Same;
      } else if (FindKept(ours, our.Id, their.Text)) {
        step.Action = TMergeAction::Ours;
      } else if (const TMergeSide::TKept* kept = FindKept(theirs, our.Id, our.Text)) {
        step.Action = TMergeAction::Theirs;
        step.Text = their.Text;
        step.Notation = their.Notation;
        // Renamed there only: the title as it was when this side's text was kept.
        if (their.Title != our.Title && kept->Title == our.Title && !titles.Taken(their.Title)) {
          step.NewTitle = their.Title;
          titles.Take(their.Title);
        }
      } else {
        const auto base = CommonBase(ours, theirs, our.Id);
        const auto merged = base ? MergeLines(*base, our.Text, their.Text) : std::nullopt;
        if (merged) {
          step.Action = TMergeAction::Merged;
          step.Text = *merged;
        } else if (ourTexts.count(their.Text)) {
          // Kept apart by an earlier merge of this copy.
          step.Action = TMergeAction::Same;
        } else {
          step.Action = TMergeAction::Conflict;
          step.Text = their.Text;
          step.Notation = their.Notation;
          step.NewTitle = titles.CopyOf(their.Title, copyDate);
        }
      }
    } else if (theirs.Deleted.count(our.Id)) {
      if (protectedHere.count(our.Id))
        step.Action = TMergeAction::KeptProtected;
      else
        step.Action = FindKept(theirs, our.Id, our.Text) ? TMergeAction::Deleted : TMergeAction::KeptChanged;
    } else {
      step.Action = TMergeAction::NewHere;
    }
    steps.push_back(std::move(step));
  }

  for (std::size_t i = 0; i < theirs.Pages.size(); ++i) {
    if (matched[i]) continue;
    const TMergePage& their = theirs.Pages[i];
    TMergeStep step;
    step.Title = their.Title;
    step.TheirIndex = static_cast<int>(i);
    step.Text = their.Text;
    step.Notation = their.Notation;
    if (ours.Deleted.count(their.Id)) {
      step.Action = FindKept(ours, their.Id, their.Text) ? TMergeAction::StaysDeleted : TMergeAction::Revived;
    } else {
      step.Action = TMergeAction::NewThere;
      const auto same = ourByTitle.find(their.Title);
      if (same != ourByTitle.end() && same->second->Text == their.Text) {
        step.Action = TMergeAction::Same;
        step.OurId = same->second->Id;
      }
    }
    if (step.Action == TMergeAction::Revived || step.Action == TMergeAction::NewThere) {
      if (titles.Taken(their.Title)) {
        step.Action = step.Action == TMergeAction::NewThere ? TMergeAction::NewThereCopy : step.Action;
        step.NewTitle = titles.CopyOf(their.Title, copyDate);
      } else {
        titles.Take(their.Title);
      }
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

TMergeSide ReadMergeSide(TWikiFile& file, std::set<std::int32_t>* protectedIds) {
  TMergeSide side;
  {
    TStatement pages(file.Connection(), kPages);
    while (pages.Step()) {
      TMergePage page;
      page.Id = static_cast<std::int32_t>(pages.ColumnInt("id"));
      page.CreatedAt = pages.ColumnText("created_at");
      page.Title = pages.ColumnText("title");
      page.Notation = static_cast<TNotation>(pages.ColumnInt("notation"));
      page.Text = pages.ColumnText("content");
      if (protectedIds && (pages.ColumnInt("read_only") != 0 || pages.ColumnInt("deletion_protection") != 0))
        protectedIds->insert(page.Id);
      side.Pages.push_back(std::move(page));
    }
  }
  TPageHistory history(file);
  std::set<std::int32_t> ids;
  for (const TMergePage& page : side.Pages) ids.insert(page.Id);
  for (const TDeletedPage& deleted : history.DeletedPages()) {
    side.Deleted.insert(deleted.PageId);
    ids.insert(deleted.PageId);
  }
  for (std::int32_t id : ids) {
    std::vector<TMergeSide::TKept> kept;
    for (const TPageVersion& version : history.Versions(id)) {
      try {
        if (auto text = history.VersionText(version.Id)) kept.push_back({version.Title, std::move(*text)});
      } catch (const std::runtime_error&) {
        // A version that cannot be rebuilt is no evidence either way.
      }
    }
    if (!kept.empty()) side.History[id] = std::move(kept);
  }
  return side;
}

namespace {

void WriteMerge(TWikiSession& ours, const TMergeSide& theirs, const std::vector<TMergeStep>& steps) {
  ours.File().Transaction([&] {
    for (const TMergeStep& step : steps) {
      if (step.Action == TMergeAction::Theirs || step.Action == TMergeAction::Merged) {
        TPageChanges changes;
        changes.Content = step.Text;
        changes.Notation = step.Notation;
        if (!step.NewTitle.empty()) changes.Title = step.NewTitle;
        ours.ChangePage(ours.IndexOfId(step.OurId), changes);
      } else if (step.Action == TMergeAction::Deleted) {
        ours.DeletePage(ours.IndexOfId(step.OurId));
      }
    }
    // The other copy's pages in its order: each new one after the page before it there.
    std::map<int, std::int32_t> placed;  // their index -> our page id
    for (const TMergeStep& step : steps)
      if (step.TheirIndex >= 0 && step.OurId != 0 && step.Action != TMergeAction::Deleted)
        placed[step.TheirIndex] = step.OurId;
    std::map<int, const TMergeStep*> incoming;
    for (const TMergeStep& step : steps) {
      const bool comesIn = step.Action == TMergeAction::Conflict || step.Action == TMergeAction::Revived ||
                           step.Action == TMergeAction::NewThere || step.Action == TMergeAction::NewThereCopy;
      if (comesIn) incoming[step.TheirIndex] = &step;
    }
    std::int32_t anchor = 0;
    for (int i = 0; i < static_cast<int>(theirs.Pages.size()); ++i) {
      if (const auto at = placed.find(i); at != placed.end() && ours.IndexOfId(at->second) >= 0)
        anchor = at->second;
      const auto in = incoming.find(i);
      if (in == incoming.end()) continue;
      const TMergeStep& step = *in->second;
      const std::string& title = step.NewTitle.empty() ? step.Title : step.NewTitle;
      const int after = anchor ? ours.IndexOfId(anchor) : -1;
      ours.SetCurrentIndex(after);
      int index = ours.CreatePage(title, step.Notation, step.Text);
      if (after < 0 && index != 0) {
        ours.MovePage(index, 0);
        index = 0;
      }
      anchor = ours.Pages()[static_cast<std::size_t>(index)].Id();
    }
  });
}

}  // namespace

void ApplyMerge(TWikiSession& ours, const TMergeSide& theirs, const std::vector<TMergeStep>& steps) {
  TDocument* current = ours.CurrentPage();
  const std::int32_t currentId = current ? current->Id() : -1;
  try {
    WriteMerge(ours, theirs, steps);
  } catch (...) {
    // The commands inside were rolled back with the transaction: the list follows the file.
    ours.ReloadPages();
    throw;
  }
  ours.SetCurrentIndex(currentId >= 0 ? ours.IndexOfId(currentId) : -1);
}

}  // namespace brisko
