#include "editing/MarkdownTokenizer.h"

#include <algorithm>
#include <string>

#include "conversion/HtmlEntities.h"

namespace brisko {

namespace {

using K = TMarkdownTokenKind;
using S = TMarkdownState;

TTokenStep Step(std::size_t length, K kind) { return {length, static_cast<std::uint8_t>(kind)}; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t BlankRun(std::string_view line, std::size_t pos) {
  std::size_t end = pos;
  while (end < line.size() && IsBlank(line[end])) ++end;
  return end - pos;
}

// Up to three spaces, then at least `length` fence characters and nothing else.
bool IsClosingFence(std::string_view line, char fence, std::size_t length) {
  std::size_t pos = 0;
  while (pos < line.size() && pos < 3 && line[pos] == ' ') ++pos;
  std::size_t run = 0;
  while (pos + run < line.size() && line[pos + run] == fence) ++run;
  return run >= length && pos + run == line.size();
}

// "<" starts a tag only when a tag name follows ("!" or "/" and a letter, or a letter).
bool TagNameFollows(std::string_view line, std::size_t pos) {
  if (pos < line.size() && (line[pos] == '!' || line[pos] == '/')) ++pos;
  return pos < line.size() && IsAsciiLetter(line[pos]);
}

TTokenStep LineRule(std::string_view line, TMarkdownRange& range) {
  thread_local TTokenPattern header(R"(^ {0,3}#{1,6} .+$)");
  thread_local TTokenPattern quote(R"(^ *>.+$)");
  thread_local TTokenPattern list(R"(^ *([-+*]|[0-9]{1,9}\.)(?= ))");
  thread_local TTokenPattern underline(R"(^ {0,3}([=-])\1* *$)");
  thread_local TTokenPattern indented(R"(^( {0,3}\t| {4,}).*)");
  thread_local TTokenPattern fence(R"(^ {0,3}(`{3,}|~{3,}))");
  if (header.In(line)) return Step(header.Length(), K::Header);
  if (quote.In(line)) return Step(quote.Length(), K::BlockQuote);
  if (list.In(line)) return Step(list.Length(), K::List);
  if (underline.In(line)) return Step(underline.Length(), K::Header);
  if (indented.In(line)) return Step(indented.Length(), K::Code);
  if (fence.In(line)) {
    range.State = line[fence.Begin(1)] == '`' ? S::BacktickFence : S::TildeFence;
    range.Length = static_cast<std::uint16_t>(std::min<std::size_t>(fence.Length(1), 0xFFFF));
    return Step(line.size(), K::Code);
  }
  return {};
}

TTokenStep EntityAt(std::string_view line, std::size_t pos) {
  thread_local TTokenPattern entity(R"((&([a-zA-Z0-9]+|#[0-9]{1,7}|#[xX][a-fA-F0-9]{1,6});))");
  if (!entity.At(line, pos)) return {};
  const std::string_view reference = line.substr(pos, entity.Length());
  if (reference[1] == '#' || FindHtmlEntity(reference)) return Step(reference.size(), K::EntityReference);
  return {};
}

// A web address, leaving out closing parentheses that have no opening one inside it.
TTokenStep LinkAt(std::string_view line, std::size_t pos) {
  std::size_t length = WebAddressAt(line, pos);
  if (length == 0) return {};
  std::string_view address = line.substr(pos, length);
  auto count = [](std::string_view text, char c) { return std::count(text.begin(), text.end(), c); };
  while (address.ends_with(')') && count(address, ')') > count(address, '(')) address.remove_suffix(1);
  return Step(address.size(), K::Link);
}

// What one line's scan has learnt about the lazy rules: where their closers can still be.
struct TLineScan {
  explicit TLineScan(std::string_view line) : Brackets(line, "]]") {}
  TCloserHorizon Brackets;
  // For "_", "__" and "___": the first opener from which no closer was found. A later
  // opener of the same length has only fewer candidates.
  std::size_t UnderscoresFailedFrom[4] = {std::string_view::npos, std::string_view::npos,
                                          std::string_view::npos, std::string_view::npos};
};

bool IsAsciiWordByte(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }

TTokenStep Underscores(std::string_view line, std::size_t pos, TLineScan& scan) {
  thread_local TTokenPattern underscores(R"((\b_{1,3})[^_].*?\1\b)");
  std::size_t run = 0;
  while (pos + run < line.size() && line[pos + run] == '_' && run < 4) ++run;
  // Only a run of one to three after a boundary and before another character can match.
  const bool opener =
      run >= 1 && run <= 3 && (pos == 0 || !IsAsciiWordByte(line[pos - 1])) && pos + run < line.size();
  if (opener && scan.UnderscoresFailedFrom[run] <= pos) return {};
  if (underscores.At(line, pos)) return Step(underscores.Length(), K::Emphasis);
  if (opener) scan.UnderscoresFailedFrom[run] = std::min(scan.UnderscoresFailedFrom[run], pos);
  return {};
}

TTokenStep TextRule(std::string_view line, std::size_t pos, TMarkdownRange& range, TLineScan& scan) {
  thread_local TTokenPattern stars(R"((\*{1,3})[^*]+?\1)");
  thread_local TTokenPattern pageLink(R"(\[\[.+?\]\])");
  thread_local TTokenPattern codeSpan(R"(`[^`]+`)");
  thread_local TTokenPattern deleted(R"((~{1,2})[^~]+\1)");
  switch (line[pos]) {
    case '&':
      return EntityAt(line, pos);
    case '*':
    case '_':
      if (stars.At(line, pos)) return Step(stars.Length(), K::Emphasis);
      return Underscores(line, pos, scan);
    case '<':
      if (line.substr(pos + 1, 3) == "!--") {
        range.State = S::Comment;
        return Step(4, K::HtmlComment);
      }
      // A "<" without a tag name (as in "a < b") stays ordinary text.
      if (TagNameFollows(line, pos + 1)) range = {S::TagName, 0};
      return Step(1, K::Unknown);
    case 'h':
    case 'H':
      return LinkAt(line, pos);
    case '[':
      return scan.Brackets.After(pos + 3) && pageLink.At(line, pos) ? Step(pageLink.Length(), K::Link)
                                                                    : TTokenStep{};
    case '`':
      return codeSpan.At(line, pos) ? Step(codeSpan.Length(), K::Code) : TTokenStep{};
    case '~':
      return deleted.At(line, pos) ? Step(deleted.Length(), K::Delete) : TTokenStep{};
    default:
      return {};
  }
}

// A quoted attribute value runs to its closing quote, which may lie on a later line.
TTokenStep QuotedValue(std::string_view line, std::size_t pos, char quote, TMarkdownRange& range) {
  const std::size_t close = line.find(quote, pos);
  if (close == std::string_view::npos) return Step(line.size() - pos, K::HtmlAttrValue);
  range.State = S::Tag;
  return Step(close + 1 - pos, K::HtmlAttrValue);
}

TTokenStep InTag(std::string_view line, std::size_t pos, TMarkdownRange& range) {
  const char c = line[pos];
  if (c == '>') {
    range.State = S::Text;
    return Step(1, K::Unknown);
  }
  if (c == '=') {
    range.State = S::ValueExpected;
    return Step(1 + BlankRun(line, pos + 1), K::Unknown);
  }
  if (IsBlank(c)) return Step(BlankRun(line, pos), K::Unknown);
  const std::size_t end = std::min(line.find_first_of(" \t/=>", pos), line.size());
  return Step(end - pos, K::HtmlAttrName);
}

TTokenStep ValueExpected(std::string_view line, std::size_t pos, TMarkdownRange& range) {
  const char c = line[pos];
  if (IsBlank(c)) {
    range.State = S::Tag;
    return Step(BlankRun(line, pos), K::Unknown);
  }
  if (c == '\'' || c == '"') {
    range.State = c == '\'' ? S::SingleQuotedValue : S::DoubleQuotedValue;
    return Step(1, K::HtmlAttrValue);
  }
  if (c == '>') {
    range.State = S::Text;
    return Step(1, K::Unknown);
  }
  const std::size_t end = line.find_first_of(" \t/=>", pos + 1);
  if (end == std::string_view::npos) {
    range.State = S::Tag;
    return Step(line.size() - pos, K::HtmlAttrValue);
  }
  range.State = line[end] == '>' ? S::Text : S::Tag;
  return Step(end - pos, K::HtmlAttrValue);
}

TTokenStep TagName(std::string_view line, std::size_t pos, TMarkdownRange& range) {
  std::size_t end = pos;
  if (line[end] == '!' || line[end] == '/') ++end;
  const std::size_t nameStart = end;
  // Digits after the first letter belong to the name, as in "h1".
  while (end < line.size() && (IsAsciiLetter(line[end]) || (end > nameStart && IsAsciiDigit(line[end]))))
    ++end;
  if (end == nameStart) {
    range.State = S::Text;
    return {};
  }
  range.State = end == line.size() || IsBlank(line[end]) ? S::Tag : S::Text;
  return Step(end - pos, K::HtmlTag);
}

TTokenStep Next(std::string_view line, std::size_t pos, TMarkdownRange& range, TLineScan& scan) {
  switch (range.State) {
    case S::BacktickFence:
    case S::TildeFence:
      if (pos == 0 && IsClosingFence(line, range.State == S::BacktickFence ? '`' : '~', range.Length))
        range = {};
      return Step(line.size() - pos, K::Code);
    case S::DoubleQuotedValue:
      return QuotedValue(line, pos, '"', range);
    case S::SingleQuotedValue:
      return QuotedValue(line, pos, '\'', range);
    case S::Tag:
      return InTag(line, pos, range);
    case S::ValueExpected:
      return ValueExpected(line, pos, range);
    case S::Comment: {
      const std::size_t close = line.find("-->", pos);
      if (close == std::string_view::npos) return Step(line.size() - pos, K::HtmlComment);
      range.State = S::Text;
      return Step(close + 3 - pos, K::HtmlComment);
    }
    case S::TagName:
      return TagName(line, pos, range);
    case S::Text:
      break;
  }
  if (pos == 0) {
    const TTokenStep step = LineRule(line, range);
    if (step.Length > 0) return step;
  }
  return TextRule(line, pos, range, scan);
}

}  // namespace

void TokenizeMarkdownLine(std::string_view line, TMarkdownRange& range, THighlightTokens& tokens) {
  // A state the tokenizer never produces (a damaged line state) starts over as text.
  if (static_cast<std::uint16_t>(range.State) > static_cast<std::uint16_t>(S::TildeFence)) range = {};
  TLineScan scan(line);
  ScanLine(line, tokens, [&](std::size_t pos) { return Next(line, pos, range, scan); });
}

}  // namespace brisko
