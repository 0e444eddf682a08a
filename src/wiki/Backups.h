#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brisko {

class TWikiFile;

// One kept backup of a wiki.
struct TBackupEntry {
  std::filesystem::path Path;
  std::int64_t Time = 0;  // seconds since 1970, UTC, from the file's name
  std::string TimeText;   // UTC "YYYY-MM-DD HH:MM:SS"
  std::int64_t Size = 0;  // bytes
  std::int64_t Pages = -1;
  // A file that was damaged when it was set aside, kept byte for byte.
  bool Damaged = false;
};

// Rolling backups in the user's state folder, one sub-folder per wiki named by its file name
// (letters, digits, '.', '-' and '_' only) and a hash of its absolute path. A backup is named by
// its UTC time, "YYYYMMDD-HHMMSS.wiki", and written through SQLite's online backup.
//
// What stays after each backup, by the backups' times:
// - every backup of the last 24 hours (those made before a merge or a restore among them);
// - the newest backup of each of the 7 most recent days (UTC) that have one;
// - the newest backup of each of the 4 most recent weeks (Monday to Sunday, UTC) that have one.
// Everything else is removed. Counting days and weeks that have a backup, not calendar days, keeps
// the last good copies of a wiki that was not opened for a while.
class TBackups {
 public:
  static constexpr int kDays = 7;
  static constexpr int kWeeks = 4;

  // $XDG_STATE_HOME (else ~/.local/state) + "/Ostrel/Brisko/backups".
  static std::filesystem::path DefaultRoot();
  explicit TBackups(std::filesystem::path root = DefaultRoot());

  std::filesystem::path FolderFor(const std::filesystem::path& wiki) const;
  // Backs up the open file into its folder, then applies the rule; the new backup's path.
  std::filesystem::path Make(const TWikiFile& file, std::int64_t now) const;
  // Make, unless a backup of the same UTC day exists already.
  std::optional<std::filesystem::path> MakeDaily(const TWikiFile& file, std::int64_t now) const;
  // The wiki's backups, newest first.
  std::vector<TBackupEntry> List(const std::filesystem::path& wiki) const;
  void Prune(const std::filesystem::path& wiki, std::int64_t now) const;
  // Puts the backup in place of the wiki's file. The current file becomes a backup first: through
  // the online backup when it is sound, else byte for byte with its journal files as a damaged
  // one. Returns that backup's path (empty when there was no file). Raises std::runtime_error when
  // `backup` is no sound wiki file; the wiki is then not touched.
  std::filesystem::path Restore(const std::filesystem::path& wiki, const std::filesystem::path& backup,
                                std::int64_t now) const;

  // The indexes into `times` (seconds since 1970) the rule above removes at time `now`.
  static std::vector<std::size_t> ToRemove(const std::vector<std::int64_t>& times, std::int64_t now);

 private:
  std::filesystem::path NewPath(const std::filesystem::path& wiki, std::int64_t now,
                                const std::string& suffix) const;

  std::filesystem::path FRoot;
};

// The current time in seconds since 1970.
std::int64_t NowSeconds();
// "YYYY-MM-DD HH:MM:SS" of a UTC time.
std::string UtcText(std::int64_t time);

}  // namespace brisko
