#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Notation.h"

namespace brisko {

// The unsaved text of one page of one wiki, as the editor of one process had it.
struct TRecovery {
  // The wiki's "WikiIdentity", or PathIdentity of its file when it has none.
  std::string Identity;
  std::filesystem::path Wiki;  // where the wiki was when the text was written
  std::string Process;         // who wrote it; empty for a file of an older version
  std::int32_t PageId = -1;
  std::string Title;
  TNotation Notation = TNotation::Text;
  std::string BaseHash;        // TextHash of the stored text the edit started from
  std::int64_t WrittenAt = 0;  // seconds since 1970, UTC
  std::string Text;
  std::filesystem::path File;  // set by reading
};

// A short fingerprint of a text (64-bit FNV-1a, in hex), to tell whether a stored text is still
// the one an edit started from.
std::string TextHash(std::string_view text);

// Recovery files in the user's state folder, one per wiki, process and page, named by a hash of
// the wiki's identity, the process and the page id. A file is replaced atomically (written
// beside, flushed, renamed, folder flushed), so after a crash it holds either the previous or the
// new text, never a mix. Each process holds a lock on "<process>.lock" from its first write on;
// the files of a process whose lock is free are orphans, left by a process that is gone.
class TRecoveryJournal {
 public:
  // $XDG_STATE_HOME (else ~/.local/state) + "/Ostrel/Brisko/recovery".
  static std::filesystem::path DefaultFolder();
  // This process: pid, start time and boot, and a count of the journals it made, so that a reused
  // pid or a second window of the same process is never taken for the writer.
  static std::string ThisProcess();
  // `process`: letters, digits and dots only (std::invalid_argument otherwise).
  explicit TRecoveryJournal(std::filesystem::path folder = DefaultFolder(),
                            std::string process = ThisProcess());
  ~TRecoveryJournal();
  TRecoveryJournal(const TRecoveryJournal&) = delete;
  TRecoveryJournal& operator=(const TRecoveryJournal&) = delete;

  const std::filesystem::path& Folder() const { return FFolder; }
  const std::string& Process() const { return FProcess; }
  // The wiki's absolute path with links resolved.
  static std::filesystem::path WikiPath(const std::filesystem::path& wiki);
  // The identity of a wiki that has no identity of its own.
  static std::string PathIdentity(const std::filesystem::path& wiki);
  // This process's file for the page.
  std::filesystem::path FileFor(const std::string& identity, std::int32_t pageId) const;

  // Writes under this process. Raises std::runtime_error when the file cannot be written; the
  // previous one then stays.
  void Write(const TRecovery& recovery) const;
  // Removes this process's file of the page; those of others stay.
  void Remove(const std::string& identity, std::int32_t pageId) const;
  std::optional<TRecovery> Read(const std::string& identity, std::int32_t pageId) const;
  // The readable recoveries of the wiki left by processes that are gone, whichever wrote them;
  // damaged files, those of other wikis and those of running processes are left out.
  std::vector<TRecovery> Orphans(const std::string& identity) const;
  // Removes a file Orphans returned.
  void Discard(const TRecovery& orphan) const;
  // Whether the lock of `process` is free (or gone).
  bool IsGone(const std::string& process) const;

 private:
  void HoldLock() const;

  std::filesystem::path FFolder;
  std::string FProcess;
  mutable int FLock = -1;
};

// When the editor's text is due for the journal: after every change, once no further change has
// come for `delay`. The window drives it from a timer; nothing here waits.
class TRecoverySchedule {
 public:
  using Clock = std::chrono::steady_clock;
  explicit TRecoverySchedule(std::chrono::milliseconds delay = std::chrono::seconds(1)) : FDelay(delay) {}

  std::chrono::milliseconds Delay() const { return FDelay; }
  void Edited(Clock::time_point now) {
    FPending = true;
    FLastEdit = now;
  }
  bool Pending() const { return FPending; }
  bool Due(Clock::time_point now) const { return FPending && now - FLastEdit >= FDelay; }
  // The text was written to the journal, or saved: nothing waits any more.
  void Done() { FPending = false; }

 private:
  std::chrono::milliseconds FDelay;
  bool FPending = false;
  Clock::time_point FLastEdit{};
};

}  // namespace brisko
