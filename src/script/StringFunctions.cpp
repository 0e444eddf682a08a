/*
 * Turns numbers, dates and argument lists into script text and back, and does case, trim and
 * replace work on UTF-16 strings. Numbers are printed by the C library into narrow buffers and
 * then widened; Unicode case work goes through UTF-8. The parsers report bad input as an empty
 * optional, while formatString throws. Dates pass through toCivil, which splits a day number into
 * the calendar fields that formatDateTime prints.
 */
#include "script/StringFunctions.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "script/Utf16.h"
#include "util/Unicode.h"

namespace brisko::script {
namespace {

// Widens byte by byte, which is right only for ASCII such as printed numbers.
std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }

// Removes a "+" and leading zeros from a C exponent: 1E+20 -> 1E20, 1E-07 -> 1E-7.
std::string tidyExponent(std::string s) {
  auto e = s.find('E');
  if (e == std::string::npos) return s;
  std::string mantissa = s.substr(0, e), exp = s.substr(e + 1);
  bool negative = !exp.empty() && exp[0] == '-';
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  return mantissa + "E" + (negative ? "-" : "") + exp;
}

struct Civil {
  int year, month, day, hour, minute, second, millisecond, weekday;
};

// Days since 1899-12-30 to a calendar date (proleptic Gregorian).
Civil toCivil(double dateTime) {
  // Rounding down keeps the fraction between 0 and 1 for negative days too: -0.25 becomes day -1
  // at 18:00.
  double days = std::floor(dateTime);
  double fraction = std::fabs(dateTime - days);
  auto ms = static_cast<std::int64_t>(std::llround(fraction * 86400000.0));
  // Rounding to milliseconds can reach a full day, as 0.999999999 does; without this carry the
  // hour would be 24.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += 1;
  }
  // Counts days from 0000-03-01, so that the leap day falls at the end of a year. Day 45000 gives
  // z 738899, era 5, doe 8414, yoe 23, doy 14 and mp 0, which is 2023-03-15.
  std::int64_t z = static_cast<std::int64_t>(days) - 25569 + 719468;  // 1970-01-01 is day 25569
  // An era is 400 years of 146097 days in all. The shift by 146096 makes the division round down
  // for negative z, so doe stays in 0..146096.
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Five months from March on hold 153 days, so this maps the day of the year to a month, 0 for
  // March up to 11 for February.
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  Civil c;
  // January and February close a March-based year, so they belong to the next calendar year.
  c.year = static_cast<int>(m <= 2 ? y + 1 : y);
  c.month = static_cast<int>(m);
  c.day = static_cast<int>(d);
  c.hour = static_cast<int>(ms / 3600000);
  c.minute = static_cast<int>(ms / 60000 % 60);
  c.second = static_cast<int>(ms / 1000 % 60);
  c.millisecond = static_cast<int>(ms % 1000);
  std::int64_t w = (static_cast<std::int64_t>(days) - 1) % 7;  // 1899-12-30 was a Saturday
  // The remainder keeps the sign of the dividend: day 0 gives -1, which becomes 6, Saturday.
  c.weekday = static_cast<int>(w < 0 ? w + 7 : w);             // 0 Sunday
  return c;
}

std::string pad(int v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Indexed by Civil::weekday, so Sunday must come first.
const char* const kDayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayLong[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. Exponents appear
// from 1E15 up and below 0.0001. NaN and the infinities are handled first so that their spelling
// is fixed here.
std::u16string formatFloat(double v) {
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v > 0 ? u"INF" : u"-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return ascii(tidyExponent(buf));
}

// Strips every unit up to U+0020, so control characters such as tabs and line breaks go too, while
// U+00A0 stays. An all-blank string comes out empty.
std::u16string trim(const std::u16string& s, bool left, bool right) {
  std::size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] <= u' ') ++b;
  if (right)
    while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}

std::u16string upperCase(const std::u16string& s) { return utf8ToUtf16(unicode::toUpper(utf16ToUtf8(s))); }
std::u16string lowerCase(const std::u16string& s) { return utf8ToUtf16(unicode::toLower(utf16ToUtf8(s))); }

// Pure ASCII text skips the conversion to UTF-8; one other character sends the whole string
// through foldCase.
std::u16string foldText(const std::u16string& s) {
  bool ascii = true;
  for (char16_t c : s) ascii = ascii && c < 0x80;
  if (!ascii) return utf8ToUtf16(unicode::foldCase(utf16ToUtf8(s)));
  std::u16string r = s;
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  return r;
}

