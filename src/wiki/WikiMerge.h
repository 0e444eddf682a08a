#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "storage/Attachments.h"
#include "storage/Notation.h"

namespace brisko {

class TWikiFile;
class TWikiSession;

// One page of a copy as a merge sees it. Copies of one wiki share page ids; a page made on each
// side after they parted may get the same id, so a page is the same page when id and creation time
// agree.
struct TMergePage {
  std::int32_t Id = 0;
  std::string CreatedAt;
  std::string Title;
  TNotation Notation = TNotation::Text;
  std::string Text;
};

// A copy's pages in sort order, the kept texts of each page id (titles with them, oldest first) and
// the ids of its deleted pages.
struct TMergeSide {
  struct TKept {
    std::string Title;
    std::string Text;
  };
  std::vector<TMergePage> Pages;
  std::map<std::int32_t, std::vector<TKept>> History;
  std::set<std::int32_t> Deleted;
  // Attached and deleted attachments by page id; the bytes are read from `File` when written.
  std::map<std::int32_t, std::vector<TAttachment>> Files;
  std::map<std::int32_t, std::vector<TAttachment>> DeletedFiles;
  TWikiFile* File = nullptr;
};

// What happens to one attachment of a page both copies have, by name.
enum class TFileAction {
  Ours,          // changed or deleted and attached again here only: stays
  Theirs,        // changed there only: the other copy's bytes
  Conflict,      // changed on both sides: the other's bytes under `NewName` beside this side's
  Deleted,       // deleted there, unchanged here: deleted
  KeptChanged,   // deleted there, changed here: kept
  StaysDeleted,  // deleted here, unchanged there
  Revived,       // deleted here, changed there: the other's comes back
  NewHere,       // attached here only
  NewThere,      // attached there only: comes in
};

struct TFileStep {
  TFileAction Action = TFileAction::Ours;
  std::string Name;
  std::string NewName;    // of a conflict's other attachment
  std::string TheirHash;  // the other copy's content, for those that come in
};

// What happens to one page. "Here" is the wiki merged into, "there" the other copy.
enum class TMergeAction {
  Same,           // equal on both sides
  Ours,           // changed here only: stays
  Theirs,         // changed there only: the other copy's text
  Merged,         // changed on both sides, line by line
  Conflict,       // changed on both sides in the same lines: the other's text as a copy page
  Deleted,        // deleted there, unchanged here: deleted
  KeptChanged,    // deleted there, changed here: kept
  KeptProtected,  // deleted there, but read-only or protected here: kept
  StaysDeleted,   // deleted here, unchanged there
  Revived,        // deleted here, changed there: the other's page comes back
  NewHere,        // made here only
  NewThere,       // made there only: comes in
  NewThereCopy,   // made there under a title taken here by another text: comes in as a copy
};

struct TMergeStep {
  TMergeAction Action = TMergeAction::Same;
  std::string Title;     // the page's title here, else there
  std::string NewTitle;  // the title of a page that comes in, when it differs
  std::int32_t OurId = 0;
  int TheirIndex = -1;  // into the other side's pages
  std::string Text;     // the text written here
  TNotation Notation = TNotation::Text;
  std::vector<TFileStep> Files;  // of a page both copies keep, those not equal on both sides
};

// The steps merging `theirs` into `ours`, this side's pages first in their order, then the other's
// that are not here. A page of the other copy that cannot take its title is named
// "Title (copy `copyDate`)" (with " 2", " 3", ... when that is taken too). Nothing is written.
//
// The common ancestor of a page comes from the kept texts: when this side's text is one the other
// copy replaced, only the other side changed it, and the other way round; otherwise the newest
// kept text both sides hold is the base of a line merge. Without one the page is a conflict.
//
// Attachments of a page both copies keep go by name. Their common past is what the marked-deleted
// rows show, as history is not kept for them: equal content on both sides is one attachment; where
// one side holds a deleted attachment of that name with the other side's content, that side
// replaced or deleted it and the other did not change it; with no such row both changed it (two
// contents) or one attached it anew (one side only). The other's attachment of a conflict is named
// "stem (copy `copyDate`).ext". Pages that come in from the other copy bring its attachments; a page
// deleted there whose attachments changed here counts as changed.
std::vector<TMergeStep> PlanMerge(const TMergeSide& ours, const TMergeSide& theirs,
                                  const std::set<std::int32_t>& protectedHere, const std::string& copyDate);

// The pages, kept texts and deleted pages of an open file; `protectedIds` gets the pages that are
// read-only or protected from deletion.
TMergeSide ReadMergeSide(TWikiFile& file, std::set<std::int32_t>* protectedIds = nullptr);

// Writes the steps into the open session's wiki in one transaction: all or nothing. New pages of
// the other copy go after the page before them there (the first ones first); this side's pages keep
// their order. The current page stays current.
void ApplyMerge(TWikiSession& ours, const TMergeSide& theirs, const std::vector<TMergeStep>& steps);

// The word a report shows for the action ("same", "theirs", "merged", ...).
const char* MergeActionName(TMergeAction action);
// The same for an attachment ("file-theirs", "file-conflict", ...).
const char* FileActionName(TFileAction action);

}  // namespace brisko
