#pragma once

#include <cstdint>
#include <filesystem>

namespace brisko {

class TConnection;

// What happened to the open wiki file since the watch last looked.
// Changed: another connection (a second window, brisko-cli, the sqlite3 command) committed a change.
// Replaced: another file now has the wiki's name (a sync service or a copy put there), so the
// connection still reads the old one. Missing: nothing has the name any more.
enum class TOutsideChange { None, Changed, Replaced, Missing };

// Notices changes made to a wiki file by others: SQLite's data version moves with every commit of
// another connection (never with our own), and the file's device and inode tell a replaced file.
class TChangeWatch {
 public:
  // Takes the present state of `connection`'s file as the known one.
  void Reset(const TConnection& connection);
  // Forgets the file; Check then reports None.
  void Clear() { FKnown = false; }
  TOutsideChange Check(const TConnection& connection) const;

  // Where the known file lies now, found through this process's open descriptors (the kernel
  // follows a rename); empty when no descriptor holds it or it has no name any more.
  std::filesystem::path CurrentName() const;

  // Copies the whole database of `connection` into a new file `target` through SQLite's online
  // backup: the way to keep a wiki whose file was deleted while it was open. An existing
  // `target` is refused (std::runtime_error), as is any failure, after which no `target` is left.
  static void SaveCopy(const TConnection& connection, const std::filesystem::path& target);

  // The data version of the connection (PRAGMA data_version).
  static std::int64_t DataVersion(const TConnection& connection);

 private:
  bool FKnown = false;
  std::int64_t FDataVersion = 0;
  std::uint64_t FDevice = 0;
  std::uint64_t FInode = 0;
};

}  // namespace brisko
