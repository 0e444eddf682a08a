#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The line tests of the Markdown-style block parser, written as scans over one line.
namespace brisko::markdown {

// Tabs among the leading white space expanded to the next multiple of 4 columns.
std::string ExpandTabs(std::string_view line);
// The same without a copy when there is nothing to expand: the line itself, or `scratch`
// holding the expanded line.
std::string_view ExpandTabs(std::string_view line, std::string& scratch);
// Number of leading spaces.
std::size_t Indentation(std::string_view line);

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
  std::size_t Indent = 0;  // spaces before the marker
  char Mark = 0;           // "-", "+" or "*"; the delimiter "." or ")" for ordered items
  std::size_t Digits = 0;  // digits of an ordered marker
  long Number = 0;
  std::size_t MarkerEnd = 0;  // position after the marker character or delimiter
};
// "^ {0,3}([-+*])" / "^ {0,3}([0-9]{1,9})([.)])" at the start of the line.
bool MatchBulletMarker(std::string_view line, TListMarker& marker);
bool MatchOrderedMarker(std::string_view line, TListMarker& marker);

// ATX headings: level 1 to 6 and the content ("" for an empty heading), or 0.
int MatchAtxHeading(std::string_view line, std::string_view& content);

using TLineSpan = std::span<const std::string_view>;

// The lines of a container: a range of one vector of views into the page text or a line
// arena. `EndsWithBreak` tells whether its text ended with a line break, which only matters
// where the text is kept whole.
struct TBlockLines {
  TLineSpan Lines;
  bool EndsWithBreak = false;
};

// What the first character after the indentation says a line may start.
enum class TLineKind : unsigned char {
  Unclassified,
  Empty,
  Blank,     // spaces only
  Indented,  // content after 4 or more spaces
  Quote,     // ">"
  Hash,      // "#"
  Fence,     // "`" or "~"
  Dash,
  Star,
  Plus,
  Underscore,
  Equals,
  Digit,
  Angle,    // "<"
  Bracket,  // "["
  Other
};

// A line of one container level, tab-expanded, with its indentation measured once.
struct TBlockLine {
  std::string_view Text;
  std::uint32_t Indent = 0;  // lines are far shorter than 4 GB; the entry stays 24 bytes
  TLineKind Kind = TLineKind::Unclassified;

  bool IsBlank() const { return Kind == TLineKind::Empty || Kind == TLineKind::Blank; }
  // A line that may hold a bullet or ordered list marker within its first 3 columns.
  bool MayBeBullet() const {
    return Kind == TLineKind::Dash || Kind == TLineKind::Star || Kind == TLineKind::Plus;
  }
};
TBlockLine ClassifyLine(std::string_view expanded);

// Lines made during a parse (tab-expanded or merged) that views point into; a kept line
// never moves until the arena is cleared. They are copied into large blocks, so keeping a
// line seldom allocates. The arena also lends the line tables of the open levels, one above
// the other, so that a parse reuses the memory of the one before.
class TLineArena {
 public:
  std::string_view Keep(std::string_view line);
  // Forgets the kept lines; the memory stays for the next page unless it was huge. The
  // page's own lines stay when asked for, for a second reading of the same page.
  void Clear(bool keepPageLines = false);
  // The lines of the page, broken as SplitLines breaks them, in memory kept from the last page.
  TBlockLines PageLines(std::string_view text);
  // The page lines a Clear kept.
  TBlockLines KeptPageLines() const { return TBlockLines{FPage}; }

 private:
  friend class TLevelLines;
  // Blocks filled only within their reserved size, so their bytes never move.
  std::vector<std::vector<char>> FBlocks;
  std::size_t FBlock = 0;  // the block being filled
  std::vector<std::string_view> FPage;
  std::vector<TBlockLine> FTables;
};

// The lines of one container level, expanded and classified when first asked for. The
// entries of the lines not yet passed follow those of the enclosing levels in the arena's
// one table, which is reserved for the whole level, so an entry stays in place until a level
// inside this one is opened or the parse passes on.
class TLevelLines {
 public:
  TLevelLines(TLineSpan raw, TLineArena& arena) : FRaw(raw), FArena(arena), FBase(arena.FTables.size()) {
    std::vector<TBlockLine>& table = arena.FTables;
    if (table.capacity() < FBase + raw.size())
      table.reserve(std::max(FBase + raw.size(), 2 * table.capacity()));
  }
  ~TLevelLines() { FArena.FTables.resize(FBase); }
  TLevelLines(const TLevelLines&) = delete;
  TLevelLines& operator=(const TLevelLines&) = delete;

  std::size_t size() const { return FRaw.size(); }
  std::string_view Raw(std::size_t i) const { return FRaw[i]; }
  const TBlockLine& operator[](std::size_t i) {
    if (i < FFirst) {
      Classify(FPassed, i);
      return FPassed;
    }
    std::vector<TBlockLine>& table = FArena.FTables;
    std::size_t slot = FBase + (i - FFirst);
    while (table.size() <= slot) table.emplace_back();
    TBlockLine& line = table[slot];
    if (line.Kind == TLineKind::Unclassified) Classify(line, i);
    return line;
  }
  // The parse is at line `i` and looks back at most one line: the entries before are dropped
  // now and then, so that a long level keeps a short table.
  void PassTo(std::size_t i) {
    constexpr std::size_t kDropAtOnce = 64;
    if (i < FFirst + kDropAtOnce + 1) return;
    std::vector<TBlockLine>& table = FArena.FTables;
    std::size_t drop = std::min(i - 1 - FFirst, table.size() - FBase);
    table.erase(table.begin() + static_cast<std::ptrdiff_t>(FBase),
                table.begin() + static_cast<std::ptrdiff_t>(FBase + drop));
    FFirst = i - 1;
  }

 private:
  void Classify(TBlockLine& line, std::size_t i);

  TLineSpan FRaw;
  TLineArena& FArena;
  std::size_t FBase;
  std::size_t FFirst = 0;  // the line of the table's first entry
  TBlockLine FPassed;      // a line asked for again after it was passed
  std::string FScratch;
};

}  // namespace brisko::markdown
