#include "storage/Connection.h"

#include <sqlite3.h>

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
  Close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (mode == TOpenMode::Create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    throw EDatabaseError(message + ": " + path.string(), code);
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
  if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
    message = "The file is locked by another process (" + message + "): " + path_.string();
  throw EDatabaseError(message, code);
}

}  // namespace brisko
