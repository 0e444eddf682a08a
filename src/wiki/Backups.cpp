/*
 * Keeps dated copies of a wiki in a folder of its own, thins them out and puts one back on
 * request. The UTC time in a file's name is the only record of when a copy was made: NewPath
 * writes it through Stamp, and List reads it back through ParseStamp. Make and Restore both add a
 * copy first and call Prune last, which removes what ToRemove selects from the listed times. Times
 * are seconds since 1970, and the caller passes in the current one.
 */
#include "wiki/Backups.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

#include "storage/Backup.h"
#include "storage/Connection.h"
#include "storage/WikiFile.h"
#include "wiki/RecoveryJournal.h"

namespace fs = std::filesystem;

namespace brisko {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS
constexpr std::size_t kMaxStem = 40;

// Rounds down also before 1970, where plain division would round towards zero: -1 gives (-1 -
// 86400 + 1) / 86400 = -1, the day before day 0.
std::int64_t DayOf(std::int64_t time) { return time >= 0 ? time / kDay : (time - kDay + 1) / kDay; }
// 1970-01-01 was a Thursday: shifting by three days makes weeks begin on Monday.
std::int64_t WeekOf(std::int64_t time) {
  // Sunday 4 January 1970 is day 3, shifted to 6, and falls in week 0; the Monday after it is day
  // 4, shifted to 7, and begins week 1.
  const std::int64_t day = DayOf(time) + 3;
  return day >= 0 ? day / 7 : (day - 6) / 7;
}

// Writes UTC, so a change of the local time zone or of daylight saving does not affect names; 0
// gives "19700101-000000". ParseStamp depends on these positions.
std::string Stamp(std::int64_t time) {
  using namespace std::chrono;
  const sys_seconds at{seconds(time)};
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss clock(at - day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02u%02u-%02ld%02ld%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long>(clock.seconds().count()));
  return text;
}

// Reads only the first 15 characters, so a counter or "-damaged" may follow. The digits are
// checked before std::stoi sees them, and dates that do not exist, such as 20240230, give none.
std::optional<std::int64_t> ParseStamp(const std::string& name) {
  if (name.size() < kStampLength || name[8] != '-') return std::nullopt;
  for (std::size_t i = 0; i < kStampLength; ++i)
    if (i != 8 && (name[i] < '0' || name[i] > '9')) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t length) { return std::stoi(name.substr(at, length)); };
  using namespace std::chrono;
  const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(4, 2))),
                            day(static_cast<unsigned>(number(6, 2)))};
  const int hour = number(9, 2), minute = number(11, 2), second = number(13, 2);
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return sys_days(date).time_since_epoch().count() * kDay + hour * 3600 + minute * 60 + second;
}

// Replaces each byte outside the plain ASCII set by "_" and stops at 40 bytes: "My Wiki" becomes
// "My_Wiki". Different names can end up equal, so the result is not unique by itself.
std::string SafeStem(const fs::path& wiki) {
  std::string stem;
  for (char c : wiki.stem().string()) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       c == '.' || c == '-' || c == '_';
    stem += plain ? c : '_';
    if (stem.size() >= kMaxStem) break;
  }
  // A name of dots alone would climb out of the folder.
  if (stem.find_first_not_of('.') == std::string::npos) stem = "wiki" + stem;
  return stem;
}

// A missing file is no error, but a failed copy throws, which stops Restore before it overwrites
// the wiki.
void CopyIfPresent(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (!fs::exists(from, error)) return;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) throw std::system_error(error, "Cannot keep " + from.string());
}

}  // namespace

std::int64_t NowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string UtcText(std::int64_t time) {
  const std::string stamp = Stamp(time);
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) +
         ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

fs::path TBackups::DefaultRoot() { return TRecoveryJournal::DefaultFolder().parent_path() / "backups"; }

TBackups::TBackups(fs::path root) : FRoot(std::move(root)) {}

fs::path TBackups::FolderFor(const fs::path& wiki) const {
  // The stem is there for people reading the folder list; the hash of the path is there to tell
  // apart wikis of the same name in different folders.
  return FRoot / (SafeStem(wiki) + "-" + TextHash(TRecoveryJournal::WikiPath(wiki).native()));
}

fs::path TBackups::NewPath(const fs::path& wiki, std::int64_t now, const std::string& suffix) const {
  const fs::path folder = FolderFor(wiki);
  fs::create_directories(folder);
  const std::string stamp = Stamp(now);
  // A second copy within the same second gets a counter: "20240305-140709.wiki", then
  // "20240305-140709-2.wiki". The file itself is not created here, only its folder.
  for (int n = 1;; ++n) {
    const std::string name = stamp + (n > 1 ? "-" + std::to_string(n) : "") + suffix + ".wiki";
    if (!fs::exists(folder / name)) return folder / name;
  }
}

