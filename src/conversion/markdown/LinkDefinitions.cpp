#include "conversion/markdown/LinkDefinitions.h"

#include <algorithm>

#include "conversion/markdown/BlockLines.h"
#include "conversion/markdown/MarkdownText.h"
#include "util/Unicode.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t SkipTagWhite(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsTagWhite(text[pos])) ++pos;
  return pos;
}

std::size_t CountLineFeeds(std::string_view text, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < end && i < text.size(); ++i) {
    if (text[i] == '\n') ++count;
  }
  return count;
}

// Lines up to and including the line that holds `pos`.
std::size_t LinesThrough(std::string_view text, std::size_t pos) { return CountLineFeeds(text, pos) + 1; }

// Position of the unescaped `close` after `open`, or npos.
std::size_t FindClosing(std::string_view text, std::size_t from, char close) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == close)
      return i;
  }
  return npos;
}

}  // namespace

std::string NormalizeLabel(std::string_view label) {
  // An ASCII label, the usual one, is upper-cased here alike without the Unicode tables.
  const bool ascii =
      std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string upper;
  if (ascii) {
    upper.assign(label);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  } else {
    upper = unicode::toUpper(label);
  }
  std::string out;
  out.reserve(upper.size());
  bool inWhite = false;
  for (char c : upper) {
    if (IsTagWhite(c)) {
      if (!inWhite) out += ' ';
      inWhite = true;
      continue;
    }
    inWhite = false;
    out += c;
  }
  return out;
}

std::size_t ParseLinkDefinition(std::string_view text, TLinkDefinitions& definitions) {
  std::size_t i = 0;
  while (i < 3 && i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size() || text[i] != '[') return 0;
  std::size_t labelStart = ++i;
  for (;; ++i) {
    if (i >= text.size() || text[i] == '[') return 0;
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == ']') break;
  }
  std::string_view label = text.substr(labelStart, i - labelStart);
  if (label.size() > kMaxLabelLength) return 0;
  std::string id = NormalizeLabel(label);
  if (id.empty() || id == " ") return 0;
  if (++i >= text.size() || text[i] != ':') return 0;
  i = SkipTagWhite(text, i + 1);

  std::string_view destination;
  std::size_t destinationEnd;  // position after the destination (after ">" when bracketed)
  if (i < text.size() && text[i] == '<') {
    std::size_t close = i + 1;
    for (; close < text.size() && text[close] != '>'; ++close) {
      if (text[close] == '\r') return 0;
      if (text[close] == '\\') ++close;
    }
    if (close >= text.size()) return 0;
    destination = text.substr(i + 1, close - i - 1);
    destinationEnd = close + 1;
  } else {
    std::size_t end = i;
    while (end < text.size() && !IsTagWhite(text[end])) ++end;
    destination = text.substr(i, end - i);
    destinationEnd = end;
  }
  if (destinationEnd >= text.size() || !IsTagWhite(text[destinationEnd])) return 0;
  std::size_t linesWithoutTitle = LinesThrough(text, destinationEnd);

  std::size_t next = SkipTagWhite(text, destinationEnd);
  std::string_view title;
  std::size_t used = linesWithoutTitle;
  bool startsLine = next > 0 && text[next - 1] == '\n';
  if (next < text.size()) {
    char open = text[next];
    if (open == '"' || open == '\'' || open == '(') {
      std::size_t close = FindClosing(text, next + 1, open == '(' ? ')' : open);
      if (close == npos) {
        if (!startsLine) return 0;
      } else {
        std::size_t after = SkipTagWhite(text, close + 1);
        if (after >= text.size()) {
          title = text.substr(next + 1, close - next - 1);
          used = LinesThrough(text, close);
        } else if (!startsLine) {
          if (text[after - 1] != '\n') return 0;
          title = text.substr(next + 1, close - next - 1);
          used = LinesThrough(text, close);
        }
      }
    } else if (!startsLine) {
      return 0;
    }
  }

  if (definitions.find(id) == definitions.end()) {
    TLinkDefinition definition;
    definition.Id = id;
    definition.Destination = std::string(destination);
    definition.Title = std::string(title);
    definitions.emplace(std::move(id), std::move(definition));
  }
  return used;
}

TFootnoteDefinition ParseFootnoteDefinition(std::span<const std::string_view> lines, std::size_t index) {
  TFootnoteDefinition result;
  std::string_view line = lines[index];
  std::size_t i = Indentation(line);
  if (line.substr(i, 2) != "[^") return result;
  std::string label;
  for (i += 2;; ++i) {
    if (i >= line.size() || line[i] == ' ') return result;
    if (line[i] == '\\') {
      ++i;
      continue;
    }
    if (line[i] == ']') break;
    label += line[i];
  }
  if (++i >= line.size() || line[i] != ':' || label.empty()) return result;
  std::string caption(line.substr(i + 1));
  std::size_t next = index + 1;
  for (; next < lines.size(); ++next) {
    std::string expanded = ExpandTabs(lines[next]);
    std::string_view following = expanded;
    if (following.empty()) {
      caption += "\r\n";
      continue;
    }
    if (Indentation(following) < 2) break;
    std::string_view trimmed = following;
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.front()) <= ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= ' ') trimmed.remove_suffix(1);
    caption += "\r\n";
    caption += trimmed;
  }
  result.Label = DecodeText(unicode::toLower(label), false);
  result.Caption = std::move(caption);
  result.Lines = next - index;
  return result;
}

}  // namespace brisko::markdown
