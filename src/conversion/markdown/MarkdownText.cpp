#include "conversion/markdown/MarkdownText.h"

#include "conversion/HtmlEntities.h"
#include "conversion/HtmlEscape.h"
#include "util/ByteScan.h"
#include "util/Regex.h"
#include "util/Unicode.h"

namespace brisko::markdown {

namespace {

TCharClass Classify(char32_t cp) {
  if (cp < 0x80) {
    char c = static_cast<char>(cp);
    if (IsTagWhite(c)) return TCharClass::WhiteSpace;
    return IsAsciiPunctuation(c) ? TCharClass::Punctuation : TCharClass::Other;
  }
  if (cp > 0xFFFF) return TCharClass::Other;
  if (unicode::isWhitespace(cp)) return TCharClass::WhiteSpace;
  return unicode::isPunctuation(cp) ? TCharClass::Punctuation : TCharClass::Other;
}

// The longest named reference, "&CounterClockwiseContourIntegral;", has 33 characters.
constexpr std::size_t kLongestReference = 33;

bool AppendNumericReference(std::string& out, std::string_view candidate, bool escapeHtml) {
  // candidate is "&#...;"
  std::string_view digits = candidate.substr(2, candidate.size() - 3);
  bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
  if (hex) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > (hex ? 6u : 7u)) return false;
  char32_t value = 0;
  for (char c : digits) {
    int d;
    if (IsAsciiDigit(c))
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
  }
  // Surrogates and values beyond Unicode cannot be written; they read as the replacement character.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) value = unicode::kReplacement;
  std::string decoded = unicode::encode(value);
  if (escapeHtml)
    html::AppendEscaped(out, decoded);
  else
    out += decoded;
  return true;
}

// One character as html::AppendEscaped writes it, without measuring a text first.
void AppendEscapedChar(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    default:
      out += c;
      break;
  }
}

}  // namespace

// Runs between references are appended whole; the output's room is the caller's to reserve.
void AppendEscapedText(std::string& out, std::string_view text) {
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t copied = 0;
  auto reference = [&](std::size_t i) {
    out.append(data + copied, i - copied);
    AppendEscapedChar(out, data[i]);
    copied = i + 1;
  };
  std::size_t i = 0;
  for (; i + kByteBlock <= size; i += kByteBlock) {
    for (unsigned mask = ByteMask<'&', '<', '>', '"'>(data + i); mask != 0; mask &= mask - 1)
      reference(i + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
  for (; i < size; ++i) {
    const char c = data[i];
    if (c == '&' || c == '<' || c == '>' || c == '"') reference(i);
  }
  out.append(data + copied, size - copied);
}

TCharClass ClassBefore(std::string_view text, std::size_t pos) {
  if (pos == 0) return TCharClass::Missing;
  return Classify(unicode::decodeBefore(text, pos));
}

TCharClass ClassAfter(std::string_view text, std::size_t pos, std::size_t end) {
  if (pos >= end) return TCharClass::Missing;
  return Classify(unicode::decode(text.substr(0, end), pos));
}

std::string DecodeText(std::string_view text, bool escapeHtml) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendDecoded(out, text, escapeHtml);
  return out;
}

void AppendDecoded(std::string& out, std::string_view text, bool escapeHtml) {
  std::size_t semicolon = 0;  // next ";" at or after the current position, found once per stretch
  bool semicolonKnown = false;
  std::size_t copied = 0;  // text before this position is in `out`
  auto next = [&](std::size_t from) {
    return escapeHtml ? FindAnyByte<'\\', '&', '"', '<', '>'>(text, from)
                      : FindAnyByte<'\\', '&'>(text, from);
  };
  for (std::size_t i = 0; (i = next(i)) < text.size(); ++i) {
    char c = text[i];
    out.append(text, copied, i - copied);
    copied = i + 1;
    if (c == '\\' && i + 1 < text.size() && IsAsciiPunctuation(text[i + 1])) {
      ++i;
      copied = i + 1;
      if (escapeHtml)
        AppendEscapedChar(out, text[i]);
      else
        out += text[i];
      continue;
    }
    if (c == '&') {
      if (!semicolonKnown || semicolon <= i) {
        semicolon = text.find(';', i + 1);
        semicolonKnown = true;
      }
      if (semicolon != std::string_view::npos && semicolon - i + 1 <= kLongestReference) {
        std::string_view candidate = text.substr(i, semicolon - i + 1);
        if (std::optional<std::string_view> found = LookupHtmlEntity(candidate)) {
          if (escapeHtml && unicode::utf16Length(*found) == 1)
            html::AppendEscaped(out, *found);
          else
            out += *found;
          i = semicolon;
          copied = i + 1;
          continue;
        }
        if (candidate.size() >= 4 && candidate[1] == '#' &&
            AppendNumericReference(out, candidate, escapeHtml)) {
          i = semicolon;
          copied = i + 1;
          continue;
        }
      }
    }
    if (escapeHtml)
      AppendEscapedChar(out, c);
    else
      out += c;
  }
  out.append(text, copied);
}

std::string FilterTags(std::string_view html) {
  static const Regex kFiltered("<(title|textarea|style|xmp|iframe|noembed|noframes|script|plaintext[>\\s])",
                               kRegexCaseless);
  if (html.find('<') == std::string_view::npos) return std::string(html);
  RegexMatch match(kFiltered);
  std::string out;
  std::size_t copied = 0;
  std::size_t from = 0;
  while (from < html.size() && kFiltered.search(html, from, match)) {
    out.append(html, copied, match.begin() - copied);
    out += "&lt;";
    out += match.str(1);
    copied = match.end();
    from = match.end();
  }
  out.append(html, copied, std::string_view::npos);
  return out;
}

}  // namespace brisko::markdown