fs::path TBackups::Make(const TWikiFile& file, std::int64_t now) const {
  const fs::path path = NewPath(file.Path(), now, "");
  BackupDatabase(file.Connection(), path);
  // Pruning follows the copy, so an exception while copying leaves the older backups in place. The
  // new copy has the age 0 and is kept.
  Prune(file.Path(), now);
  return path;
}

std::optional<fs::path> TBackups::MakeDaily(const TWikiFile& file, std::int64_t now) const {
  // Days are UTC days: a copy from 23:59 UTC does not prevent another one two minutes later.
  for (const TBackupEntry& entry : List(file.Path()))
    if (DayOf(entry.Time) == DayOf(now)) return std::nullopt;
  return Make(file, now);
}

std::vector<TBackupEntry> TBackups::List(const fs::path& wiki) const {
  std::vector<TBackupEntry> entries;
  std::error_code error;
  // With the error code a folder that does not exist yet gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& item : fs::directory_iterator(FolderFor(wiki), error)) {
    const std::string name = item.path().filename().string();
    if (item.path().extension() != ".wiki" || !item.is_regular_file(error)) continue;
    const auto time = ParseStamp(name);
    // Files without a valid stamp are not listed and thus never pruned.
    if (!time) continue;
    TBackupEntry entry;
    entry.Path = item.path();
    entry.Time = *time;
    entry.TimeText = UtcText(*time);
    entry.Size = static_cast<std::int64_t>(item.file_size(error));
    entry.Damaged = name.find("-damaged") != std::string::npos;
    // A copy marked as damaged is not opened to count its pages; -1 stands for an unknown number.
    entry.Pages = entry.Damaged ? -1 : CountPages(item.path());
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const TBackupEntry& a, const TBackupEntry& b) {
    return a.Time != b.Time ? a.Time > b.Time : a.Path.filename() > b.Path.filename();
  });
  return entries;
}

void TBackups::Prune(const fs::path& wiki, std::int64_t now) const {
  const std::vector<TBackupEntry> entries = List(wiki);
  std::vector<std::int64_t> times;
  for (const TBackupEntry& entry : entries) times.push_back(entry.Time);
  // The indices refer to the times, which were filled in the order of the entries, so they fit
  // both. A file that cannot be deleted is passed over and is considered again at the next
  // pruning.
  for (std::size_t index : ToRemove(times, now)) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal"})
      fs::remove(entries[index].Path.string() + suffix, ignored);
  }
}

// Decides from the times alone and touches no files. A copy stays if it is less than a day old, or
// is the newest of its day or of its week within the limits. With copies from Monday 09:00 and
// 17:00 and now being Wednesday 18:00, the 17:00 one stays and the 09:00 one goes.
std::vector<std::size_t> TBackups::ToRemove(const std::vector<std::int64_t>& times, std::int64_t now) {
  std::vector<std::size_t> order(times.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
  std::set<std::size_t> kept;
  std::set<std::int64_t> days, weeks;
  // Going from new to old makes the first copy met in a day or week its newest. Only days and
  // weeks that have copies count towards the limits, so a long pause does not use them up.
  for (std::size_t index : order) {
    const std::int64_t time = times[index];
    if (now - time < kDay && time <= now) kept.insert(index);
    if (days.size() < kDays && days.insert(DayOf(time)).second) kept.insert(index);
    if (weeks.size() < kWeeks && weeks.insert(WeekOf(time)).second) kept.insert(index);
  }
  std::vector<std::size_t> removed;
  for (std::size_t index : order)
    if (!kept.count(index)) removed.push_back(index);
  std::sort(removed.begin(), removed.end());
  return removed;
}

fs::path TBackups::Restore(const fs::path& wiki, const fs::path& backup, std::int64_t now) const {
  // The backup is checked before anything happens to the wiki, so a bad one leaves the present
  // file as it was.
  if (const std::string damage = QuickCheck(backup); !damage.empty())
    throw std::runtime_error("The backup is damaged: " + backup.string() + ": " + damage);
  {
    TConnection check;
    check.OpenReadOnly(backup, nullptr);
    CheckWikiFile(check);
  }
  fs::path kept;
  std::error_code error;
  if (fs::exists(wiki, error)) {
    // A sound wiki is copied through the database.
    if (QuickCheck(wiki).empty()) {
      TConnection current;
      current.Open(wiki, TOpenMode::Existing);
      kept = NewPath(wiki, now, "");
      BackupDatabase(current, kept);
    } else {
      // A damaged one is copied as raw files, together with its journal and write-ahead log, which
      // may hold changes the main file lacks. They take the new name plus the same suffix, since
      // SQLite finds them by name.
      kept = NewPath(wiki, now, "-damaged");
      CopyIfPresent(wiki, kept);
      for (const char* suffix : {"-journal", "-wal"})
        CopyIfPresent(wiki.string() + suffix, kept.string() + suffix);
    }
  }
  RestoreDatabase(backup, wiki);
  // Comes last because pruning may delete the very backup being restored.
  Prune(wiki, now);
  // The path of the copy of the former wiki, or an empty path if there was none.
  return kept;
}

}  // namespace brisko
