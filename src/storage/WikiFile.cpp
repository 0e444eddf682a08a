#include "storage/WikiFile.h"

#include <sqlite3.h>

#include <optional>

#include "storage/DataBaseCommon.h"
#include "storage/DatabaseError.h"
#include "storage/SettingText.h"
#include "storage/Statement.h"

namespace brisko {
namespace {

std::optional<std::string> SchemaValue(const TConnection& connection, const char* key) {
  TStatement select(connection, "SELECT value FROM schemata WHERE key = :Key;");
  select.Bind("Key", key);
  if (!select.Step()) return std::nullopt;
  return select.ColumnText(0);
}

bool HasSchemata(const TConnection& connection) {
  TStatement select(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schemata';");
  return select.Step();
}

[[noreturn]] void Refuse(const EDatabaseError& error, const std::filesystem::path& path) {
  switch (error.primaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw EWikiOpenError(TWikiOpenError::Locked, "The file is locked by another process: " + path.string());
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw EWikiOpenError(TWikiOpenError::NotDatabase, "Not a database file: " + path.string());
    case SQLITE_CANTOPEN:
      throw EWikiOpenError(TWikiOpenError::CannotOpen, "Cannot open the file: " + path.string());
    default:
      throw EWikiOpenError(TWikiOpenError::NotWiki, "Not a wiki file (" + std::string(error.what()) + "): " + path.string());
  }
}

}  // namespace

void CheckWikiFile(const TConnection& connection) {
  const std::filesystem::path& path = connection.Path();
  try {
    if (!HasSchemata(connection))
      throw EWikiOpenError(TWikiOpenError::NotWiki, "Not a wiki file (no schemata table): " + path.string());
    if (SchemaValue(connection, "AppName").value_or("") != "Brisko")
      throw EWikiOpenError(TWikiOpenError::OtherApplication, "Not a wiki file (AppName is not Brisko): " + path.string());
    std::string text = SchemaValue(connection, "DataVersion").value_or("0");
    std::optional<int> version = TextToInt(text);
    if (!version)
      throw EWikiOpenError(TWikiOpenError::UnsupportedVersion, "Invalid wiki data version '" + text + "': " + path.string());
    if (*version != kWikiDataVersion)
      throw EWikiOpenError(TWikiOpenError::UnsupportedVersion, "Unsupported wiki data version " + text + " (" +
                                                                   std::to_string(kWikiDataVersion) +
                                                                   " expected): " + path.string());
  } catch (const EDatabaseError& error) {
    Refuse(error, path);
  }
}

namespace {

constexpr long long kWikiMapBytes = 1LL << 30;

}  // namespace

void OpenWikiFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    throw EWikiOpenError(TWikiOpenError::Missing, "File not found: " + path.string());
  if (std::filesystem::is_directory(path, error))
    throw EWikiOpenError(TWikiOpenError::CannotOpen, "Not a file: " + path.string());
  TConnection connection;
  try {
    // Without the create flag SQLite never makes a file that vanished meanwhile.
    connection.Open(path, TOpenMode::Existing);
  } catch (const EDatabaseError& e) {
    Refuse(e, path);
  }
  CheckWikiFile(connection);
  // A search reads every page's text: mapped pages are read in place rather than copied by a
  // system call each (the file's format is untouched).
  connection.Execute("PRAGMA mmap_size = " + std::to_string(kWikiMapBytes) + ";");
  TDataBaseCommon::Connection() = std::move(connection);
}

}  // namespace brisko
