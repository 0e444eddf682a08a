#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The line tests of the Markdown-style block parser, written as scans over one line.
namespace brisko::markdown {

// Lines broken at CR LF, LF or a lone CR; a final line break gives no extra line.
// Tabs among the leading white space expanded to the next multiple of 4 columns.
std::string ExpandTabs(std::string_view line);
// The same without a copy when there is nothing to expand: the line itself, or `scratch`
// holding the expanded line.
std::string_view ExpandTabs(std::string_view line, std::string& scratch);
// Number of leading spaces.
std::size_t Indentation(std::string_view line);
// A non-empty line of spaces only.
bool IsSpaceLine(std::string_view line);
bool IsBlankOrSpaceLine(std::string_view line);
// Spaces of an expanded line that go before its content.
inline bool HasIndent(std::string_view line, std::size_t n) { return Indentation(line) >= n; }

// "^ {0,3}(=+|-+) *$": 1 for "=", 2 for "-", 0 otherwise.
int SetextLevel(std::string_view line);
// "^ {0,3}([-*_])[ \t]*\1[ \t]*\1([ \t]|\1)*$"
bool IsThematicBreak(std::string_view line);

struct TFence {
  std::size_t Indent = 0;
  char Mark = 0;
  std::size_t Length = 0;
  std::string_view Info;
};
// An opening code fence (a backquote fence whose info contains a backquote is none).
bool MatchFence(std::string_view line, TFence& fence);
bool IsClosingFence(std::string_view line, const TFence& fence);

// "^ {0,3}> ?(.*)$": the text after the marker and one optional space.
bool MatchBlockQuote(std::string_view line, std::string_view& rest);

struct TListMarker {
  std::size_t Indent = 0;      // spaces before the marker
  char Mark = 0;               // "-", "+" or "*"; the delimiter "." or ")" for ordered items
  std::size_t Digits = 0;      // digits of an ordered marker
  long Number = 0;
  std::size_t MarkerEnd = 0;   // position after the marker character or delimiter
};
// "^ {0,3}([-+*])" / "^ {0,3}([0-9]{1,9})([.)])" at the start of the line.
bool MatchBulletMarker(std::string_view line, TListMarker& marker);
bool MatchOrderedMarker(std::string_view line, TListMarker& marker);

// ATX headings: level 1 to 6 and the content ("" for an empty heading), or 0.
int MatchAtxHeading(std::string_view line, std::string_view& content);

}  // namespace brisko::markdown
