#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace brisko {

class TConnection;

// A prepared statement. Parameters are bound by name (":Name", the colon optional) without regard
// to letter case, so ":id" and "Id" are the same parameter; columns are read by name the same way.
class TStatement {
 public:
  TStatement(const TConnection& connection, std::string_view sql);
  ~TStatement();
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  TStatement& Bind(std::string_view name, std::int64_t value);
  TStatement& Bind(std::string_view name, int value) { return Bind(name, static_cast<std::int64_t>(value)); }
  TStatement& Bind(std::string_view name, std::string_view value);
  TStatement& Bind(std::string_view name, const std::string& value) {
    return Bind(name, std::string_view(value));
  }
  TStatement& Bind(std::string_view name, const char* value) { return Bind(name, std::string_view(value)); }

  // Advances to the next row; false when the statement has finished.
  bool Step();
  // Runs the statement to its end.
  void Execute();
  // Makes the statement ready to run again, keeping its bindings.
  void Reset();

  int ColumnIndex(std::string_view name) const;
  std::int64_t ColumnInt(int index) const;
  std::int64_t ColumnInt(std::string_view name) const { return ColumnInt(ColumnIndex(name)); }
  std::string ColumnText(int index) const;
  std::string ColumnText(std::string_view name) const { return ColumnText(ColumnIndex(name)); }

  const std::string& Sql() const { return sql_; }

 private:
  template <typename BindOne>
  TStatement& BindAll(std::string_view name, BindOne bindOne);

  const TConnection& connection_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
  bool done_ = false;
  // Column names already looked up, with their index: reading many rows asks the same few.
  mutable std::vector<std::pair<std::string, int>> columns_;
};

}  // namespace brisko