// Orders by the UTF-16 units of the folded keys, not by the alphabet of a language.
int compareText(const std::u16string& a, const std::u16string& b) {
  int c = foldText(a).compare(foldText(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::u16string stringReplace(const std::u16string& s, const std::u16string& from, const std::u16string& to,
                             bool all, bool ignoreCase) {
  // An empty needle would match without moving pos, and with `all` set the loop below would not
  // end.
  if (from.empty()) return s;
  // Case-insensitive search compares lower-case forms; when lower-casing changes a length
  // (rare letters), only ASCII letters are folded so that positions still match.
  std::u16string hay = s, needle = from;
  if (ignoreCase) {
    std::u16string lh = lowerCase(s), ln = lowerCase(from);
    if (lh.size() == s.size() && ln.size() == from.size()) {
      hay = std::move(lh);
      needle = std::move(ln);
    } else {
      for (auto* t : {&hay, &needle})
        for (auto& c : *t)
          if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
    }
  }
  // Matches are found in hay, but the text between them is copied from s and so keeps its case.
  // The search resumes behind each match, so inserted text is not searched again: "a" replaced by
  // "aa" in "aa" gives "aaaa".
  std::u16string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = hay.find(needle, pos);
    if (hit == std::u16string::npos) break;
    out.append(s, pos, hit - pos);
    out += to;
    pos = hit + needle.size();
    if (!all) break;
  }
  out.append(s, pos, std::u16string::npos);
  return out;
}

// Takes one optional sign and a "$" or "0x" prefix for hexadecimal: "-$10" gives -16. No digits, a
// stray character or an overflow gives nullopt.
std::optional<std::int64_t> parseInteger(const std::u16string& raw) {
  std::u16string s = trim(raw, true, true);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  std::uint64_t v = 0;
  // A negative number may reach 2^63, one more than a positive decimal one. Hexadecimal without a
  // minus may fill all 64 bits, so "$FFFFFFFFFFFFFFFF" is -1.
  std::uint64_t limit = negative ? 9223372036854775808ULL : (base == 16 ? ~0ULL : 9223372036854775807ULL);
  for (; i < s.size(); ++i) {
    char16_t c = s[i];
    int d;
    if (isDigit(c))
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    // Tests v * base + d against the limit before computing it, since the product itself could
    // wrap. With v at 922337203685477580 in a positive decimal, a next digit 7 passes and 8 is
    // refused.
    if (v > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) return std::nullopt;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // Negating as unsigned lets 2^63 become the smallest int64 without signed overflow.
  return negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
}

std::optional<double> parseFloat(const std::u16string& raw) {
  std::u16string s = trim(raw, true, true);
  if (s.empty()) return std::nullopt;
  std::string a;
  for (char16_t c : s) {
    // Cut to one byte, a wider unit could pass as a digit: U+0131 would become "1".
    if (c >= 0x80) return std::nullopt;
    a += static_cast<char>(c);
  }
  // Only plain decimal notation: no hex floats, no "inf" or "nan" words.
  for (char c : a)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' ||
          c == '-'))
      return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(a.c_str(), &end);
  // strtod stops at the first character it can't use, so "1.5.2", "1e" and a lone "+" all fail
  // here.
  if (end != a.c_str() + a.size()) return std::nullopt;
  return v;
}

// Negative values print in two's complement, so -1 gives sixteen F. `digits` is a minimum, capped
// at 32, and doesn't shorten: 255 with 4 gives 00FF.
std::u16string intToHex(std::int64_t v, std::int64_t digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  std::string s = buf;
  if (digits > 32) digits = 32;
  while (static_cast<std::int64_t>(s.size()) < digits) s.insert(s.begin(), '0');
  return ascii(s);
}

// Expands each directive in the order index, "-", width, precision, type letter. An explicit index
// moves `next`, so "%1:s %s" prints arguments 1 and 2, counted from 0. Surplus arguments are
// ignored.
std::u16string formatString(const std::u16string& f, const std::vector<Value>& args) {
  std::u16string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      out += f[i];
      continue;
    }
    std::size_t start = i++;
    if (i < f.size() && f[i] == '%') {
      out += '%';
      continue;
    }
    // Reads digits at i, or for "*" takes the number from the next argument. Returns false and
    // sets v to 0 when neither is there.
    auto number = [&](std::int64_t& v) {
      bool any = false;
      v = 0;
      if (i < f.size() && f[i] == '*') {
        if (next >= args.size()) throw std::invalid_argument("Format: missing argument");
        v = args[next++].toInteger();
        ++i;
        return true;
      }
      while (i < f.size() && isDigit(f[i])) {
        // Clamping at each digit keeps a long run of digits from overflowing.
        v = std::min<std::int64_t>(v * 10 + (f[i] - '0'), 100000);
        ++i;
        any = true;
      }
      return any;
    };
    std::int64_t index = -1, width = -1, precision = -1, n;
    bool left = false;
    // Digits after "%" are an index only if ":" follows. In "%5d" the 5 is read once, then i goes
    // back and it is read again as the width.
    std::size_t save = i;
    if (number(n) && i < f.size() && f[i] == ':') {
      index = n;
      ++i;
    } else {
      i = save;
    }
    if (i < f.size() && f[i] == '-') {
      left = true;
      ++i;
    }
    if (number(n)) width = n;
    if (i < f.size() && f[i] == '.') {
      ++i;
      // A "." without digits gives precision 0, not the -1 that stands for no precision.
      number(precision);
    }
    if (i >= f.size()) throw std::invalid_argument("Format: incomplete directive");
    char16_t type = static_cast<char16_t>(f[i] < 0x80 ? std::tolower(f[i]) : f[i]);
    if (index >= 0) next = static_cast<std::size_t>(index);
    if (next >= args.size())
      throw std::invalid_argument("Format: no argument for \"" + utf16ToUtf8(f.substr(start, i - start + 1)) +
                                  "\"");
    const Value& a = args[next++];
    std::string text;
    char buf[512];
    // Throws on every call, so the code after it can rely on the kind of the argument.
    auto bad = [&]() {
      throw std::invalid_argument("Format: \"" + utf16ToUtf8(f.substr(start, i - start + 1)) +
                                  "\" does not fit its argument");
    };
    std::u16string piece;
    switch (type) {
      case 'd':
      case 'u':
        if (a.kind() != Value::Kind::Integer) bad();
        // The precision serves as a zero-filled width here; the cap of 400 keeps the text within
        // buf.
        std::snprintf(buf, sizeof buf, "%0*lld",
                      static_cast<int>(precision < 0 ? 1 : std::min<std::int64_t>(precision, 400)),
                      static_cast<long long>(a.toInteger()));
        piece = ascii(buf);
        // That width counts the minus sign, whereas precision counts digits: "%.5d" of -42 came
        // out as -0042 and is printed again as -00042.
        if (a.toInteger() < 0 && precision > 0) {
          std::snprintf(buf, sizeof buf, "-%0*lld", static_cast<int>(std::min<std::int64_t>(precision, 400)),
                        -static_cast<long long>(a.toInteger()));
          piece = ascii(buf);
        }
        break;
      case 'x':
        if (a.kind() != Value::Kind::Integer) bad();
        piece = intToHex(a.toInteger(), precision < 0 ? 0 : precision);
        break;
      case 'f':
      case 'e':
      case 'g':
      case 'n':
      case 'm': {
        if (a.kind() != Value::Kind::Float && a.kind() != Value::Kind::Integer) bad();
        double v = a.toFloat();
        // The largest double has 309 integer digits, so with a sign, a point and at most 100
        // decimals it still fits in buf.
        int p =
            static_cast<int>(precision < 0 ? (type == 'g' ? 15 : 2) : std::min<std::int64_t>(precision, 100));
        if (type == 'e') {
          std::snprintf(buf, sizeof buf, "%.*E", p < 0 ? 15 : p, v);
          piece = ascii(buf);
        } else if (type == 'g') {
          std::snprintf(buf, sizeof buf, "%.*G", p, v);
          piece = ascii(tidyExponent(buf));
        } else {
          std::snprintf(buf, sizeof buf, "%.*f", p, v);
          std::string s = buf;
          if (type == 'n' || type == 'm') {
            // Commas go in from the right so that the remaining positions don't shift: 1234567.00
            // gets one at 4, then one at 1, giving 1,234,567.00.
            std::size_t dot = s.find('.');
            std::size_t intEnd = dot == std::string::npos ? s.size() : dot;
            std::size_t digitsStart = s[0] == '-' ? 1 : 0;
            for (std::size_t k = intEnd; k > digitsStart + 3; k -= 3) s.insert(k - 3, ",");
          }
          piece = ascii(s);
        }
        break;
      }
      case 's':
        if (a.kind() == Value::Kind::String) {
          piece = a.toUtf16();
        } else if (a.kind() == Value::Kind::Boolean) {
          piece = a.toBoolean() ? u"True" : u"False";
        } else {
          bad();
        }
        // For text the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
        if (precision >= 0 && piece.size() > static_cast<std::size_t>(precision))
          piece.resize(static_cast<std::size_t>(precision));
        break;
      default:
        throw std::invalid_argument("Format: unknown directive \"" +
                                    utf16ToUtf8(f.substr(start, i - start + 1)) + "\"");
    }
    // Width pads but doesn't cut; the -1 of a missing width fails this test.
    if (width > static_cast<std::int64_t>(piece.size())) {
      std::u16string fill(static_cast<std::size_t>(width) - piece.size(), u' ');
      piece = left ? piece + fill : fill + piece;
    }
    out += piece;
  }
  return out;
}

