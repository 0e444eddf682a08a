#include "storage/ChangeWatch.h"

#include <sys/stat.h>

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
