#pragma once

struct sqlite3;

namespace brisko {

// Registers the program's own SQL functions (REGEX, CONTAINS_CASE, CONTAINS_ANY_CASE) on a connection.
void RegisterSqlFunctions(sqlite3* db);

}  // namespace brisko
