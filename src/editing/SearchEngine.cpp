/*
 * Implements literal and regular-expression search within one line on top of a single compiled
 * regex. SetPattern compiles through Compile, FindInLine runs the result through RunRegex, and
 * Replacement builds the text for a match found that way. The literal engine escapes its pattern
 * and checks word boundaries itself, while the regex engine passes the pattern on unchanged and
 * expands group references. An empty FPattern means that there is nothing to search for, and both
 * engines then report no match.
 */
#include "editing/SearchEngine.h"

#include "util/Unicode.h"

namespace brisko {

namespace {

bool IsWordCodePoint(char32_t cp) { return cp == U'_' || unicode::isAlphanumeric(cp); }

// Regular-expression text that matches `literal` exactly.
std::string EscapeLiteral(std::string_view literal) {
  std::string escaped;
  escaped.reserve(literal.size() * 2);
  for (const char c : literal) {
    const auto byte = static_cast<unsigned char>(c);
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // A backslash before ASCII punctuation makes it literal, but before a letter or digit it could
    // form an escape such as "\d". So "a.b" becomes "a\.b", and the bytes of non-ASCII characters
    // are copied unchanged.
    if (byte < 0x80 && !alphanumeric) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::size_t NextCharacter(std::string_view line, std::size_t pos) {
  std::size_t length = 1;
  unicode::decode(line, pos, &length);
  return pos + length;
}

}  // namespace

bool IsWordCharAt(std::string_view text, std::size_t pos) {
  return pos < text.size() && IsWordCodePoint(unicode::decode(text, pos));
}

bool IsWordCharBefore(std::string_view text, std::size_t pos) {
  return pos > 0 && IsWordCodePoint(unicode::decodeBefore(text, pos));
}

std::vector<TSearchMatch> TSearchEngine::FindAll(std::string_view line) const {
  std::vector<TSearchMatch> matches;
  std::size_t from = 0;
  while (from <= line.size()) {
    std::optional<TSearchMatch> match = FindInLine(line, from);
    if (!match) break;
    // An empty match does not advance the search, so it is stepped over by a whole character; at
    // the end of the line there is nothing left to step over.
    if (match->Length == 0) {
      if (match->Start >= line.size()) break;
      from = NextCharacter(line, match->Start);
      continue;
    }
    from = match->End();
    matches.push_back(std::move(*match));
  }
  return matches;
}

void TSearchEngine::Compile(const std::string& regex, std::uint32_t options) {
  // Everything is cleared before compiling, so a pattern that throws leaves the engine empty
  // instead of with the previous regex. The callers set FPattern only after this returns.
  FPattern.clear();
  FMatch.reset();
  FRegex.reset();
  auto compiled = std::make_unique<Regex>(regex, options);
  FMatch = std::make_unique<RegexMatch>(*compiled);
  FRegex = std::move(compiled);
}

std::optional<TSearchMatch> TSearchEngine::RunRegex(std::string_view line, std::size_t from) const {
  // FMatch is a buffer shared by all searches of this engine and overwritten by each, which is why
  // the offsets are copied out below. Two searches on one engine must not run at the same time.
  if (!FRegex || from > line.size() || !FRegex->search(line, from, *FMatch)) return std::nullopt;
  TSearchMatch match{FMatch->begin(), FMatch->length(), {}};
  for (int group = 0; group < FMatch->groupCount(); ++group) {
    // A group that took no part in the match keeps its place with length 0, so the numbers of
    // later groups stay right.
    match.Groups.emplace_back(FMatch->begin(group), FMatch->matched(group) ? FMatch->length(group) : 0);
  }
  return match;
}

void TPlainSearchEngine::SetPattern(const std::string& pattern, bool matchCase, bool wholeWord) {
  // The options read as: none when case matters, otherwise caseless together with Unicode
  // properties.
  Compile(EscapeLiteral(pattern), matchCase ? kRegexNone : kRegexCaseless | kRegexUcp);
  FPattern = pattern;
  FWholeWord = wholeWord;
}

std::optional<TSearchMatch> TPlainSearchEngine::FindInLine(std::string_view line, std::size_t from) const {
  if (FPattern.empty()) return std::nullopt;
  while (std::optional<TSearchMatch> match = RunRegex(line, from)) {
    // Searching "cat" as a whole word in "concat cat" rejects the match at 3, because "n" precedes
    // it, and goes on from 4 to the match at 7. Moving on by one character rather than by the
    // match keeps overlapping candidates in play.
    if (!FWholeWord || (!IsWordCharBefore(line, match->Start) && !IsWordCharAt(line, match->End())))
      return match;
    if (match->Start >= line.size()) break;
    from = NextCharacter(line, match->Start);
  }
  return std::nullopt;
}

std::string TPlainSearchEngine::Replacement(std::string_view, const TSearchMatch&,
                                            std::string_view replaceText) const {
  return std::string(replaceText);
}

void TRegexSearchEngine::SetPattern(const std::string& pattern, bool matchCase, bool) {
  Compile(pattern, kRegexUcp | (matchCase ? kRegexNone : kRegexCaseless));
  FPattern = pattern;
}

std::optional<TSearchMatch> TRegexSearchEngine::FindInLine(std::string_view line, std::size_t from) const {
  if (FPattern.empty()) return std::nullopt;
  return RunRegex(line, from);
}

std::string TRegexSearchEngine::Replacement(std::string_view line, const TSearchMatch& match,
                                            std::string_view replaceText) const {
  std::string out;
  // A number without a group inserts nothing; 0 inserts the whole match. The offsets of the groups
  // must refer to `line`.
  auto group = [&](std::size_t number) {
    if (number < match.Groups.size())
      out += line.substr(match.Groups[number].first, match.Groups[number].second);
  };
  auto digits = [&](std::size_t& pos) {
    std::size_t number = 0;
    // The limit is tested before each digit, which keeps the number from overflowing: "$12345"
    // reads group 1234 and leaves "5" as text.
    while (pos < replaceText.size() && replaceText[pos] >= '0' && replaceText[pos] <= '9' && number < 1000) {
      number = number * 10 + static_cast<std::size_t>(replaceText[pos] - '0');
      ++pos;
    }
    return number;
  };
  for (std::size_t pos = 0; pos < replaceText.size();) {
    const char c = replaceText[pos];
    // At the end of the text `next` is NUL, so a final "\" or "$" is copied as it is.
    const char next = pos + 1 < replaceText.size() ? replaceText[pos + 1] : '\0';
    if (c == '\\' && next == 'n') {
      out += "\r\n";
      pos += 2;
    } else if (c == '\\' && next == 't') {
      out += '\t';
      pos += 2;
    } else if (c == '\\' && next == '\\') {
      out += '\\';
      pos += 2;
    } else if (c == '\\' && next >= '0' && next <= '9') {
      pos += 1;
      group(digits(pos));
    } else if (c == '$' && next == '$') {
      out += '$';
      pos += 2;
    } else if (c == '$' && next >= '0' && next <= '9') {
      pos += 1;
      // Digits are taken greedily: "$12" means group 12, whereas "${1}2" is group 1 followed by
      // "2".
      group(digits(pos));
    } else if (c == '$' && next == '{') {
      std::size_t end = pos + 2;
      const std::size_t number = digits(end);
      // At least one digit and the closing brace are required; "${}" or "${x}" stays in the output
      // as plain text.
      if (end < replaceText.size() && replaceText[end] == '}' && end > pos + 2) {
        group(number);
        pos = end + 1;
      } else {
        out += c;
        ++pos;
      }
    } else {
      out += c;
      ++pos;
    }
  }
  return out;
}

}  // namespace brisko
