/*
 * Opens, creates and checks wiki files, which are SQLite databases, and runs work on them in
 * transactions. Open tries the file on a separate connection, has CheckWikiFile accept or refuse
 * it, and only then replaces the member connection. Make works on the member connection directly
 * and closes it when the setup fails. Database errors met by Open and CheckWikiFile become
 * EWikiOpenError with a kind that callers can tell apart, whereas Make and Transaction let the
 * original exception through.
 */
#include "storage/WikiFile.h"

#include <sqlite3.h>

#include <optional>

#include "storage/DatabaseError.h"
#include "storage/SchemaSettings.h"
#include "storage/SettingText.h"
#include "storage/Statement.h"

namespace brisko {
namespace {

// AUTOINCREMENT keeps SQLite from giving a new row the id of a deleted one. The timestamp defaults
// apply on insert only; they do not refresh updated_at on an update.
constexpr const char* kCreateDocuments =
    "CREATE TABLE IF NOT EXISTS documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL UNIQUE, "
    "sort_order INTEGER NOT NULL, read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT NULL "
    "DEFAULT 0, notation INTEGER NOT NULL, created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
    "updated_at "
    "TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";
constexpr const char* kCreateContents =
    "CREATE TABLE IF NOT EXISTS contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL, created_at "
    "TIMESTAMP NOT "
    "NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";
constexpr const char* kCreateSchemata =
    "CREATE TABLE IF NOT EXISTS schemata (key TEXT PRIMARY KEY, value TEXT NOT NULL, created_at TIMESTAMP "
    "NOT NULL "
    "DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);";

// A missing key gives nullopt, which stays distinct from a key stored with empty text.
std::optional<std::string> SchemaValue(const TConnection& connection, const char* key) {
  TStatement select(connection, "SELECT value FROM schemata WHERE key = :Key;");
  select.Bind("Key", key);
  if (!select.Step()) return std::nullopt;
  return select.ColumnText(0);
}

// Asks the catalogue because selecting from a table that does not exist would raise a database
// error instead of giving a plain no.
bool HasSchemata(const TConnection& connection) {
  TStatement select(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schemata';");
  return select.Step();
}

// Turns a database error into the matching open error. Codes without a case of their own count as
// NotWiki and keep SQLite's message.
[[noreturn]] void Refuse(const EDatabaseError& error, const std::filesystem::path& path) {
  switch (error.primaryCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw EWikiOpenError(TWikiOpenError::Locked, "The file is locked by another process: " + path.string());
    case SQLITE_NOTADB:
      throw EWikiOpenError(TWikiOpenError::NotDatabase, "Not a database file: " + path.string());
    case SQLITE_CORRUPT:
      throw EWikiOpenError(TWikiOpenError::Damaged, "The file is damaged: " + path.string());
    case SQLITE_CANTOPEN:
      throw EWikiOpenError(TWikiOpenError::CannotOpen, "Cannot open the file: " + path.string());
    default:
      throw EWikiOpenError(TWikiOpenError::NotWiki, error.what());
  }
}

[[noreturn]] void Damaged(const std::string& reason, const std::filesystem::path& path) {
  throw EWikiOpenError(TWikiOpenError::Damaged, "The wiki is damaged (" + reason + "): " + path.string());
}

// The columns every command relies on; a wiki without one is refused before anything is written.
struct TRequiredTable {
  const char* name;
  const char* columns;
};
// These names must stay in step with the CREATE statements above, or a freshly made wiki would be
// refused on its next Open.
constexpr TRequiredTable kRequiredTables[] = {
    {"documents", "id, title, sort_order, read_only, deletion_protection, notation, created_at, updated_at"},
    {"contents", "id, content, created_at, updated_at"},
    {"schemata", "key, value, created_at, updated_at"},
};

void CheckTables(const TConnection& connection) {
  for (const TRequiredTable& table : kRequiredTables) {
    TStatement exists(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Name;");
    exists.Bind("Name", table.name);
    if (!exists.Step()) Damaged(std::string("missing table ") + table.name, connection.Path());
    try {
      // Building the statement is the whole test: SQLite resolves column names when it prepares a
      // query, so no row has to be read.
      TStatement columns(connection,
                         std::string("SELECT ") + table.columns + " FROM " + table.name + " LIMIT 0;");
    } catch (const EDatabaseError& error) {
      // SQLite names the first column it lacks; so does the message.
      const std::string what = error.what();
      const std::size_t at = what.find("missing column ");
      std::string column;
      if (at != std::string::npos) column = what.substr(at + 15, what.find(')', at) - at - 15);
      Damaged("missing column " + (column.empty() ? std::string() : column + " ") + "in table " + table.name,
              connection.Path());
    }
  }
}

long long PragmaNumber(const TConnection& connection, const char* name) {
  TStatement pragma(connection, std::string("PRAGMA ") + name + ";");
  return pragma.Step() ? pragma.ColumnInt(0) : 0;
}

// A file cut short inside its last page still opens and reads, yet every write into the rest
// would build on the loss; the size the file should have tells it. A file in write-ahead mode
// keeps its newest pages beside it and is left to SQLite.
void CheckLength(const TConnection& connection) {
  TStatement mode(connection, "PRAGMA journal_mode;");
  if (mode.Step() && mode.ColumnText(0) == "wal") return;
  const long long expected = PragmaNumber(connection, "page_count") * PragmaNumber(connection, "page_size");
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(connection.Path(), error);
  // With 10 pages of 4096 bytes the file must hold at least 40960 bytes, so one of 40000 is
  // refused. A longer file passes, and so does one whose size cannot be read.
  if (!error && static_cast<long long>(size) < expected)
    Damaged("the file is shorter than it should be", connection.Path());
}

}  // namespace

// Checks run from the general to the specific, so the error names the broadest reason: no wiki at
// all, cut short, another application, another version, then missing tables or columns.
// EWikiOpenError thrown inside the try is not an EDatabaseError and leaves unchanged.
void CheckWikiFile(const TConnection& connection) {
  const std::filesystem::path& path = connection.Path();
  try {
    // SQLite reads the file only when a statement needs it, so a file that is no database is
    // usually noticed here and not when the connection opens.
    if (!HasSchemata(connection))
      throw EWikiOpenError(TWikiOpenError::NotWiki, "Not a wiki file (no schemata table): " + path.string());
    CheckLength(connection);
    if (SchemaValue(connection, "AppName").value_or("") != "Brisko")
      throw EWikiOpenError(TWikiOpenError::OtherApplication,
                           "Not a wiki file (AppName is not Brisko): " + path.string());
    // A missing version is treated as "0", which cannot equal kWikiDataVersion and so ends as
    // UnsupportedVersion.
    std::string text = SchemaValue(connection, "DataVersion").value_or("0");
    std::optional<int> version = TextToInt(text);
    if (!version)
      throw EWikiOpenError(TWikiOpenError::UnsupportedVersion,
                           "Invalid wiki data version '" + text + "': " + path.string());
    if (*version != kWikiDataVersion)
      throw EWikiOpenError(TWikiOpenError::UnsupportedVersion, "Unsupported wiki data version " + text +
                                                                   " (" + std::to_string(kWikiDataVersion) +
                                                                   " expected): " + path.string());
    CheckTables(connection);
  } catch (const EDatabaseError& error) {
    Refuse(error, path);
  }
}

// The two path checks give clearer errors than SQLite, which would report both a missing file and
// a directory as unable to open.
void TWikiFile::Open(const std::filesystem::path& path) {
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
  // Reached only after every check has passed. An exception before this line destroys the local
  // connection and leaves FConnection as it was.
  FConnection = std::move(connection);
}

void TWikiFile::Make(const std::filesystem::path& path) {
  FConnection.Open(path, TOpenMode::Create);
  try {
    // One transaction, so a failure never leaves half a wiki behind.
    Transaction([&] {
      // IF NOT EXISTS adds the tables that are missing and leaves present ones as they are,
      // including one that lacks a column.
      FConnection.Execute(kCreateDocuments);
      FConnection.Execute(kCreateContents);
      FConnection.Execute(kCreateSchemata);
      TSchemaSettings settings(*this);
      settings.SetAppName("Brisko");
      settings.SetDataVersion(1);
    });
  } catch (...) {
    // Transaction has already tried to roll back by now, so closing comes last and the object is
    // not left holding a wiki whose setup failed.
    FConnection.Close();
    throw;
  }
}

void TWikiFile::Transaction(const std::function<void()>& Proc) {
  struct TDepth {
    // Counts the running calls and, through its destructor, counts back on return and on exception
    // alike.
    explicit TDepth(int& counter) : value(counter) { ++value; }
    ~TDepth() { --value; }
    int& value;
  };
  const bool nested = FConnection.InTransaction();
  // The depth makes savepoint names distinct: inside an outer call that began at depth 0, the
  // first nested call uses brisko_1 and one within it brisko_2.
  const std::string savepoint = "brisko_" + std::to_string(FDepth);
  // IMMEDIATE takes the write lock first, so a file locked elsewhere fails before any work is done.
  FConnection.Execute(nested ? "SAVEPOINT " + savepoint : std::string("BEGIN IMMEDIATE"));
  // Raised only after BEGIN or SAVEPOINT has succeeded, so a failure there leaves the depth
  // untouched.
  TDepth inside(FDepth);
  try {
    Proc();
    // Inside the try because COMMIT can fail too, for instance while another connection is
    // reading, and the transaction would then stay open without the rollback below.
    FConnection.Execute(nested ? "RELEASE " + savepoint : std::string("COMMIT"));
  } catch (...) {
    try {
      // ROLLBACK TO undoes the work but keeps the savepoint, so RELEASE must follow to remove it.
      // For the outermost call SQLite may already have rolled back by itself after a serious error
      // such as a full disk, and a second ROLLBACK would then fail, hence the check.
      if (nested)
        FConnection.Execute("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint);
      else if (FConnection.InTransaction())
        FConnection.Execute("ROLLBACK");
    } catch (...) {
      // The original error is the one worth reporting.
    }
    throw;
  }
}

}  // namespace brisko
