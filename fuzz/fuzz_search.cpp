// libFuzzer target: search patterns. The first byte picks the options, then comes the pattern, a
// NUL, and the lines searched. The literal page search agrees with a plain scan, the editor's
// literal engine with std::string_view::find, and every engine's matches lie inside the line, in
// order and without overlap; the page search's regular expressions fail only with ERegexError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editing/SearchEngine.h"
#include "storage/LiteralSearch.h"
#include "storage/RegexFunction.h"
#include "util/Regex.h"
#include "util/Unicode.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool NaiveContains(std::string_view text, std::string_view word, bool matchCase) {
  if (word.empty()) return true;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < word.size() && (matchCase ? text[at + i] == word[i] : Lower(text[at + i]) == Lower(word[i])))
      ++i;
    if (i == word.size()) return true;
  }
  return false;
}

bool ValidUtf8(std::string_view text) { return brisko::unicode::isValidUtf8(text); }

void CheckMatches(const brisko::TSearchEngine& engine, std::string_view line) {
  std::size_t previousEnd = 0;
  for (const brisko::TSearchMatch& match : engine.FindAll(line)) {
    if (match.Length == 0 || match.Start < previousEnd || match.End() > line.size()) std::abort();
    for (const auto& [start, length] : match.Groups)
      if (start > line.size() || length > line.size() - start) std::abort();
    previousEnd = match.End();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const unsigned options = data[0];
  const bool matchCase = options & 1, wholeWord = options & 2;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string pattern(rest.substr(0, nul));
  const std::string_view text = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  // The page search: literal words over whole texts, regular expressions through the SQL function.
  for (std::string_view page : {text, std::string_view(pattern)}) {
    if (brisko::ContainsLiteral(page, pattern, matchCase) != NaiveContains(page, pattern, matchCase))
      std::abort();
  }
  brisko::TRegexFunction function;
  try {
    const bool found = function.Calculate(pattern, text);
    if (function.Calculate(pattern, text) != found) std::abort();
  } catch (const brisko::ERegexError&) {
  }

  // The editor's engines, line by line.
  brisko::TPlainSearchEngine plain;
  bool plainCompiled = true;
  try {
    plain.SetPattern(pattern, matchCase, wholeWord);
  } catch (const brisko::ERegexError&) {
    plainCompiled = false;
    // Only a pattern that is not UTF-8 may fail as a literal.
    if (ValidUtf8(pattern)) std::abort();
  }
  if (plainCompiled) {
    for (std::string_view line : lines) {
      CheckMatches(plain, line);
      if (matchCase && !wholeWord && !pattern.empty() && ValidUtf8(line)) {
        const auto match = plain.FindInLine(line, 0);
        const std::size_t at = line.find(pattern);
        if (match ? match->Start != at || match->Length != pattern.size() : at != std::string_view::npos)
          std::abort();
      }
    }
  }
  brisko::TRegexSearchEngine regex;
  try {
    regex.SetPattern(pattern, matchCase, wholeWord);
    for (std::string_view line : lines) {
      CheckMatches(regex, line);
      if (const auto match = regex.FindInLine(line, 0))
        regex.Replacement(line, *match, "[$0${1}\\1$$\\n\\t]");
    }
  } catch (const brisko::ERegexError&) {
  }
  return 0;
}
