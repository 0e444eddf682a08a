// Links, images, page links and footnote references of the Markdown-style notation.
#include "conversion/HtmlEscape.h"
#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/MarkdownInlineParser.h"
#include "conversion/markdown/MarkdownText.h"
#include "conversion/markdown/RawHtml.h"
#include "util/Unicode.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kShortBracket = 16;

// What a probe of a defined footnote reports: probes must not number or count references.
const TFootnoteItem kProbeFootnote{};

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Skips tag white space with at most one line break; false when a second one comes first.
bool SkipSpace(std::string_view s, std::size_t& i, std::size_t end, bool breakAllowed) {
  bool hadBreak = !breakAllowed;
  while (i < end && IsTagWhite(s[i])) {
    if (IsLineBreak(s[i])) {
      if (hadBreak) return false;
      hadBreak = true;
      if (s[i] == '\r' && i + 1 < end && s[i + 1] == '\n') ++i;
    }
    ++i;
  }
  return true;
}

// The inline destination and title after "(" at `pos`; fills the link and returns the
// position of the closing parenthesis, or npos. Every forward search goes through the text's
// remembered horizons, so openers that fail never search the same stretch again.
std::size_t ParseInlineDestination(TInlineText& text, std::size_t pos, std::size_t end,
                                   TLinkDefinition& link) {
  std::string_view s = text.Text();
  std::size_t i = pos;
  if (!SkipSpace(s, i, end, true) || i >= end) return npos;
  bool endedAtBreak = false;
  if (s[i] == '<') {
    std::size_t close = text.FindUnescaped('>', '\0', i + 1);
    if (close >= end) return npos;
    if (text.FindUnescaped('\r', '\0', i + 1) < close) return npos;
    link.Destination = std::string(s.substr(i + 1, close - i - 1));
    i = close + 1;
  } else {
    std::size_t start = i;
    i = text.DestinationEnd(start);
    if (i >= end) return npos;
    endedAtBreak = IsLineBreak(s[i]);
    link.Destination = std::string(s.substr(start, i - start));
  }
  if (!endedAtBreak && !SkipSpace(s, i, end, true)) return npos;
  if (i >= end) return npos;
  if (s[i] == ')') return i;
  char open = s[i];
  if (open != '"' && open != '\'' && open != '(') return npos;
  std::size_t close = text.FindUnescaped(open == '(' ? ')' : open, '\0', i + 1);
  if (close >= end) return npos;
  link.Title = std::string(s.substr(i + 1, close - i - 1));
  i = close + 1;
  if (!SkipSpace(s, i, end, !endedAtBreak)) return npos;
  return i < end && s[i] == ')' ? i : npos;
}

}  // namespace

bool TMarkdownInlineParser::FindDefinition(std::string_view label, TLinkDefinition& found) const {
  if (FDefinitions.Links.empty() || label.size() > kMaxLabelLength) return false;
  auto it = FDefinitions.Links.find(NormalizeLabel(label));
  if (it == FDefinitions.Links.end()) return false;
  found = it->second;
  return true;
}

std::size_t TMarkdownInlineParser::SkipConstruct(TInlineText& text, std::size_t pos, bool links) {
  std::string_view s = text.Text();
  char c = s[pos];
  if (c == '`') {
    std::size_t length = text.RunEnd(pos) - pos + 1;
    std::size_t close = text.CodeSpanClose(pos, length);
    return close == npos ? npos : close + length;
  }
  if (c == '[' && links) {
    std::optional<std::optional<std::size_t>> known = text.KnownLinkEnd(pos);
    if (!known) {
      TLinkResult link = ParseLink(text, pos, s.size(), false);
      if (link.Found)
        known = std::optional<std::size_t>(static_cast<std::size_t>(link.Link.EndPosition) + 1);
      else
        known = std::optional<std::size_t>();
      text.SetLinkEnd(pos, *known);
    }
    return *known ? **known : npos;
  }
  if (c == '<') {
    if (std::size_t end = MatchRawHtml(text, pos, s.size())) return end + 1;
    if (!text.HasGreaterAfter(pos)) return npos;
    std::size_t greater = text.Find(">", pos + 1);
    std::string_view inner = s.substr(pos + 1, greater - pos - 1);
    if (IsAbsoluteUri(inner) || IsEmailAddress(inner)) return greater + 1;
  }
  return npos;
}

