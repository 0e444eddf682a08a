#include "wiki/DateFormat.h"

#include <map>
#include <utility>
#include <vector>

#include "util/Unicode.h"

namespace brisko {
namespace {

enum class TPieceKind { Literal, Field };
// Which number of the day a field shows, for reading a title back.
enum class TDayPart { None, Year, Month, Day };

struct TPiece {
  TPieceKind Kind;
  std::string Text;  // the literal, or the field's ICU pattern
  bool Japanese = false;
  TDayPart Part = TDayPart::None;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ICU pattern of a run of `count` letters `c`, or none for a letter that is no field.
std::optional<TPiece> Field(char c, std::size_t count) {
  auto field = [](std::string pattern, TDayPart part = TDayPart::None, bool japanese = false) {
    return TPiece{TPieceKind::Field, std::move(pattern), japanese, part};
  };
  switch (c) {
    case 'y':
      return count == 2 ? field("yy") : field("yyyy", count == 4 ? TDayPart::Year : TDayPart::None);
    case 'M':
      if (count >= 3) return field(count == 3 ? "MMM" : "MMMM");
      return field(count == 1 ? "M" : "MM", TDayPart::Month);
    case 'd':
      if (count >= 3) return field(count == 3 ? "EEE" : "EEEE");
      return field(count == 1 ? "d" : "dd", TDayPart::Day);
    case 'H':
      return field(count == 1 ? "H" : "HH");
    case 'h':
      return field(count == 1 ? "h" : "hh");
    case 'm':
      return field(count == 1 ? "m" : "mm");
    case 's':
      return field(count == 1 ? "s" : "ss");
    case 'g':
      return field("G", TDayPart::None, true);
    case 'e':
      return field(count == 1 ? "y" : "yy", TDayPart::None, true);
    default:
      return std::nullopt;
  }
}

std::vector<TPiece> Pieces(std::string_view format) {
  std::vector<TPiece> pieces;
  auto literal = [&](std::string_view text) {
    if (pieces.empty() || pieces.back().Kind != TPieceKind::Literal)
      pieces.push_back({TPieceKind::Literal, {}});
    pieces.back().Text += text;
  };
  std::size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos];
    if (c == '\'') {
      if (pos + 1 < format.size() && format[pos + 1] == '\'') {
        literal("'");
        pos += 2;
        continue;
      }
      const std::size_t close = format.find('\'', pos + 1);
      const std::size_t end = close == std::string_view::npos ? format.size() : close;
      literal(format.substr(pos + 1, end - pos - 1));
      pos = close == std::string_view::npos ? end : close + 1;
      continue;
    }
    if (c == 'A' && pos + 1 < format.size() && format[pos + 1] == 'P') {
      pieces.push_back({TPieceKind::Field, "a"});
      pos += 2;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      literal(format.substr(pos, 1));
      ++pos;
      continue;
    }
    std::size_t count = 1;
    while (pos + count < format.size() && format[pos + count] == c) ++count;
    if (std::optional<TPiece> field = Field(c, count))
      pieces.push_back(std::move(*field));
    else
      literal(format.substr(pos, count));
    pos += count;
  }
  return pieces;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FormatDate(std::string_view format, double millis, const std::string& locale) {
  std::string out;
  // A format may repeat its fields many times; each is asked of ICU once.
  std::map<std::pair<std::string, bool>, std::string> shown;
  for (const TPiece& piece : Pieces(format)) {
    if (piece.Kind == TPieceKind::Literal) {
      out += piece.Text;
      continue;
    }
    auto [at, fresh] = shown.try_emplace({piece.Text, piece.Japanese});
    if (fresh)
      at->second =
          unicode::formatDateTime(piece.Text, millis, locale, piece.Japanese).value_or(std::string());
    out += at->second;
  }
  return out;
}

std::optional<TCalendarDay> ParseDate(std::string_view format, std::string_view title,
                                      const std::string& locale) {
  const std::vector<TPiece> pieces = Pieces(format);
  int year = 0, month = 0, day = 0;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TPiece& piece = pieces[i];
    if (piece.Kind == TPieceKind::Literal) {
      if (title.substr(pos, piece.Text.size()) != piece.Text) return std::nullopt;
      pos += piece.Text.size();
      continue;
    }
    if (piece.Part != TDayPart::None) {
      const std::size_t most = piece.Part == TDayPart::Year ? 4 : 2;
      const std::size_t least = piece.Text.size() == 1 ? 1 : most;
      std::size_t n = 0;
      int value = 0;
      while (n < most && pos + n < title.size() && IsDigit(title[pos + n]))
        value = value * 10 + (title[pos + n++] - '0');
      if (n < least) return std::nullopt;
      pos += n;
      (piece.Part == TDayPart::Year ? year : piece.Part == TDayPart::Month ? month : day) = value;
      continue;
    }
    // A name or another number: up to the next literal; the day is checked by writing it again below.
    if (i + 1 < pieces.size() && pieces[i + 1].Kind == TPieceKind::Field) return std::nullopt;
    const std::size_t next = i + 1 < pieces.size() ? title.find(pieces[i + 1].Text, pos) : title.size();
    if (next == std::string_view::npos) return std::nullopt;
    pos = next;
  }
  if (pos != title.size() || year == 0 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const TCalendarDay found{year, month, day};
  if (DayOf(NoonOf(found)) != found || FormatDate(format, NoonOf(found), locale) != title)
    return std::nullopt;
  return found;
}

double NoonOf(const TCalendarDay& day) {
  return unicode::localTimeToMillis({day.Year, day.Month, day.Day, 12, 0, 0});
}

TCalendarDay DayOf(double millis) {
  const unicode::TLocalTime time = unicode::millisToLocalTime(millis);
  return {time.Year, time.Month, time.Day};
}

TCalendarDay AddDays(const TCalendarDay& day, int days) {
  const unicode::TLocalTime time =
      unicode::millisToLocalTime(unicode::localTimeToMillis({day.Year, day.Month, day.Day + days, 12, 0, 0}));
  return {time.Year, time.Month, time.Day};
}

std::optional<TCalendarDay> ParseIsoDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!IsDigit(text[i])) return std::nullopt;
  auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const TCalendarDay day{number(0, 4), number(5, 2), number(8, 2)};
  if (day.Year < 1 || day.Month < 1 || day.Month > 12 || day.Day < 1 || DayOf(NoonOf(day)) != day)
    return std::nullopt;
  return day;
}

}  // namespace brisko
