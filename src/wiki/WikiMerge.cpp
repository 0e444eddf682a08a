#include "wiki/WikiMerge.h"

#include <optional>
#include <stdexcept>

#include "storage/PageHistory.h"
#include "storage/Statement.h"
#include "storage/WikiFile.h"
#include "wiki/LineMerge.h"
#include "wiki/PageCommands.h"
#include "wiki/SessionLinks.h"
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

// The newest version of ours kept by both sides.
const TMergeSide::TKept* CommonKept(const TMergeSide& ours, const TMergeSide& theirs, std::int32_t id) {
  const auto found = ours.History.find(id);
  if (found == ours.History.end()) return nullptr;
  for (auto kept = found->second.rbegin(); kept != found->second.rend(); ++kept)
    if (FindKept(theirs, id, kept->Text)) return &*kept;
  return nullptr;
}

std::optional<std::string> CommonBase(const TMergeSide& ours, const TMergeSide& theirs, std::int32_t id) {
  if (const TMergeSide::TKept* kept = CommonKept(ours, theirs, id)) return kept->Text;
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

const std::vector<TAttachment>& FilesOf(const std::map<std::int32_t, std::vector<TAttachment>>& files,
                                        std::int32_t id) {
  static const std::vector<TAttachment> kNone;
  const auto found = files.find(id);
  return found == files.end() ? kNone : found->second;
}

const TAttachment* Named(const std::vector<TAttachment>& files, const std::string& name) {
  for (const TAttachment& file : files)
    if (file.Name == name) return &file;
  return nullptr;
}

// Whether `files` holds a deleted attachment `name`, with `hash` unless that is empty.
bool HasDeleted(const std::vector<TAttachment>& files, const std::string& name, const std::string& hash) {
  for (const TAttachment& file : files)
    if (file.Name == name && (hash.empty() || file.Hash == hash)) return true;
  return false;
}

bool ContentHeld(const std::vector<TAttachment>& files, const std::string& hash) {
  for (const TAttachment& file : files)
    if (file.Hash == hash) return true;
  return false;
}

// "stem (copy date).ext", with " 2", " 3", ... after the date while the page has that name.
std::string FileCopyName(const std::string& name, const std::string& date, std::set<std::string>& taken) {
  const std::size_t dot = name.rfind('.');
  const bool hasExt = dot != std::string::npos && dot > 0;
  const std::string stem = hasExt ? name.substr(0, dot) : name;
  const std::string ext = hasExt ? name.substr(dot) : "";
  std::string copy = stem + " (copy " + date + ")" + ext;
  for (int n = 2; taken.count(copy); ++n)
    copy = stem + " (copy " + date + " " + std::to_string(n) + ")" + ext;
  taken.insert(copy);
  return copy;
}

std::vector<TFileStep> PlanFiles(const TMergeSide& ours, std::int32_t ourId, const TMergeSide& theirs,
                                 std::int32_t theirId, const std::string& copyDate) {
  const std::vector<TAttachment>& here = FilesOf(ours.Files, ourId);
  const std::vector<TAttachment>& there = FilesOf(theirs.Files, theirId);
  const std::vector<TAttachment>& goneHere = FilesOf(ours.DeletedFiles, ourId);
  const std::vector<TAttachment>& goneThere = FilesOf(theirs.DeletedFiles, theirId);
  std::set<std::string> taken;
  for (const TAttachment& file : here) taken.insert(file.Name);
  for (const TAttachment& file : there) taken.insert(file.Name);
  std::vector<TFileStep> steps;
  for (const TAttachment& our : here) {
    TFileStep step;
    step.Name = our.Name;
    if (const TAttachment* their = Named(there, our.Name)) {
      if (their->Hash == our.Hash) continue;
      step.TheirHash = their->Hash;
      if (HasDeleted(goneThere, our.Name, our.Hash))
        step.Action = TFileAction::Theirs;
      else if (HasDeleted(goneHere, our.Name, their->Hash))
        step.Action = TFileAction::Ours;
      else if (ContentHeld(here, their->Hash))
        continue;  // kept apart by an earlier merge of this copy
      else {
        step.Action = TFileAction::Conflict;
        step.NewName = FileCopyName(our.Name, copyDate, taken);
      }
    } else if (HasDeleted(goneThere, our.Name, our.Hash)) {
      step.Action = TFileAction::Deleted;
    } else {
      step.Action = HasDeleted(goneThere, our.Name, {}) ? TFileAction::KeptChanged : TFileAction::NewHere;
    }
    steps.push_back(std::move(step));
  }
  for (const TAttachment& their : there) {
    if (Named(here, their.Name)) continue;
    TFileStep step;
    step.Name = their.Name;
    step.TheirHash = their.Hash;
    if (HasDeleted(goneHere, their.Name, their.Hash))
      step.Action = TFileAction::StaysDeleted;
    else
      step.Action = HasDeleted(goneHere, their.Name, {}) ? TFileAction::Revived : TFileAction::NewThere;
    steps.push_back(std::move(step));
  }
  return steps;
}

// Whether a page deleted on one side has other attachments on the other: those of a deleted page
// stay beside it as they were.
bool FilesChanged(const TMergeSide& ours, const TMergeSide& theirs, std::int32_t id) {
  std::set<std::pair<std::string, std::string>> here, there;
  for (const TAttachment& file : FilesOf(ours.Files, id)) here.emplace(file.Name, file.Hash);
  for (const TAttachment& file : FilesOf(theirs.Files, id)) there.emplace(file.Name, file.Hash);
  return here != there;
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

const char* FileActionName(TFileAction action) {
  switch (action) {
    case TFileAction::Ours:
      return "file-ours";
    case TFileAction::Theirs:
      return "file-theirs";
    case TFileAction::Conflict:
      return "file-conflict";
    case TFileAction::Deleted:
      return "file-deleted";
    case TFileAction::KeptChanged:
      return "file-kept-changed";
    case TFileAction::StaysDeleted:
      return "file-stays-deleted";
    case TFileAction::Revived:
      return "file-revived";
    case TFileAction::NewHere:
      return "file-new-here";
    case TFileAction::NewThere:
      return "file-new-there";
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
      step.Files = PlanFiles(ours, our.Id, theirs, their.Id, copyDate);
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
      // Renamed there only, as the title of the newest common version shows: the new title.
      const bool keepsPage = step.Action == TMergeAction::Same || step.Action == TMergeAction::Ours ||
                             step.Action == TMergeAction::Merged;
      if (keepsPage && their.Title != our.Title && !titles.Taken(their.Title)) {
        const TMergeSide::TKept* common = CommonKept(ours, theirs, our.Id);
        if (common && common->Title == our.Title) {
          step.NewTitle = their.Title;
          titles.Take(their.Title);
        }
      }
    } else if (theirs.Deleted.count(our.Id)) {
      if (protectedHere.count(our.Id))
        step.Action = TMergeAction::KeptProtected;
      else
        step.Action = FindKept(theirs, our.Id, our.Text) && !FilesChanged(ours, theirs, our.Id)
                          ? TMergeAction::Deleted
                          : TMergeAction::KeptChanged;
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
      step.Action = FindKept(ours, their.Id, their.Text) && !FilesChanged(ours, theirs, their.Id)
                        ? TMergeAction::StaysDeleted
                        : TMergeAction::Revived;
    } else {
      step.Action = TMergeAction::NewThere;
      const auto same = ourByTitle.find(their.Title);
      if (same != ourByTitle.end() && same->second->Text == their.Text) {
        step.Action = TMergeAction::Same;
        step.OurId = same->second->Id;
        step.Files = PlanFiles(ours, step.OurId, theirs, their.Id, copyDate);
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
  side.File = &file;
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
  const TAttachments attachments(file);
  TStatement tables(file.Connection(),
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'attachments'");
  // Most wikis have never had an attachment: no question per page for them.
  if (tables.Step() && tables.ColumnInt(0) != 0)
    for (std::int32_t id : ids) {
      if (auto files = attachments.List(id); !files.empty()) side.Files[id] = std::move(files);
      if (auto gone = attachments.Deleted(id); !gone.empty()) side.DeletedFiles[id] = std::move(gone);
    }
  return side;
}

namespace {

std::string TheirBytes(const TMergeSide& theirs, const std::string& hash) {
  if (!theirs.File) throw std::logic_error("the other copy's attachments cannot be read");
  TAttachment file;
  file.Hash = hash;
  return TAttachments(*theirs.File).Content(file);
}

void WriteFiles(TAttachments& files, std::int32_t pageId, const TMergeSide& theirs,
                const std::vector<TFileStep>& steps) {
  for (const TFileStep& step : steps) {
    switch (step.Action) {
      case TFileAction::Theirs:
        files.Delete(pageId, step.Name);
        files.Attach(pageId, step.Name, TheirBytes(theirs, step.TheirHash));
        break;
      case TFileAction::Revived:
      case TFileAction::NewThere:
        files.Attach(pageId, step.Name, TheirBytes(theirs, step.TheirHash));
        break;
      case TFileAction::Conflict:
        files.Attach(pageId, step.NewName, TheirBytes(theirs, step.TheirHash));
        break;
      case TFileAction::Deleted:
        files.Delete(pageId, step.Name);
        break;
      default:
        break;
    }
  }
}

// A page that came in from the other copy gets the attachments it has there, and only those (one
// made again here may have brought back those of the page deleted here).
void BringFiles(TAttachments& files, std::int32_t pageId, const TMergeSide& theirs, std::int32_t theirId) {
  const std::vector<TAttachment>& there = FilesOf(theirs.Files, theirId);
  for (const TAttachment& here : files.List(pageId)) {
    const TAttachment* their = Named(there, here.Name);
    if (!their || their->Hash != here.Hash) files.Delete(pageId, here.Name);
  }
  for (const TAttachment& their : there)
    if (!files.Find(pageId, their.Name)) files.Attach(pageId, their.Name, TheirBytes(theirs, their.Hash));
}

// Last, once every text is written: links of one side to a page the other renamed follow the
// rename. Renamed there: the page takes the new title with the links to it here. Kept under this
// side's title (renamed here, or no common version tells): the links that came from there to the
// other title, while no page here has it, are pointed at this one (the page is given the other
// title and renamed back with its links).
void FollowRenames(TWikiSession& ours, const TMergeSide& theirs, const std::vector<TMergeStep>& steps) {
  for (const TMergeStep& step : steps) {
    if (step.OurId == 0 || step.TheirIndex < 0 || step.Action == TMergeAction::Deleted) continue;
    const int index = ours.IndexOfId(step.OurId);
    if (index < 0) continue;
    if (step.Action != TMergeAction::Conflict && !step.NewTitle.empty()) {
      ours.Links().RenamePageRewritingLinks(index, step.NewTitle);
      continue;
    }
    const std::string& theirTitle = theirs.Pages[static_cast<std::size_t>(step.TheirIndex)].Title;
    const std::string ourTitle = ours.Pages()[static_cast<std::size_t>(index)].Title();
    if (theirTitle == ourTitle || ours.IndexOfTitle(theirTitle) >= 0) continue;
    TPageChanges back;
    back.Title = theirTitle;
    ours.ChangePage(index, back);
    ours.Links().RenamePageRewritingLinks(index, ourTitle);
  }
}

void WriteMerge(TWikiSession& ours, const TMergeSide& theirs, const std::vector<TMergeStep>& steps) {
  ours.File().Transaction([&] {
    TAttachments files(ours.File());
    for (const TMergeStep& step : steps) {
      if (step.OurId != 0 && !step.Files.empty()) WriteFiles(files, step.OurId, theirs, step.Files);
      if (step.Action == TMergeAction::Theirs || step.Action == TMergeAction::Merged) {
        TPageChanges changes;
        changes.Content = step.Text;
        changes.Notation = step.Notation;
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
      BringFiles(files, anchor, theirs, theirs.Pages[static_cast<std::size_t>(i)].Id);
    }
    FollowRenames(ours, theirs, steps);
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
