#include "storage/SqlFunctions.h"

#include <sqlite3.h>

#include <cstring>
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

}  // namespace brisko
