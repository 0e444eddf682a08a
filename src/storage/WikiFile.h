#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "storage/Connection.h"

namespace brisko {

// Why a file could not be opened as a wiki.
// NotWiki: a database without the wiki's settings; OtherApplication: settings naming another program.
// LoadFailed: the file was accepted but reading its pages failed.
// Damaged: a wiki cut short or missing a table or column that every command needs.
enum class TWikiOpenError {
  Missing,
  CannotOpen,
  NotDatabase,
  Locked,
  NotWiki,
  OtherApplication,
  UnsupportedVersion,
  LoadFailed,
  Damaged
};

class EWikiOpenError : public std::runtime_error {
 public:
  EWikiOpenError(TWikiOpenError kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  TWikiOpenError kind() const { return kind_; }

 private:
  TWikiOpenError kind_;
};

// The data version this program reads and writes.
constexpr int kWikiDataVersion = 1;

// Opens an existing wiki file and makes it the shared connection of the page records. The file
// must be a database whose "AppName" is exactly "Brisko" and whose "DataVersion" is exactly 1.
// Nothing is created or written; on refusal EWikiOpenError is raised and the shared connection
// stays as it was.
void OpenWikiFile(const std::filesystem::path& path);

// The checks of OpenWikiFile on a connection that is already open.
void CheckWikiFile(const TConnection& connection);

}  // namespace brisko