std::optional<std::size_t> TMarkdownInlineParser::LinkTextEnd(TInlineText& text, std::size_t pos) {
  if (auto known = text.KnownBracketEnd(pos)) return *known;
  // One pass settles every bracket it meets, so the brackets inside are never scanned again.
  std::string_view s = text.Text();
  std::vector<std::uint32_t>& open = FOpenBrackets;  // no search here runs inside another
  open.assign(1, static_cast<std::uint32_t>(pos));
  std::size_t k = pos + 1;
  while (k < s.size()) {
    char c = s[k];
    if (c == '\\') {
      char next = text.At(k + 1);
      k += (k + 1 < s.size() && next != '\0' && !IsLineBreak(next)) ? 2 : 1;
      continue;
    }
    if (c == '`' || c == '<') {
      std::size_t after = SkipConstruct(text, k, false);
      k = after != npos ? after : (c == '`' ? text.RunEnd(k) + 1 : k + 1);
      continue;
    }
    if (c == '[') {
      if (auto known = text.KnownBracketEnd(k)) {
        if (!*known) break;
        k = **known + 1;
        continue;
      }
      open.push_back(static_cast<std::uint32_t>(k++));
      continue;
    }
    if (c == ']') {
      // A short match is cheaper to find again than to remember.
      if (k - open.back() > kShortBracket) text.SetBracketEnd(open.back(), k);
      open.pop_back();
      if (open.empty()) return k;
    }
    ++k;
  }
  for (std::uint32_t unmatched : open) text.SetBracketEnd(unmatched, std::nullopt);
  return std::nullopt;
}

std::size_t TMarkdownInlineParser::ReferenceLabelEnd(TInlineText& text, std::size_t pos, std::size_t end) {
  std::string_view s = text.Text();
  for (std::size_t k = pos; k < end;) {
    char c = s[k];
    if (c == '\\') {
      k += 2;
      continue;
    }
    if (c == ']') return k;
    if (c == '`' || c == '<') {
      std::size_t after = SkipConstruct(text, k, false);
      k = after != npos ? after : (c == '`' ? text.RunEnd(k) + 1 : k + 1);
      continue;
    }
    ++k;
  }
  return npos;
}

TMarkdownInlineParser::TLinkResult TMarkdownInlineParser::ParseLink(TInlineText& text, std::size_t pos,
                                                                    std::size_t end, bool isImage,
                                                                    bool testNested) {
  TLinkResult result;
  std::string_view s = text.Text();
  if (pos >= end || s[pos] != '[') return result;
  std::optional<std::size_t> close = LinkTextEnd(text, pos);
  if (!close || *close >= end) return result;
  std::string_view name = s.substr(pos + 1, *close - pos - 1);
  TLinkDefinition& link = result.Link;
  std::size_t after = *close + 1;
  bool shortcut = false;
  if (after < end && s[after] == '(') {
    std::size_t paren = ParseInlineDestination(text, after + 1, end, link);
    if (paren != npos) {
      link.EndPosition = static_cast<std::int32_t>(paren);
      result.Found = true;
    } else {
      link = TLinkDefinition();
      shortcut = true;
    }
  } else if (after + 1 < end && s[after] == '[' && s[after + 1] == ']') {
    if (FindDefinition(name, link)) {
      link.EndPosition = static_cast<std::int32_t>(after + 1);
      result.Found = true;
    }
  } else if (after < end && s[after] == '[') {
    std::size_t labelEnd = ReferenceLabelEnd(text, after + 1, end);
    if (labelEnd == npos) {
      shortcut = true;
    } else if (FindDefinition(s.substr(after + 1, labelEnd - after - 1), link)) {
      link.EndPosition = static_cast<std::int32_t>(labelEnd);
      result.Found = true;
    }
  } else {
    shortcut = true;
  }
  if (shortcut && FindDefinition(name, link)) {
    link.EndPosition = static_cast<std::int32_t>(*close);
    result.Found = true;
  }
  if (!result.Found) return result;
  link.Name = std::string(name);
  // A link never holds another link: the inner one wins.
  if (!isImage && testNested && ContainsAnchor(text, pos + 1, *close)) result.Found = false;
  return result;
}

