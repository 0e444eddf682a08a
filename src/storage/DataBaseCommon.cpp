#include "storage/DataBaseCommon.h"

#include <string>

namespace brisko {

TConnection& TDataBaseCommon::Connection() {
  static TConnection connection;
  return connection;
}

void TDataBaseCommon::Transaction(const std::function<void()>& Proc) {
  static int depth = 0;
  struct TDepth {
    explicit TDepth(int& counter) : value(counter) { ++value; }
    ~TDepth() { --value; }
    int& value;
  };
  TConnection& connection = Connection();
  const bool nested = connection.InTransaction();
  const std::string savepoint = "brisko_" + std::to_string(depth);
  // IMMEDIATE takes the write lock first, so a file locked elsewhere fails before any work is done.
  connection.Execute(nested ? "SAVEPOINT " + savepoint : std::string("BEGIN IMMEDIATE"));
  TDepth inside(depth);
  try {
    Proc();
    connection.Execute(nested ? "RELEASE " + savepoint : std::string("COMMIT"));
  } catch (...) {
    try {
      if (nested)
        connection.Execute("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint);
      else if (connection.InTransaction())
        connection.Execute("ROLLBACK");
    } catch (...) {
      // The original error is the one worth reporting.
    }
    throw;
  }
}

}  // namespace brisko