// Gives local time: tm_gmtoff is the offset from UTC in seconds and is added before the change to
// days.
double nowAsDateTime() {
  std::timespec ts;
  std::timespec_get(&ts, TIME_UTC);
  std::tm local;
  localtime_r(&ts.tv_sec, &local);
  double seconds = static_cast<double>(ts.tv_sec) + static_cast<double>(local.tm_gmtoff) + ts.tv_nsec / 1e9;
  return seconds / 86400.0 + 25569.0;
}

// Reads runs of one letter, ignoring case, and the run length picks the form: on the 5th, "d"
// prints 5, "dd" prints 05, "ddd" the short weekday name and "dddd" the long one.
std::u16string formatDateTime(const std::u16string& f, double dateTime) {
  Civil c = toCivil(dateTime);
  std::string out;
  bool afterHour = false;
  auto lowerAt = [&](std::size_t i) { return f[i] < 0x80 ? static_cast<char>(std::tolower(f[i])) : '\0'; };
  auto run = [&](std::size_t i, char ch) {
    std::size_t n = 0;
    while (i + n < f.size() && lowerAt(i + n) == ch) ++n;
    return n;
  };
  // The hour can stand before the marker, as in "h:nn am/pm", so the format is searched before
  // anything is printed.
  bool hasAmPm = false;
  for (std::size_t k = 0; k + 4 < f.size() + 1; ++k)
    if (utf16ToUtf8(f.substr(k, 5)) == "am/pm" || utf16ToUtf8(f.substr(k, 5)) == "AM/PM") hasAmPm = true;
  for (std::size_t i = 0; i < f.size();) {
    char ch = lowerAt(i);
    if (f[i] == '"' || f[i] == '\'') {
      // Quoted text is literal and may hold the other kind of quote. Without a closing quote it
      // runs to the end of the format.
      char16_t q = f[i++];
      while (i < f.size() && f[i] != q) out += utf16ToUtf8(f.substr(i++, 1));
      ++i;
      continue;
    }
    // Tested before the letter runs, or the "m" in it would print as a month.
    if (ch == 'a' && (utf16ToUtf8(f.substr(i, 5)) == "am/pm" || utf16ToUtf8(f.substr(i, 5)) == "AM/PM")) {
      out += c.hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    std::size_t n = run(i, ch);
    switch (ch) {
      case 'y':
        out += n <= 2 ? pad(c.year % 100, 2) : pad(c.year, 4);
        afterHour = false;
        break;
      case 'm':
        // Separators leave afterHour set, so "mm" is minutes in "hh:mm" but the month in "mm/dd".
        if (afterHour && n <= 2) {
          out += pad(c.minute, static_cast<int>(n));
        } else {
          out += n == 1   ? std::to_string(c.month)
                 : n == 2 ? pad(c.month, 2)
                 : n == 3 ? kMonthShort[c.month - 1]
                          : kMonthLong[c.month - 1];
        }
        afterHour = false;
        break;
      case 'd':
        out += n == 1   ? std::to_string(c.day)
               : n == 2 ? pad(c.day, 2)
               : n == 3 ? kDayShort[c.weekday]
                        : kDayLong[c.weekday];
        afterHour = false;
        break;
      case 'h': {
        // A 12-hour clock has no 0: hours 0 and 12 print as 12, hour 13 as 1.
        int h = hasAmPm ? (c.hour % 12 == 0 ? 12 : c.hour % 12) : c.hour;
        out += n == 1 ? std::to_string(h) : pad(h, 2);
        afterHour = true;
        break;
      }
      case 'n':
        out += n == 1 ? std::to_string(c.minute) : pad(c.minute, 2);
        break;
      case 's':
        out += n == 1 ? std::to_string(c.second) : pad(c.second, 2);
        break;
      case 'z':
        out += n >= 3 ? pad(c.millisecond, 3) : std::to_string(c.millisecond);
        break;
      default:
        out += utf16ToUtf8(f.substr(i, 1));
        i += 1;
        continue;
    }
    i += n;
  }
  return utf8ToUtf16(out);
}

}  // namespace brisko::script