bool TMarkdownInlineParser::ContainsAnchor(TInlineText& text, std::size_t begin, std::size_t end) {
  std::string_view s = text.Text();
  bool escaped = false;
  for (std::size_t c = begin; c + 1 < end;) {
    char ch = s[c];
    char next = s[c + 1];
    if (ch == '\\') {
      if (escaped || next != '\r') escaped = !escaped;
      ++c;
      continue;
    }
    if (escaped) {
      escaped = false;
      ++c;
      continue;
    }
    if (ch == '[' && next == '^') {
      std::size_t close = npos;
      if (FootnoteAt(text, c, end, false, close)) return true;
    }
    if (ch == '[' && next == '[') {
      std::size_t close = npos;
      if (PageLinkAt(text, c, end, true, close)) return true;
    }
    if (ch == '[' && ParseLink(text, c, end, false, false).Found) return true;
    if (ch == '!' && next == '[') {
      TLinkResult image = ParseLink(text, c + 1, end, true);
      if (image.Found) {
        c = static_cast<std::size_t>(image.Link.EndPosition) + 1;
        continue;
      }
    }
    if (ch == '`' && (c == 0 || s[c - 1] != '`')) {
      std::size_t length = text.RunEnd(c) - c + 1;
      std::size_t close = text.CodeSpanClose(c, length);
      c = close != npos && close + length <= end ? close + length : c + length;
      continue;
    }
    if (ch == '<' && text.HasGreaterAfter(c)) {
      std::size_t greater = text.Find(">", c + 1);
      if (greater < end) {
        std::string_view inner = s.substr(c + 1, greater - c - 1);
        if (IsAbsoluteUri(inner) || IsEmailAddress(inner)) return true;
      }
      if (std::size_t rawEnd = MatchRawHtml(text, c, end)) {
        c = rawEnd + 1;
        continue;
      }
    }
    if ((ch == 'h' || ch == 'H') && BareUrlEnd(s, c, end)) return true;
    ++c;
  }
  return false;
}

const TFootnoteItem* TMarkdownInlineParser::FootnoteReference(std::string_view label, bool markUse) {
  std::string id(label);
  if (!markUse) return FDefinitions.FootnoteIds.count(unicode::toLower(id)) != 0 ? &kProbeFootnote : nullptr;
  return FDefinitions.Footnotes.FindByIdAndMarkUse(id);
}

const TFootnoteItem* TMarkdownInlineParser::FootnoteAt(TInlineText& text, std::size_t pos, std::size_t end,
                                                       bool markUse, std::size_t& close) {
  if (FDefinitions.FootnoteIds.empty()) return nullptr;
  close = text.FindUnescaped(']', '\0', pos + 2);
  if (close == npos || close >= end) return nullptr;
  // References shrink at most this much when decoded, so a longer label is no known id.
  std::size_t length = close - pos - 2;
  if (length > 64 * (FDefinitions.MaxFootnoteIdLength + 1)) return nullptr;
  return FootnoteReference(DecodeText(text.Text().substr(pos + 2, length), false), markUse);
}

std::unique_ptr<TWikiNode> TMarkdownInlineParser::PageLinkAt(TInlineText& text, std::size_t pos,
                                                             std::size_t end, bool probe,
                                                             std::size_t& close) {
  if (!FPageList) return nullptr;
  close = text.FindUnescaped(']', ']', pos + 2);
  if (close == npos || close + 1 >= end) return nullptr;
  // Only the innermost "[[" before a "]]" can open a page link, so nested openers cost nothing.
  if (text.Find("[[", pos + 2) < close) return nullptr;
  return PageLink(text.Text().substr(pos + 2, close - pos - 2), probe);
}

std::unique_ptr<TWikiNode> TMarkdownInlineParser::PageLink(std::string_view inner, bool probe) {
  if (!FPageList) return nullptr;
  std::string title = DecodeText(inner, false);
  // The shown text is a page title or the text before "|", decoded: text, not HTML.
  auto makeLink = [](const std::string& href, std::string_view shown) {
    auto anchor = MakeNode(TNodeType::Anchor);
    anchor->SetAttribute("href", href);
    anchor->AddChild(MakeNode(TNodeType::Text, html::Escape(shown), true));
    anchor->Processed = true;
    return anchor;
  };
  auto page = FPageList->find(title);
  if (page != FPageList->end()) return makeLink(page->second, title);
  std::size_t bar = title.find('|');
  if (bar == std::string::npos) return nullptr;
  std::string shown = title.substr(0, bar);
  std::string target = title.substr(bar + 1);
  page = FPageList->find(target);
  if (page != FPageList->end()) return makeLink(page->second, shown.empty() ? target : shown);
  if (!IsAbsoluteUri(target)) return nullptr;
  auto anchor = MakeNode(TNodeType::Anchor);
  anchor->SetAttribute("href", target);
  anchor->AddChild(MakeNode(TNodeType::Text, shown, false));
  if (!probe) Parse(anchor.get());
  return anchor;
}

}  // namespace brisko::markdown
