#include "storage/Connection.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "storage/DatabaseError.h"
#include "storage/SqlFunctions.h"

namespace brisko {

TConnection::~TConnection() { Close(); }

TConnection::TConnection(TConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

TConnection& TConnection::operator=(TConnection&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

void TConnection::Open(const std::filesystem::path& path, TOpenMode mode) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == TOpenMode::Create) flags |= SQLITE_OPEN_CREATE;
  OpenWith(path, flags, nullptr);
}

void TConnection::OpenReadOnly(const std::filesystem::path& path, const char* vfs) {
  OpenWith(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs);
}

void TConnection::OpenWith(const std::filesystem::path& path, int flags, const char* vfs) {
  Close();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    int systemError = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close(db);
    throw EDatabaseError(DatabaseFailureText(code, message, systemError, path), code);
  }
  db_ = db;
  path_ = path;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  RegisterSqlFunctions(db_);
}

void TConnection::Close() {
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

sqlite3* TConnection::Handle() const {
  if (!db_) throw EDatabaseError("No database is open.", SQLITE_MISUSE);
  return db_;
}

void TConnection::Execute(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(Handle(), text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    sqlite3_free(error);
    Fail(rc);
  }
}

bool TConnection::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

long long TConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(Handle()); }

void TConnection::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(Handle(), milliseconds); }

void TConnection::Fail(int rc) const {
  int code = db_ ? sqlite3_extended_errcode(db_) : rc;
  if ((code & 0xff) == SQLITE_OK) code = rc;
  std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  throw EDatabaseError(DatabaseFailureText(code, message, db_ ? sqlite3_system_errno(db_) : 0, path_), code);
}

std::string DatabaseFailureText(int code, const std::string& message, int systemError,
                                const std::filesystem::path& path) {
  // The user needs the file and what to do about it; the library's own words only where nothing
  // better is known, and never a statement.
  const std::string file = ": " + path.string();
  const std::string system = systemError != 0 ? std::string(" (") + std::strerror(systemError) + ")" : "";
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "The file is locked by another process" + file;
    case SQLITE_READONLY:
      if (code == SQLITE_READONLY_DIRECTORY)
        return "The folder of the file is read-only, so the file cannot be changed" + file;
      return "The file is read-only and cannot be changed" + file;
    case SQLITE_FULL:
      return "The disk is full, so the file cannot be changed" + file;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return "The file is damaged" + file;
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "Permission denied" + file;
    case SQLITE_IOERR:
      if (systemError == ENOSPC || systemError == EDQUOT)
        return "The disk is full, so the file cannot be changed" + file;
      return "The file cannot be read or written" + system + file;
    case SQLITE_CANTOPEN:
      // Opening a file that exists fails, or a journal beside it cannot be made.
      return "The file or its folder cannot be opened for writing" + system + file;
    case SQLITE_NOMEM:
      return "Out of memory while using the file" + file;
    case SQLITE_ERROR:
      if (message.rfind("no such table: ", 0) == 0)
        return "The wiki is damaged (missing table " + message.substr(15) + ")" + file;
      if (message.rfind("no such column: ", 0) == 0)
        return "The wiki is damaged (missing column " + message.substr(16) + ")" + file;
      break;
    default:
      break;
  }
  return "Database error (" + message + ")" + file;
}

}  // namespace brisko
