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
