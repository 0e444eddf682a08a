#pragma once

struct sqlite3;

namespace brisko {

// Registers the program's own SQL functions ("REGEX") on a connection.
void RegisterSqlFunctions(sqlite3* db);

}  // namespace brisko
