#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace brisko {

// Registers the program's own SQL functions (REGEX, CONTAINS_CASE, CONTAINS_ANY_CASE) on a connection.
void RegisterSqlFunctions(sqlite3* db);

// While one lives, a connection has the two functions a sort writes its pages' new places with, so
// that one pass over the pages both compares and writes:
//   SORT_ORDER_MOVES(id, sort_order): keeps (id, new sort order) and whether the page moves;
//   NEW_SORT_ORDER(id): the page's new sort order.
// A page `ranks` leaves out stays where it is and is noted.
class TSortOrderFunctions {
 public:
  TSortOrderFunctions(sqlite3* db, const std::unordered_map<std::int32_t, std::int32_t>& ranks);
  ~TSortOrderFunctions();
  TSortOrderFunctions(const TSortOrderFunctions&) = delete;
  TSortOrderFunctions& operator=(const TSortOrderFunctions&) = delete;

  // Every page SORT_ORDER_MOVES saw with a rank, with it, in the order it saw them.
  std::vector<std::pair<std::int32_t, std::int32_t>>& Seen() { return FSeen; }
  bool MissedPage() const { return FMissed; }

 private:
  static void Moves(sqlite3_context* context, int, sqlite3_value** arguments);
  static void NewOrder(sqlite3_context* context, int, sqlite3_value** arguments);

  sqlite3* FDb;
  const std::unordered_map<std::int32_t, std::int32_t>& FRanks;
  std::vector<std::pair<std::int32_t, std::int32_t>> FSeen;
  bool FMissed = false;
};

}  // namespace brisko
