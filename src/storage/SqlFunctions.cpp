#include "storage/SqlFunctions.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "storage/LiteralSearch.h"
#include "storage/RegexFunction.h"

namespace brisko {
namespace {

// The argument's UTF-8 text as SQLite holds it, without a copy: REGEX reads every page's text.
std::string_view TextArgument(sqlite3_value* value) {
  const unsigned char* text = sqlite3_value_text(value);
  if (!text) return {};
  return std::string_view(reinterpret_cast<const char*>(text),
                          static_cast<std::size_t>(sqlite3_value_bytes(value)));
}

void RegexCalculate(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* function = static_cast<TRegexFunction*>(sqlite3_user_data(context));
  try {
    sqlite3_result_int(context,
                       function->Calculate(TextArgument(arguments[0]), TextArgument(arguments[1])) ? 1 : 0);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
}

void DestroyRegexFunction(void* state) { delete static_cast<TRegexFunction*>(state); }

// CONTAINS_CASE(word, text) and CONTAINS_ANY_CASE(word, text): whether `word` occurs literally in
// `text`, as GLOB '*word*' and LIKE '%word%' (any case for ASCII letters only) would find it. The
// user data tells which.
void ContainsCalculate(sqlite3_context* context, int, sqlite3_value** arguments) {
  const bool matchCase = sqlite3_user_data(context) != nullptr;
  sqlite3_result_int(
      context, ContainsLiteral(TextArgument(arguments[1]), TextArgument(arguments[0]), matchCase) ? 1 : 0);
}

struct TSqlFunction {
  const char* name;
  int arguments;
  void (*calculate)(sqlite3_context*, int, sqlite3_value**);
  void* (*makeState)();
  void (*destroyState)(void*);
};

const TSqlFunction kSqlFunctions[] = {
    {"REGEX", 2, RegexCalculate, [] { return static_cast<void*>(new TRegexFunction); }, DestroyRegexFunction},
    {"CONTAINS_CASE", 2, ContainsCalculate, [] { return reinterpret_cast<void*>(1); }, nullptr},
    {"CONTAINS_ANY_CASE", 2, ContainsCalculate, [] { return static_cast<void*>(nullptr); }, nullptr},
};

}  // namespace

void RegisterSqlFunctions(sqlite3* db) {
  for (const TSqlFunction& f : kSqlFunctions)
    sqlite3_create_function_v2(db, f.name, f.arguments, SQLITE_UTF8, f.makeState(), f.calculate, nullptr,
                               nullptr, f.destroyState);
}

TSortOrderFunctions::TSortOrderFunctions(sqlite3* db,
                                         const std::unordered_map<std::int32_t, std::int32_t>& ranks)
    : FDb(db), FRanks(ranks) {
  FSeen.reserve(ranks.size());
  if (sqlite3_create_function_v2(db, "SORT_ORDER_MOVES", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, Moves,
                                 nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_create_function_v2(db, "NEW_SORT_ORDER", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, NewOrder,
                                 nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_create_function_v2(db, "SORT_ORDER_MOVES", 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    throw std::runtime_error(sqlite3_errmsg(db));
  }
}

TSortOrderFunctions::~TSortOrderFunctions() {
  sqlite3_create_function_v2(FDb, "SORT_ORDER_MOVES", 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(FDb, "NEW_SORT_ORDER", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
}

void TSortOrderFunctions::Moves(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* self = static_cast<TSortOrderFunctions*>(sqlite3_user_data(context));
  const sqlite3_int64 id = sqlite3_value_int64(arguments[0]);
  const auto found = self->FRanks.find(static_cast<std::int32_t>(id));
  if (found == self->FRanks.end() || found->first != id) {
    self->FMissed = true;
    sqlite3_result_int(context, 0);
    return;
  }
  self->FSeen.emplace_back(found->first, found->second);
  sqlite3_result_int(context, sqlite3_value_int64(arguments[1]) != found->second ? 1 : 0);
}

void TSortOrderFunctions::NewOrder(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* self = static_cast<TSortOrderFunctions*>(sqlite3_user_data(context));
  const auto found = self->FRanks.find(static_cast<std::int32_t>(sqlite3_value_int64(arguments[0])));
  if (found == self->FRanks.end()) {
    sqlite3_result_error(context, "a page without a new sort order", -1);
    return;
  }
  sqlite3_result_int64(context, found->second);
}

}  // namespace brisko
