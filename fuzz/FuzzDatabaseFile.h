// What the fuzz targets that open a database file from the input share: the file they write it
// to, and the checks of settings read from it.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "storage/Connection.h"
#include "storage/Statement.h"

namespace brisko::fuzz {

// `name` in a folder of its own, in memory where the system offers it: every write is flushed,
// and the disk is shared.
inline std::filesystem::path MakeInputPath(const std::string& folder, const std::string& name) {
  const std::filesystem::path memory = "/dev/shm";
  std::string pattern =
      ((std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path()) /
       (folder + "-XXXXXX"))
          .string();
  if (!mkdtemp(pattern.data())) std::abort();
  return std::filesystem::path(pattern) / name;
}

// The input as the whole file, with no journal of an earlier run beside it.
inline void WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::filesystem::remove(path.string() + "-journal");
  std::filesystem::remove(path.string() + "-wal");
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A damaged file may lose a write without a word (SQLite does not promise to notice every damage),
// so only an intact one must read back what was written.
inline bool Intact(TConnection& connection) {
  try {
    TStatement check(connection, "PRAGMA integrity_check;");
    return check.Step() && check.ColumnText(0) == "ok";
  } catch (const std::exception&) {
    return false;
  }
}

// A setting reads the same twice, and written back reads as its codec says; a value that is not
// of its kind or a damaged file is reported with a message, not a crash.
template <typename Codec, typename Read, typename Write>
void CheckSetting(Read read, Write write, typename Codec::Value defaultValue, bool intact) {
  try {
    const typename Codec::Value value = read();
    if (read() != value) std::abort();
    write(value);
    if (intact && read() != Codec::FromText(Codec::ToText(value), defaultValue)) std::abort();
  } catch (const std::exception& error) {
    if (*error.what() == '\0') std::abort();
  }
}

}  // namespace brisko::fuzz
