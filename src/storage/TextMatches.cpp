/*
 * Finds a word or a regular expression in a text, expands the replacement for a hit, and cuts out
 * the lines to show with their hits marked. The constructor prepares the search once, as a lowered
 * copy of the word or a compiled regex, and FindAll turns a text into spans of byte offsets. Those
 * spans fit only the text that was searched, so Expand and MatchLines must be given that same
 * text. CheckReplacement and Expand parse group references through the same helper and so reject
 * the same ones.
 */
#include "storage/TextMatches.h"

#include <algorithm>

#include "util/Regex.h"

namespace brisko {
namespace {

// Bit 0x20 turns 'A' (0x41) into 'a' (0x61). Bytes from 0x80 up pass unchanged, so UTF-8 sequences
// stay whole.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// The result has the same length byte for byte, which lets FindAll use offsets in the folded copy
// as offsets into the original.
std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// UTF-8 continuation bytes have the form 10xxxxxx. Past the end the answer is false, which stops
// loops that step forward.
bool IsContinuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// One step forward past a whole character, so an empty match never splits one.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
  // From text.size() this gives text.size() + 1, which ends the loop in FindAll after an empty
  // match at the very end.
  ++at;
  while (IsContinuation(text, at)) ++at;
  return at;
}

// Parses the group named after "$" at `at` (just past the dollar); returns the group and moves `at`.
int GroupAt(const Regex& regex, std::string_view replacement, std::size_t& at) {
  const auto bad = [&] { return ERegexError("Invalid replacement text after \"$\".", at); };
  if (at >= replacement.size()) throw bad();
  int group = -1;
  if (replacement[at] >= '0' && replacement[at] <= '9') {
    group = 0;
    // Digits are taken greedily, so "$12" means group 12 and not group 1 followed by "2". Stopping
    // at 1000 keeps the int from overflowing.
    while (at < replacement.size() && replacement[at] >= '0' && replacement[at] <= '9' && group < 1000)
      group = group * 10 + (replacement[at++] - '0');
  } else if (replacement[at] == '{') {
    const std::size_t close = replacement.find('}', at);
    if (close == std::string_view::npos || close == at + 1) throw bad();
    const std::string name(replacement.substr(at + 1, close - at - 1));
    // A name of digits is a number. More than four digits skip std::stoi, which would throw its
    // own exception on a huge number.
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      group = name.size() > 4 ? 10000 : std::stoi(name);
    else
      group = regex.groupNumber(name);
    at = close + 1;
  } else {
    throw bad();
  }
  if (group < 0 || group > regex.captureCount())
    throw ERegexError("The replacement names a group the pattern does not have.", at);
  return group;
}

}  // namespace

TTextPattern::TTextPattern(std::string word, bool useRegex, bool matchCase)
    : FWord(std::move(word)), FUseRegex(useRegex), FMatchCase(matchCase) {
  // PCRE accepts (*ANYCRLF) only at the very start of a pattern, so it has to precede (?i).
  if (FUseRegex)
    FRegex =
        std::make_unique<Regex>("(*ANYCRLF)" + std::string(matchCase ? "" : "(?i)") + FWord, kRegexMultiline);
  else if (!matchCase)
    FFolded = Folded(FWord);
}

// Defaulted here because unique_ptr needs the complete Regex type to delete it, and the header
// only declares that class.
TTextPattern::~TTextPattern() = default;
TTextPattern::TTextPattern(TTextPattern&&) noexcept = default;
TTextPattern& TTextPattern::operator=(TTextPattern&&) noexcept = default;

std::vector<TMatchSpan> TTextPattern::FindAll(std::string_view text) const {
  std::vector<TMatchSpan> spans;
  // An empty needle would be found at the same place forever, since the literal search advances by
  // the needle's length.
  if (FWord.empty()) return spans;
  if (!FUseRegex) {
    std::string folded;
    std::string_view haystack = text;
    std::string_view needle = FWord;
    if (!FMatchCase) {
      folded = Folded(text);
      haystack = folded;
      needle = FFolded;
    }
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + needle.size()))
      spans.push_back({at, at + needle.size(), {}});
    return spans;
  }
  RegexMatch match(*FRegex);
  std::size_t start = 0;
  // The start may equal text.size(), so a pattern such as "$" can still match at the end.
  while (start <= text.size() && FRegex->search(text, start, match)) {
    TMatchSpan span{match.begin(), match.end(), {}};
    for (int g = 1; g < match.groupCount(); ++g)
      span.Groups.emplace_back(match.matched(g) ? match.begin(g) : std::string_view::npos, match.end(g));
    spans.push_back(std::move(span));
    start = match.end() > match.begin() ? match.end() : NextCharacter(text, match.end());
  }
  return spans;
}

