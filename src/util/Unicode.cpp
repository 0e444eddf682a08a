/*
 * Wraps ICU for a program that keeps its text as UTF-8 in std::string. The scanning functions walk
 * the bytes through decode, which moves at least one byte forward before the end of the text, so
 * their loops finish on malformed input too. Case mapping and charset conversion go through a
 * UTF-16 icu::UnicodeString and back. ICU reports failure in a status variable, which is turned
 * here into an empty optional, a default value or a simpler fallback. Date functions build a new
 * calendar or formatter for each call.
 */
#include "util/Unicode.h"

#include <unicode/calendar.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

namespace brisko::unicode {

// Returns the character at `pos` and its byte length. The end of the text gives 0 with length 0,
// while a real NUL gives 0 with length 1, so the length tells them apart.
char32_t decode(std::string_view text, std::size_t pos, std::size_t* length) {
  if (pos >= text.size()) {
    if (length) *length = 0;
    return 0;
  }
  auto c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) {
    if (length) *length = 1;
    return c;
  }
  int32_t i = static_cast<int32_t>(pos);
  UChar32 cp;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), cp);
  if (cp < 0) {
    // Whatever U8_NEXT skipped, a malformed sequence counts as one byte, so the next call looks at
    // the byte after it.
    if (length) *length = 1;
    return kReplacement;
  }
  if (length) *length = static_cast<std::size_t>(i) - pos;
  return static_cast<char32_t>(cp);
}

// Mirrors decode for the character that ends just before `pos`. For malformed bytes the length is
// as far as ICU stepped back, not a fixed 1.
char32_t decodeBefore(std::string_view text, std::size_t pos, std::size_t* length) {
  if (pos == 0 || pos > text.size()) {
    if (length) *length = 0;
    return 0;
  }
  auto c = static_cast<unsigned char>(text[pos - 1]);
  if (c < 0x80) {
    if (length) *length = 1;
    return c;
  }
  int32_t i = static_cast<int32_t>(pos);
  UChar32 cp;
  U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, i, cp);
  if (length) *length = pos - static_cast<std::size_t>(i);
  return cp < 0 ? kReplacement : static_cast<char32_t>(cp);
}

void append(std::string& out, char32_t cp) {
  // U8_APPEND_UNSAFE checks nothing, so surrogates and values past the Unicode range are replaced
  // first. What remains needs at most the four bytes of the buffer.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  char buffer[4];
  int32_t n = 0;
  U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), n, static_cast<UChar32>(cp));
  out.append(buffer, static_cast<std::size_t>(n));
}

std::string encode(char32_t cp) {
  std::string out;
  append(out, cp);
  return out;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n;
    // decode returns the replacement character both for an error and for a real U+FFFD in the
    // text. Only the real one is three bytes long and spelled EF BF BD.
    if (decode(text, i, &n) == kReplacement && !(n == 3 && text.compare(i, 3, "\xEF\xBF\xBD") == 0))
      return false;
    i += n;
  }
  return true;
}

// Each byte that decode rejects becomes a U+FFFD of three bytes, so the result can outgrow the
// input: "a", FF, "b" is 3 bytes and comes out as 5.
std::string sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n;
    char32_t cp = decode(text, i, &n);
    if (cp == kReplacement)
      append(out, cp);
    else
      out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

// Space separators include the no-break space and the ideographic space U+3000. Vertical tab and
// the line separator U+2028 do not count.
bool isWhitespace(char32_t cp) {
  return cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r' ||
         u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

bool isPunctuation(char32_t cp) {
  // Unicode classes "$", "+", "<", "=", ">", "^", "`", "|" and "~" as symbols, so u_ispunct misses
  // them and the ranges add them. Beyond ASCII symbols stay out: "$" is punctuation here, the euro
  // sign is not.
  if (cp < 0x80)
    return u_ispunct(static_cast<UChar32>(cp)) || (cp >= '!' && cp <= '/') || (cp >= ':' && cp <= '@') ||
           (cp >= '[' && cp <= '`') || (cp >= '{' && cp <= '~');
  return u_ispunct(static_cast<UChar32>(cp));
}

bool isPunctuationOrSymbol(char32_t cp) {
  if (isPunctuation(cp)) return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return true;
    default:
      return false;
  }
}

