/*
 * Wraps one SQLite prepared statement: the text is compiled on construction, values are bound by
 * name, and columns are read from the row that Step reached. Failing SQLite codes go to the
 * connection's Fail, while names that match nothing raise EDatabaseError here. Step and Reset
 * share the done flag, so a finished statement yields no more rows until it is reset.
 */
#include "storage/Statement.h"

#include <sqlite3.h>

#include "storage/Connection.h"
#include "storage/DatabaseError.h"

namespace brisko {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters fold: 'A' (65) plus 32 gives 'a' (97). Bytes of other UTF-8 characters
    // must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view WithoutPrefix(std::string_view name) {
  if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.remove_prefix(1);
  return name;
}

}  // namespace

TStatement::TStatement(const TConnection& connection, std::string_view sql)
    : connection_(connection), sql_(sql) {
  int rc =
      sqlite3_prepare_v2(connection.Handle(), sql_.data(), static_cast<int>(sql_.size()), &stmt_, nullptr);
  // A failed prepare leaves stmt_ null, so nothing leaks although a throw here means the
  // destructor never runs.
  if (rc != SQLITE_OK) connection.Fail(rc);
}

TStatement::~TStatement() { sqlite3_finalize(stmt_); }

template <typename BindOne>
TStatement& TStatement::BindAll(std::string_view name, BindOne bindOne) {
  std::string_view wanted = WithoutPrefix(name);
  bool found = false;
  int count = sqlite3_bind_parameter_count(stmt_);
  // SQLite counts parameters from 1. The loop runs on after a match because ":id" and "@ID" are
  // two parameters to SQLite but one name here, and both need the value.
  for (int i = 1; i <= count; ++i) {
    const char* parameter = sqlite3_bind_parameter_name(stmt_, i);
    if (!parameter || !EqualsIgnoringCase(WithoutPrefix(parameter), wanted)) continue;
    found = true;
    if (int rc = bindOne(i); rc != SQLITE_OK) connection_.Fail(rc);
  }
  if (!found) throw EDatabaseError("Unknown parameter " + std::string(name) + " in: " + sql_, SQLITE_RANGE);
  return *this;
}

TStatement& TStatement::Bind(std::string_view name, std::int64_t value) {
  return BindAll(name, [&](int i) { return sqlite3_bind_int64(stmt_, i, value); });
}

TStatement& TStatement::Bind(std::string_view name, std::string_view value) {
  return BindAll(name, [&](int i) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may be gone before Step.
    return sqlite3_bind_text64(stmt_, i, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  });
}

bool TStatement::Step() {
  if (done_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Set for failures too, since another sqlite3_step would start the statement over.
  done_ = true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(stmt_);  // releases the read lock at once
    return false;
  }
  try {
    connection_.Fail(rc);
  } catch (...) {
    sqlite3_reset(stmt_);  // after the message was taken, since resetting may replace it
    throw;
  }
}

void TStatement::Execute() {
  while (Step()) {
  }
}

void TStatement::Reset() {
  sqlite3_reset(stmt_);
  done_ = false;
}

int TStatement::ColumnIndex(std::string_view name) const {
  for (const auto& [known, index] : columns_)
    if (known == name) return index;
  int count = sqlite3_column_count(stmt_);
  for (int i = 0; i < count; ++i) {
    if (EqualsIgnoringCase(sqlite3_column_name(stmt_, i), name)) {
      columns_.emplace_back(name, i);
      return i;
    }
  }
  throw EDatabaseError("Unknown column " + std::string(name) + " in: " + sql_, SQLITE_RANGE);
}

std::int64_t TStatement::ColumnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string TStatement::ColumnText(int index) const {
  const unsigned char* text = sqlite3_column_text(stmt_, index);
  if (!text) return {};
  // The length is asked after the text, because fetching the text may convert the value and change
  // its size.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

}  // namespace brisko
