#pragma once

#include <functional>

#include "storage/Connection.h"

namespace brisko {

// Base of the record classes of the wiki file; all records share one connection to the open wiki.
class TDataBaseCommon {
 public:
  virtual ~TDataBaseCommon() = default;

  // Inserts the record as a new row.
  virtual void Save() = 0;
  // Writes the changes of an existing row.
  virtual void Update() = 0;

  // Runs `Proc` inside one transaction: committed when it returns, rolled back when it raises
  // (the exception then continues). A call inside a running transaction becomes a savepoint.
  static void Transaction(const std::function<void()>& Proc);

  // The one connection to the current wiki file.
  static TConnection& Connection();
};

}  // namespace brisko