bool isLetter(char32_t cp) { return u_isalpha(static_cast<UChar32>(cp)); }
bool isAlphanumeric(char32_t cp) { return u_isalnum(static_cast<UChar32>(cp)); }

namespace {

// `fn` changes the UTF-16 copy in place. Malformed input bytes come back as U+FFFD, and the result
// may differ in length from the input.
template <typename Fn>
std::string mapText(std::string_view text, Fn fn) {
  icu::UnicodeString s =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  fn(s);
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

std::string foldCase(std::string_view text) {
  return mapText(text, [](icu::UnicodeString& s) { s.foldCase(); });
}
std::string toLower(std::string_view text) {
  // The root locale keeps the result independent of the user's settings; under a Turkish locale
  // "I" would become a dotless i.
  return mapText(text, [](icu::UnicodeString& s) { s.toLower(icu::Locale::getRoot()); });
}
std::string toUpper(std::string_view text) {
  return mapText(text, [](icu::UnicodeString& s) { s.toUpper(icu::Locale::getRoot()); });
}

std::string toTitle(std::string_view text) {
  // With no break iterator given, ICU finds the words itself: "hello WORLD" becomes "Hello World".
  return mapText(text, [](icu::UnicodeString& s) { s.toTitle(nullptr, icu::Locale::getRoot()); });
}

// Bytes from 0x80 up are left alone, so multi-byte characters survive and byte offsets into the
// input stay valid for the result.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n;
    char32_t cp = decode(text, i, &n);
    // Characters above U+FFFF take a surrogate pair. "a" followed by U+1F600 is 5 bytes and 3
    // units; a malformed byte counts as 1.
    units += cp > 0xFFFF ? 2 : 1;
    i += n;
  }
  return units;
}

// The inverse of utf16Length for a prefix. An offset inside a surrogate pair moves past the
// character: in "a" plus U+1F600, 2 units give byte 5, not 1. Offsets past the end give the text's
// size.
std::size_t byteOffsetOfUtf16(std::string_view text, std::size_t units) {
  std::size_t i = 0, counted = 0;
  while (i < text.size() && counted < units) {
    std::size_t n;
    char32_t cp = decode(text, i, &n);
    counted += cp > 0xFFFF ? 2 : 1;
    i += n;
  }
  return i;
}

std::optional<std::string> decodeCodePage(std::string_view bytes, const char* codePage) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open(codePage, &status), ucnv_close);
  if (U_FAILURE(status)) return std::nullopt;
  // ICU's default is to substitute what it cannot convert. The stop callback makes the first bad
  // sequence fail the conversion, which lets callers use this function as a test of the encoding.
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString s(bytes.data(), static_cast<int32_t>(bytes.size()), conv.get(), status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Keeps ICU's substituting callback, so bad bytes do not cause a failure; an unknown `codePage`
// still gives an empty optional.
std::optional<std::string> decodeCodePageReplacing(std::string_view bytes, const char* codePage) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open(codePage, &status), ucnv_close);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString s(bytes.data(), static_cast<int32_t>(bytes.size()), conv.get(), status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::optional<std::string> detectCharset(std::string_view bytes) {
  // Detection looks at the first megabyte at most, which bounds its cost on large input.
  constexpr std::size_t kSample = 1 << 20;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
  if (U_FAILURE(status)) return std::nullopt;
  ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(std::min(bytes.size(), kSample)),
                 &status);
  const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
  if (U_FAILURE(status) || !match) return std::nullopt;
  const char* name = ucsdet_getName(match, &status);
  if (U_FAILURE(status) || !name) return std::nullopt;
  // The name is copied because the match belongs to the detector, which is closed on return.
  return std::string(name);
}

