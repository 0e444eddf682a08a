#include "storage/SqlFunctions.h"

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <string_view>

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

// ASCII letters only, as LIKE compares: other characters, and every byte of a multi-byte
// character, stay as they are.
void FoldAscii(std::string_view text, std::string& into) {
  into.resize(text.size());
  const unsigned char* from = reinterpret_cast<const unsigned char*>(text.data());
  unsigned char* to = reinterpret_cast<unsigned char*>(into.data());
  // Branch-free so that the compiler vectorises it: it runs over every page's text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = from[i];
    to[i] = static_cast<unsigned char>(c + ((static_cast<unsigned char>(c - 'A') < 26u) << 5));
  }
}

// Reused by every row of a search: the folded word and a buffer for the folded text.
struct TContainsState {
  explicit TContainsState(bool matchCase) : MatchCase(matchCase) {}
  bool MatchCase;
  std::string Word;
  std::string FoldedWord;
  std::string Folded;
};

// CONTAINS_CASE(word, text) and CONTAINS_ANY_CASE(word, text): whether `word` occurs literally in
// `text`, as GLOB '*word*' and LIKE '%word%' (any case for ASCII letters only) would find it.
void ContainsCalculate(sqlite3_context* context, int, sqlite3_value** arguments) {
  auto* state = static_cast<TContainsState*>(sqlite3_user_data(context));
  const std::string_view word = TextArgument(arguments[0]);
  const std::string_view text = TextArgument(arguments[1]);
  const bool matchCase = state->MatchCase;
  if (word.empty()) {
    sqlite3_result_int(context, 1);
    return;
  }
  std::string_view haystack = text;
  std::string_view needle = word;
  try {
    if (!matchCase) {
      if (word != state->Word) {
        state->Word = word;
        FoldAscii(word, state->FoldedWord);
      }
      FoldAscii(text, state->Folded);
      haystack = state->Folded;
      needle = state->FoldedWord;
    }
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
    return;
  }
  const bool found = haystack.size() >= needle.size() &&
                     memmem(haystack.data(), haystack.size(), needle.data(), needle.size()) != nullptr;
  sqlite3_result_int(context, found ? 1 : 0);
}

void DestroyContains(void* state) { delete static_cast<TContainsState*>(state); }

struct TSqlFunction {
  const char* name;
  int arguments;
  void (*calculate)(sqlite3_context*, int, sqlite3_value**);
  void* (*makeState)();
  void (*destroyState)(void*);
};

const TSqlFunction kSqlFunctions[] = {
    {"REGEX", 2, RegexCalculate, [] { return static_cast<void*>(new TRegexFunction); }, DestroyRegexFunction},
    {"CONTAINS_CASE", 2, ContainsCalculate, [] { return static_cast<void*>(new TContainsState(true)); },
     DestroyContains},
    {"CONTAINS_ANY_CASE", 2, ContainsCalculate, [] { return static_cast<void*>(new TContainsState(false)); },
     DestroyContains},
};

}  // namespace

void RegisterSqlFunctions(sqlite3* db) {
  for (const TSqlFunction& f : kSqlFunctions)
    sqlite3_create_function_v2(db, f.name, f.arguments, SQLITE_UTF8, f.makeState(), f.calculate, nullptr,
                               nullptr, f.destroyState);
}

}  // namespace brisko
