#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// The unsaved text of one page of one wiki, as the editor had it.
struct TRecovery {
  std::filesystem::path Wiki;  // absolute
  std::int32_t PageId = -1;
  std::string Title;
  std::string BaseHash;        // TextHash of the stored text the edit started from
  std::int64_t WrittenAt = 0;  // seconds since 1970, UTC
  std::string Text;
};

// A short fingerprint of a text (64-bit FNV-1a, in hex), to tell whether a stored text is still
// the one an edit started from.
std::string TextHash(std::string_view text);

// Recovery files in the user's state folder, one per wiki and page, named by a hash of the wiki's
// absolute path and the page id. A file is replaced atomically (written beside, flushed, renamed,
// folder flushed), so after a crash it holds either the previous or the new text, never a mix.
class TRecoveryJournal {
 public:
  // $XDG_STATE_HOME (else ~/.local/state) + "/Ostrel/Brisko/recovery".
  static std::filesystem::path DefaultFolder();
  explicit TRecoveryJournal(std::filesystem::path folder = DefaultFolder());

  const std::filesystem::path& Folder() const { return FFolder; }
  // The wiki's absolute path with links resolved, as the journal names it.
  static std::filesystem::path WikiPath(const std::filesystem::path& wiki);
  std::filesystem::path FileFor(const std::filesystem::path& wiki, std::int32_t pageId) const;

  // Raises std::runtime_error when the file cannot be written; the previous one then stays.
  void Write(const TRecovery& recovery) const;
  void Remove(const std::filesystem::path& wiki, std::int32_t pageId) const;
  // The readable recoveries of `wiki`; damaged files and those of other wikis are left out.
  std::vector<TRecovery> List(const std::filesystem::path& wiki) const;
  std::optional<TRecovery> Read(const std::filesystem::path& wiki, std::int32_t pageId) const;

 private:
  std::filesystem::path FFolder;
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