void TTextPattern::CheckReplacement(std::string_view replacement) const {
  if (!FUseRegex) return;
  for (std::size_t at = 0; at < replacement.size(); ++at) {
    if (replacement[at] != '$') continue;
    if (at + 1 < replacement.size() && replacement[at + 1] == '$') {
      ++at;
      continue;
    }
    std::size_t next = at + 1;
    GroupAt(*FRegex, replacement, next);
    // Leaves `at` on the last byte of the reference for the loop's ++at: for "${1}x" next is 4, so
    // `at` becomes 3.
    at = next - 1;
  }
}

std::string TTextPattern::Expand(std::string_view text, const TMatchSpan& match,
                                 std::string_view replacement) const {
  if (!FUseRegex) return std::string(replacement);
  std::string out;
  for (std::size_t at = 0; at < replacement.size();) {
    if (replacement[at] != '$') {
      out += replacement[at++];
      continue;
    }
    if (at + 1 < replacement.size() && replacement[at + 1] == '$') {
      out += '$';
      at += 2;
      continue;
    }
    ++at;
    const int group = GroupAt(*FRegex, replacement, at);
    if (group == 0) {
      out.append(text.substr(match.Begin, match.End - match.Begin));
    } else if (static_cast<std::size_t>(group) <= match.Groups.size()) {
      // Groups leaves out the whole match, so group 1 sits at index 0. A group that took no part
      // adds nothing.
      const auto [begin, end] = match.Groups[static_cast<std::size_t>(group) - 1];
      if (begin != std::string_view::npos) out.append(text.substr(begin, end - begin));
    }
  }
  return out;
}

// Relies on `matches` being in ascending order: line breaks are counted in one forward pass, and
// `counted` marks where the next match resumes it.
std::vector<TMatchLine> MatchLines(std::string_view text, const std::vector<TMatchSpan>& matches,
                                   std::size_t most, std::size_t width) {
  std::vector<TMatchLine> lines;
  int line = 0;
  std::size_t lineStart = 0;
  std::size_t counted = 0;  // line breaks before lineStart are counted up to here
  for (const TMatchSpan& match : matches) {
    if (match.Begin < lineStart) continue;  // on a line already shown
    // Advance to the line holding the match; CR, LF and CR LF each end a line.
    for (std::size_t at = counted; at < match.Begin; ++at) {
      if (text[at] == '\r' || text[at] == '\n') {
        if (text[at] == '\r' && at + 1 < match.Begin && text[at + 1] == '\n') ++at;
        ++line;
        lineStart = at + 1;
      }
    }
    counted = std::max(counted, match.Begin);
    if (lines.size() == most) break;
    std::size_t lineEnd = text.find_first_of("\r\n", match.Begin);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    // A match that runs over line breaks is marked up to the end of its first line.
    std::size_t from = lineStart;
    std::size_t to = lineEnd;
    // Keeps about a third of the width before the match. With width 240 and a match at 500 in a
    // line from 0 to 1000, the piece runs from 420 to 660.
    if (to - from > width) {
      from = match.Begin > width / 3 ? match.Begin - width / 3 : 0;
      from = std::max(from, lineStart);
      while (from > lineStart && IsContinuation(text, from)) --from;
      to = std::min(lineEnd, from + width);
      while (to < lineEnd && IsContinuation(text, to)) --to;
    }
    TMatchLine shown{line, from, std::string(text.substr(from, to - from)), {}};
    for (const TMatchSpan& in : matches) {
      if (in.Begin < from) continue;
      // A match starting exactly at a cut is left out, while one at the real end of the line is
      // kept as an empty mark.
      if (in.Begin > to || (in.Begin == to && to < lineEnd)) break;
      shown.Marks.emplace_back(in.Begin - from, std::min(in.End, to) - from);
    }
    lines.push_back(std::move(shown));
    lineStart = lineEnd + 1;  // matches before the next line break are on this line
    if (lineEnd < text.size() && text[lineEnd] == '\r' && lineEnd + 1 < text.size() &&
        text[lineEnd + 1] == '\n')
      ++lineStart;
    // Counting resumes at the break that ends this line.
    ++line;
    counted = lineStart;
  }
  return lines;
}

}  // namespace brisko
