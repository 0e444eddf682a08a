#include "conversion/pukiwiki/PukiwikiText.h"

#include "conversion/HtmlEscape.h"
#include "util/ByteScan.h"

namespace brisko::pukiwiki {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string_view TrimLeft(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return text.substr(begin);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

bool IsNameChar(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::string EscapeText(std::string_view text) { return html::Escape(text, false); }

void AppendEscapedWithoutTrailingBlanks(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t lineEnd = FindAnyByte<'\r', '\n'>(text, i);
    std::size_t end = lineEnd;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    html::AppendEscaped(out, text.substr(i, end - i), false);
    if (lineEnd < text.size()) out += text[lineEnd++];
    i = lineEnd;
  }
}

void AppendLine(std::string& text, std::string_view line) {
  if (!text.empty()) text += "\r\n";
  text += line;
}

std::size_t TForwardFinder::Find(std::size_t from) {
  if (FKnown && from >= FFrom && from <= FFound) return FFound;
  FKnown = true;
  FFrom = from;
  FFound = from <= FText.size() ? FText.find(FNeedle, from) : std::string_view::npos;
  return FFound;
}

}  // namespace brisko::pukiwiki
