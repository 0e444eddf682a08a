#include "storage/Backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "storage/Connection.h"
#include "storage/DatabaseError.h"
#include "storage/Statement.h"

namespace fs = std::filesystem;

namespace brisko {
namespace {

// A sync client or the window may hold a lock a moment longer: wait for it this often.
constexpr int kBusyRetries = 50;
constexpr auto kBusyPause = std::chrono::milliseconds(100);

class TRawDatabase {
 public:
  TRawDatabase(const fs::path& path, int flags) {
    const int rc = sqlite3_open_v2(path.c_str(), &FDb, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) Fail(rc, path);
    sqlite3_extended_result_codes(FDb, 1);
    sqlite3_busy_timeout(FDb, TConnection::kBusyTimeoutMs);
  }
  ~TRawDatabase() { sqlite3_close_v2(FDb); }
  TRawDatabase(const TRawDatabase&) = delete;
  TRawDatabase& operator=(const TRawDatabase&) = delete;
  sqlite3* Handle() const { return FDb; }
  [[noreturn]] void Fail(int rc, const fs::path& path) const {
    const std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
    const int code = FDb ? sqlite3_extended_errcode(FDb) : rc;
    throw EDatabaseError(DatabaseFailureText(code, message, FDb ? sqlite3_system_errno(FDb) : 0, path), code);
  }

 private:
  sqlite3* FDb = nullptr;
};

// Runs one whole backup from `from` into `to`; the result code of the copy.
int Copy(sqlite3* to, sqlite3* from) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) return sqlite3_extended_errcode(to);
  int rc = SQLITE_OK;
  for (int attempt = 0;; ++attempt) {
    rc = sqlite3_backup_step(backup, -1);
    if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt >= kBusyRetries) break;
    std::this_thread::sleep_for(kBusyPause);
  }
  const int finished = sqlite3_backup_finish(backup);
  if (rc == SQLITE_DONE) return finished == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(to);
  return rc;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Of this process and call alone: two windows backing up one wiki in the same second write
// beside each other, not into one file.
fs::path PartPath(const fs::path& dest) {
  static std::atomic<unsigned> made{0};
  fs::path part = dest;
  part += "." + std::to_string(::getpid()) + "-" + std::to_string(++made) + ".part";
  return part;
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// Writes `from` into a new file at `part`.
void CopyToNewFile(sqlite3* from, const fs::path& part, const fs::path& shownPath) {
  RemoveQuietly(part);
  {
    TRawDatabase to(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const int rc = Copy(to.Handle(), from);
    if (rc != SQLITE_OK) {
      const std::string message = sqlite3_errstr(rc);
      RemoveQuietly(part);
      throw EDatabaseError(DatabaseFailureText(rc, message, 0, shownPath), rc);
    }
  }
}

void MoveInto(const fs::path& part, const fs::path& dest) {
  std::error_code error;
  fs::rename(part, dest, error);
  if (error) {
    RemoveQuietly(part);
    throw std::system_error(error, "Cannot write " + dest.string());
  }
  SyncFolder(dest.parent_path());
}

}  // namespace

void BackupDatabase(const TConnection& source, const fs::path& dest) {
  const fs::path part = PartPath(dest);
  CopyToNewFile(source.Handle(), part, source.Path());
  MoveInto(part, dest);
}

void RestoreDatabase(const fs::path& backup, const fs::path& target) {
  TRawDatabase from(backup, SQLITE_OPEN_READONLY);
  int rc = SQLITE_NOTADB;
  if (fs::exists(target)) {
    TRawDatabase to(target, SQLITE_OPEN_READWRITE);
    rc = Copy(to.Handle(), from.Handle());
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) to.Fail(rc, target);
  }
  if (rc == SQLITE_OK) return;
  // The target cannot take pages: a whole new file takes its place, and journals of the damaged
  // file must not be played back onto it.
  const fs::path part = PartPath(target);
  CopyToNewFile(from.Handle(), part, backup);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) RemoveQuietly(target.string() + suffix);
  MoveInto(part, target);
}

std::string QuickCheck(const fs::path& path) {
  try {
    TConnection connection;
    // Read only, so that checking leaves the file and any journal beside it as they are.
    connection.OpenReadOnly(path, nullptr);
    TStatement check(connection, "PRAGMA quick_check;");
    std::string problems;
    while (check.Step()) {
      const std::string line = check.ColumnText(0);
      if (line == "ok") continue;
      problems += line + "\n";
    }
    // As the open checks it: a file shorter than its pages, whose lost pages no check may reach.
    TStatement mode(connection, "PRAGMA journal_mode;");
    if (mode.Step() && mode.ColumnText(0) != "wal") {
      TStatement pages(connection, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size;");
      std::error_code error;
      const auto size = fs::file_size(path, error);
      if (pages.Step() && !error && static_cast<std::int64_t>(size) < pages.ColumnInt(0))
        problems += "the file is shorter than it should be\n";
    }
    return problems;
  } catch (const EDatabaseError& error) {
    return std::string(error.what()) + "\n";
  }
}

std::int64_t CountPages(const fs::path& path) {
  try {
    TConnection connection;
    connection.OpenReadOnly(path, nullptr);
    TStatement count(connection, "SELECT COUNT(*) FROM documents;");
    return count.Step() ? count.ColumnInt(0) : -1;
  } catch (const EDatabaseError&) {
    return -1;
  }
}

}  // namespace brisko
