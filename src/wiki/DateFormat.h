#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisko {

// A day of the Gregorian calendar.
struct TCalendarDay {
  int Year = 1970;
  int Month = 1;
  int Day = 1;
  auto operator<=>(const TCalendarDay&) const = default;
};

// The date format of page templates and journal titles. Fields (a run of one letter):
//   yyyy year, yy its last two digits;  M, MM month;  MMM, MMMM its short and full name;
//   d, dd day;  ddd, dddd the weekday's short and full name;  H, HH hour 0-23;  h, hh hour 1-12;
//   AP the AM/PM mark;  m, mm minute;  s, ss second;
//   gg the era of the Japanese calendar (令和, "Reiwa" in English);  e, ee the year within that era.
// Text between single quotes is kept as it is ('' is one quote); every other character too. Names
// follow `locale` ("ja", "en"; empty for the process's locale).
std::string FormatDate(std::string_view format, double millis, const std::string& locale);
// The day `title` names in `format`; none when it names none. Only formats that hold the year
// (yyyy), the month (M or MM) and the day (d or dd) as numbers tell a day.
std::optional<TCalendarDay> ParseDate(std::string_view format, std::string_view title,
                                      const std::string& locale);
// Noon of `day` in the local time zone, as milliseconds since 1970 UTC.
double NoonOf(const TCalendarDay& day);
// The local day of `millis`.
TCalendarDay DayOf(double millis);
// `day` plus `days` (negative goes back).
TCalendarDay AddDays(const TCalendarDay& day, int days);
// "YYYY-MM-DD" to a day that exists; none for any other text.
std::optional<TCalendarDay> ParseIsoDay(std::string_view text);

}  // namespace brisko