std::string decodeLocaleCharset(std::string_view bytes) {
  // A null name opens ICU's default converter, which it takes from the locale of the environment.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, void (*)(UConverter*)> conv(ucnv_open(nullptr, &status), ucnv_close);
  if (U_FAILURE(status)) return sanitize(bytes);
  icu::UnicodeString s(bytes.data(), static_cast<int32_t>(bytes.size()), conv.get(), status);
  if (U_FAILURE(status)) return sanitize(bytes);
  std::string out;
  s.toUTF8String(out);
  return out;
}

int compareIgnoreCaseLocale(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  // Built once, on the first call, so a later change of the default locale has no effect on the
  // order.
  static const std::unique_ptr<icu::Collator> collator = [] {
    UErrorCode error = U_ZERO_ERROR;
    // The C locale's collation orders ASCII by code, letter case first; the root order serves it better.
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, error));
    if (U_FAILURE(error)) c.reset();
    // "a" and "A" therefore compare as 0, while "a" and "ä" differ. A result of 0 does not mean
    // equal bytes.
    if (c) c->setStrength(icu::Collator::SECONDARY);  // accents count, letter case does not
    return c;
  }();
  if (!collator) {
    // Without a collator the case-folded texts are compared by bytes, which for UTF-8 is code
    // point order.
    std::string fa = foldCase(a), fb = foldCase(b);
    return fa < fb ? -1 : fa > fb ? 1 : 0;
  }
  UCollationResult r =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

namespace {

// Names the calendar explicitly, so that a default locale with another calendar cannot change the
// year numbers. The time zone is still the default one. Null on failure.
std::unique_ptr<icu::Calendar> GregorianCalendar() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::Locale("en_US@calendar=gregorian"), status));
  if (U_FAILURE(status)) calendar.reset();
  return calendar;
}

}  // namespace

double localTimeToMillis(const TLocalTime& time) {
  std::unique_ptr<icu::Calendar> calendar = GregorianCalendar();
  if (!calendar) return 0;
  // A new calendar holds the current time; without clearing, its milliseconds would leak into the
  // result.
  calendar->clear();
  // ICU counts months from 0, so March goes in as 2. The calendar is lenient: 30 February 2023
  // becomes 2 March.
  calendar->set(time.Year, time.Month - 1, time.Day, time.Hour, time.Minute, time.Second);
  UErrorCode status = U_ZERO_ERROR;
  UDate millis = calendar->getTime(status);
  return U_FAILURE(status) ? 0 : millis;
}

TLocalTime millisToLocalTime(double millis) {
  std::unique_ptr<icu::Calendar> calendar = GregorianCalendar();
  TLocalTime time;
  if (!calendar) return time;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(millis, status);
  // Once `status` holds a failure, later ICU calls do nothing, so one check after the last field
  // covers them all.
  auto field = [&](UCalendarDateFields f) { return calendar->get(f, status); };
  time.Year = field(UCAL_EXTENDED_YEAR);
  time.Month = field(UCAL_MONTH) + 1;
  time.Day = field(UCAL_DATE);
  time.Hour = field(UCAL_HOUR_OF_DAY);
  time.Minute = field(UCAL_MINUTE);
  time.Second = field(UCAL_SECOND);
  return U_FAILURE(status) ? TLocalTime{} : time;
}

std::optional<std::string> formatDateTime(std::string_view pattern, double millis, const std::string& locale,
                                          bool japaneseCalendar) {
  // The base name carries no keywords, so the calendar can be appended as the only one, as in
  // "ja_JP@calendar=japanese". With that calendar "y" counts years of the era: 6 for 2024.
  std::string id = locale.empty() ? icu::Locale::getDefault().getBaseName() : locale;
  id += japaneseCalendar ? "@calendar=japanese" : "@calendar=gregorian";
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
      icu::Locale::createCanonical(id.c_str()), status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString shown;
  format.format(millis, shown);
  std::string out;
  shown.toUTF8String(out);
  return out;
}

}  // namespace brisko::unicode
