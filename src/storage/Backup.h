#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace brisko {

class TConnection;

// Copies the database behind `source` to `dest` through SQLite's online backup, page by page under
// SQLite's own locks, so a copy taken while another program writes is never torn. The copy is
// written beside `dest` and renamed onto it when complete; an existing `dest` is replaced.
void BackupDatabase(const TConnection& source, const std::filesystem::path& dest);

// Writes the database `backup` into `target` through the online backup, so a program that has
// `target` open sees the change as its own write. A target SQLite cannot read as a database is
// replaced whole by a complete copy renamed onto it, its journal files removed (the caller keeps
// them aside first when they matter).
void RestoreDatabase(const std::filesystem::path& backup, const std::filesystem::path& target);

// The damage SQLite's quick check finds in the file, one problem a line; empty when it is sound.
// A file that is no database or cannot be opened is named so.
std::string QuickCheck(const std::filesystem::path& path);

// The number of pages of a wiki file, or -1 when it cannot be read.
std::int64_t CountPages(const std::filesystem::path& path);

}  // namespace brisko
