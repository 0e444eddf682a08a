#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The one place that speaks to ICU: code points, character classes, case mapping, code pages.
namespace brisko::unicode {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at `pos`; `length` receives its byte length (at least 1,
// so a scanner always advances; an invalid sequence decodes as U+FFFD of length 1).
char32_t decode(std::string_view text, std::size_t pos, std::size_t* length = nullptr);
// Decodes the code point that ends just before `pos` (U+FFFD for an invalid one; 0 at the start).
char32_t decodeBefore(std::string_view text, std::size_t pos, std::size_t* length = nullptr);
void append(std::string& out, char32_t cp);
std::string encode(char32_t cp);

bool isValidUtf8(std::string_view text);
// Replaces invalid sequences by U+FFFD.
std::string sanitize(std::string_view text);

// Unicode white space (category Zs plus tab, line feed, form feed, carriage return).
bool isWhitespace(char32_t cp);
// Unicode punctuation (categories P*) or symbols (S*).
bool isPunctuationOrSymbol(char32_t cp);
bool isPunctuation(char32_t cp);
bool isLetter(char32_t cp);
bool isAlphanumeric(char32_t cp);

// Full Unicode case folding, for comparing without regard to case.
std::string foldCase(std::string_view text);
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
// Every word begins with a capital letter, the rest in small letters.
std::string toTitle(std::string_view text);
// ASCII-only variants, for keys and names that are ASCII by contract.
std::string asciiLower(std::string_view text);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Length in UTF-16 code units, the unit in which the editor and the script engine count.
std::size_t utf16Length(std::string_view text);
// Byte offset of the UTF-16 unit index `units` (clamped to the text's end).
std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t units);

// Decodes bytes of a named code page ("Shift_JIS"/"windows-932", "windows-1252", ...) to UTF-8;
// none when the converter is unknown or the bytes are invalid in it.
std::optional<std::string> decodeCodePage(std::string_view bytes, const char* codePage);
// The same, with bytes the code page cannot map replaced by U+FFFD; none for an unknown code page.
std::optional<std::string> decodeCodePageReplacing(std::string_view bytes, const char* codePage);
// ICU's best guess at the charset of `bytes` (its first megabyte), by its converter name; none
// when it has no guess.
std::optional<std::string> detectCharset(std::string_view bytes);
// Decodes bytes in the charset of the user's locale; bytes it cannot map become U+FFFD.
std::string decodeLocaleCharset(std::string_view bytes);

// Orders two texts as the user's locale sorts them, without regard to letter case (<0, 0, >0).
int compareIgnoreCaseLocale(std::string_view a, std::string_view b);

// A date and time on the wall clock of the local time zone.
struct TLocalTime {
  int Year = 1970;
  int Month = 1;  // 1 to 12
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  bool operator==(const TLocalTime&) const = default;
};
// Milliseconds since 1970 UTC of a local wall-clock time, and back. Fields out of range roll over
// as ICU's lenient calendar rolls them (day 32 of January is 1 February).
double localTimeToMillis(const TLocalTime& time);
TLocalTime millisToLocalTime(double millis);
// `millis` in the local time zone through an ICU date pattern (SimpleDateFormat syntax) for the
// locale `locale` ("ja", "en_US"; empty for ICU's default); with `japaneseCalendar` the years and
// eras are those of the Japanese imperial calendar. An invalid pattern gives none.
std::optional<std::string> formatDateTime(std::string_view pattern, double millis, const std::string& locale,
                                          bool japaneseCalendar);

}  // namespace brisko::unicode
