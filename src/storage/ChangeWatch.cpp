#include "storage/ChangeWatch.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "storage/Connection.h"
#include "storage/Statement.h"

namespace brisko {
namespace {

bool FileIdentity(const std::filesystem::path& path, std::uint64_t& device, std::uint64_t& inode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  device = static_cast<std::uint64_t>(info.st_dev);
  inode = static_cast<std::uint64_t>(info.st_ino);
  return true;
}

}  // namespace

std::filesystem::path TChangeWatch::CurrentName() const {
  if (!FKnown) return {};
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
       it.increment(error)) {
    struct stat info {};
    if (::stat(it->path().c_str(), &info) != 0 || static_cast<std::uint64_t>(info.st_dev) != FDevice ||
        static_cast<std::uint64_t>(info.st_ino) != FInode)
      continue;
    // A deleted file keeps its descriptor but has no name.
    if (info.st_nlink == 0) return {};
    std::error_code ignored;
    std::filesystem::path name = std::filesystem::read_symlink(it->path(), ignored);
    if (ignored || !name.is_absolute()) continue;
    // The name must lead to this very file.
    std::uint64_t device = 0, inode = 0;
    if (FileIdentity(name, device, inode) && device == FDevice && inode == FInode) return name;
  }
  return {};
}

void TChangeWatch::SaveCopy(const TConnection& connection, const std::filesystem::path& target) {
  std::error_code error;
  if (std::filesystem::exists(target, error) || error)
    throw std::runtime_error("The file already exists: " + target.string());
  sqlite3* copy = nullptr;
  int result = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string message;
  if (result == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", connection.Handle(), "main");
    if (backup) {
      result = sqlite3_backup_step(backup, -1);
      const int finished = sqlite3_backup_finish(backup);
      if (result == SQLITE_DONE) result = finished;
    } else {
      result = sqlite3_errcode(copy);
    }
  }
  if (result != SQLITE_OK) message = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(result);
  const int closed = sqlite3_close(copy);
  if (result == SQLITE_OK && closed != SQLITE_OK) {
    result = closed;
    message = sqlite3_errstr(closed);
  }
  if (result != SQLITE_OK) {
    std::filesystem::remove(target, error);
    throw std::runtime_error("Cannot save a copy to " + target.string() + ": " + message);
  }
}

std::int64_t TChangeWatch::DataVersion(const TConnection& connection) {
  TStatement pragma(connection, "PRAGMA data_version");
  return pragma.Step() ? pragma.ColumnInt(0) : 0;
}

void TChangeWatch::Reset(const TConnection& connection) {
  FKnown = false;
  if (!connection.IsOpen()) return;
  FDataVersion = DataVersion(connection);
  FKnown = FileIdentity(connection.Path(), FDevice, FInode);
}

TOutsideChange TChangeWatch::Check(const TConnection& connection) const {
  if (!FKnown || !connection.IsOpen()) return TOutsideChange::None;
  std::uint64_t device = 0, inode = 0;
  if (!FileIdentity(connection.Path(), device, inode)) return TOutsideChange::Missing;
  if (device != FDevice || inode != FInode) return TOutsideChange::Replaced;
  return DataVersion(connection) != FDataVersion ? TOutsideChange::Changed : TOutsideChange::None;
}

}  // namespace brisko
