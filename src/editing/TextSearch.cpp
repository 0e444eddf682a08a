/*
 * Extends the single-line search of an engine to a whole text. Both directions cut out one line at
 * a time, search it, and shift the result from line offsets to text offsets. The engine gets the
 * full line even when the search starts inside it, so anchors and word checks see the characters
 * before the start.
 */
#include "editing/TextSearch.h"

#include <algorithm>

#include "editing/HighlightToken.h"

namespace brisko {

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

std::size_t LineStartOf(std::string_view text, std::size_t pos) {
  while (pos > 0 && !IsLineBreak(text[pos - 1])) --pos;
  return pos;
}

std::size_t LineEndOf(std::string_view text, std::size_t pos) {
  return std::min(text.find_first_of("\r\n", pos), text.size());
}

// Start of the line after the one ending at `lineEnd` (npos after the last line).
std::size_t NextLineStart(std::string_view text, std::size_t lineEnd) {
  if (lineEnd >= text.size()) return std::string_view::npos;
  // CR LF is skipped as one break; otherwise its LF would count as an extra empty line.
  return lineEnd + (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n' ? 2 : 1);
}

TSearchMatch Absolute(TSearchMatch match, std::size_t lineStart) {
  match.Start += lineStart;
  // Only the starts move; group lengths do not depend on the line's position.
  for (auto& group : match.Groups) group.first += lineStart;
  return match;
}

}  // namespace

std::size_t NextPosition(std::string_view text, std::size_t pos) {
  // One past the end is a position FindForward refuses, which ends loops that step with this
  // function.
  if (pos >= text.size()) return text.size() + 1;
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  return pos + CharLengthAt(text, pos);
}

std::optional<TSearchMatch> FindForward(const TSearchEngine& engine, std::string_view text, std::size_t from,
                                        bool allowEmpty) {
  if (from > text.size()) return std::nullopt;
  for (std::size_t lineStart = LineStartOf(text, from); lineStart != std::string_view::npos;) {
    const std::size_t lineEnd = LineEndOf(text, lineStart);
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    // Only the first line can be entered in the middle; later lines are searched from 0.
    std::size_t at = from > lineStart ? from - lineStart : 0;
    while (std::optional<TSearchMatch> match = engine.FindInLine(line, at)) {
      if (match->Length > 0 || allowEmpty) return Absolute(std::move(*match), lineStart);
      // An unwanted empty match at the end of the line leaves nothing to step over, so the next
      // line follows.
      if (match->Start >= line.size()) break;
      at = match->Start + CharLengthAt(line, match->Start);
    }
    lineStart = NextLineStart(text, lineEnd);
  }
  return std::nullopt;
}

std::optional<TSearchMatch> FindBackward(const TSearchEngine& engine, std::string_view text,
                                         std::size_t before) {
  before = std::min(before, text.size());
  std::size_t lineStart = LineStartOf(text, before);
  std::size_t limit = before;
  while (true) {
    const std::size_t lineEnd = LineEndOf(text, lineStart);
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::optional<TSearchMatch> last;
    for (TSearchMatch& match : engine.FindAll(line)) {
      // Matches come in text order, so the first one past the limit ends the search: in "aa aa"
      // with `before` 4, "aa" at 0 is returned.
      if (lineStart + match.End() > limit) break;
      last = std::move(match);
    }
    if (last) return Absolute(std::move(*last), lineStart);
    if (lineStart == 0) return std::nullopt;
    // The previous line ends at the break before this line.
    std::size_t previousEnd = lineStart - 1;
    // In "ab\r\ncd" the second line starts at 4, so the previous end moves from 3 back to 2, in
    // front of the CR.
    if (text[previousEnd] == '\n' && previousEnd > 0 && text[previousEnd - 1] == '\r') --previousEnd;
    lineStart = LineStartOf(text, previousEnd);
    limit = previousEnd;
  }
}

}  // namespace brisko
