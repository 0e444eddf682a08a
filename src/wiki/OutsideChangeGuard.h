#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "storage/ChangeWatch.h"
#include "storage/Notation.h"

namespace brisko {

class TWikiSession;

// ChangedOutside: the stored text is no longer the one the editor started from (SaveContentChecked).
enum class TSaveResult { Saved, NoPage, NeedsConfirmation, ChangedOutside };

// Changes made by others to the open file: noticed, read in, and when the editor's page changed
// under it, the user's three answers (keep mine, take theirs, keep both).
class TOutsideChangeGuard {
 public:
  explicit TOutsideChangeGuard(TWikiSession& session) : FSession(session) {}
  TOutsideChangeGuard(const TOutsideChangeGuard&) = delete;
  TOutsideChangeGuard& operator=(const TOutsideChangeGuard&) = delete;

  // Changes made by others to the open file since the session last looked.
  TOutsideChange CheckOutside() const;
  // Reads the pages again after a change made outside, reopening a replaced file; the current page
  // stays current (by id, else by title). `editing`: the editor holds changes, so the text it
  // started from stays the one to compare with; otherwise the stored text becomes it.
  void Refresh(bool editing);
  // Reads the pages again when another program changed the file since they were read, so that a
  // command choosing a name or a position goes by the file; the current page stays current and
  // the text the editor started from stays the one to compare with. False when nothing changed,
  // the file is gone, or a transaction is running (its command has chosen already).
  bool ReloadIfChanged();
  // Where the open wiki lies now when it was moved; empty when it was not, or has no name any more.
  std::filesystem::path MovedTo() const;
  // The open wiki lies at `path` now: the connection is opened there again, so that SQLite's own
  // files go beside it, and the session knows the new path. The pages stay as they are: changes
  // made before the move are read by a Refresh.
  void FollowMove(const std::filesystem::path& path);
  // Whether the current page's stored text is no longer the one the editor started from (or the
  // page is gone from the file).
  bool CurrentPageChangedOutside();
  // The title of the page the editor started from, also when the page is gone.
  const std::string& BaseTitle() const { return FBaseTitle; }
  // The page's text as the file holds it now.
  std::string StoredText(int index) const;
  // SaveContent that first looks for changes made outside and answers ChangedOutside, writing
  // nothing, when the current page's stored text changed; then the user picks one of the three
  // answers below.
  TSaveResult SaveContentChecked(const std::string& text, bool emptyingConfirmed = false);
  // Keep mine: saves `text`; the other text becomes a version. A page deleted outside is made again.
  TSaveResult KeepMine(const std::string& text, bool emptyingConfirmed = false);
  // Take theirs: `myText` is kept as a version; returns the stored text, now the editor's.
  std::string TakeTheirs(const std::string& myText);
  // Keep both: the page keeps the other text and `myText` goes into a new page after it, named
  // "<title> (2)" (or the next free number), which becomes current. Returns its index.
  int KeepBoth(const std::string& myText);

 private:
  friend class TWikiSession;
  friend class TSessionHistory;
  friend class TSessionRecovery;
  // The current page's stored text is what the editor starts from; remembered to notice outside changes.
  void RememberBase();
  // The file as it is now is the one the session knows.
  void Watch();
  void Clear();
  // `title` when no page has it (and `numbered` is false), else "<title> (2)", "(3)", ...
  std::string FreeTitle(const std::string& title, bool numbered) const;

  TWikiSession& FSession;
  TChangeWatch FWatch;
  std::int32_t FBaseId = -1;
  std::string FBaseTitle;
  TNotation FBaseNotation = TNotation::Text;
  std::string FBaseHash;
  std::int64_t FBaseDataVersion = -1;
};

}  // namespace brisko
