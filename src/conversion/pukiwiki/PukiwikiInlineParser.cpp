#include "conversion/pukiwiki/PukiwikiInlineParser.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "conversion/HtmlEscape.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"
#include "conversion/pukiwiki/PukiwikiTreeSearch.h"
#include "util/ByteScan.h"
#include "util/Regex.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Footnote openings nested deeper than this inside one footnote leave it as text. Each level
// is parsed again as the text of the footnote it opens, so an unbounded depth would cost
// quadratic time and memory.
constexpr int kMaxFootnoteDepth = 32;

const Regex& UrlRegex() {
  static const Regex regex(R"(^https?://[\w!?/+\-_~=;.,*&@#$%()']+)", kRegexCaseless);
  return regex;
}

// Long enough for "&#x10ffff;" and "&#1114111;" with room to spare.
constexpr std::size_t kLongestNumericReference = 12;

bool StartsWithHttp(std::string_view text, std::size_t position) {
  return text.size() - position >= 4 && unicode::equalsIgnoreAsciiCase(text.substr(position, 4), "http");
}

// Bytes of the address expression's character class ("\\w" is ASCII without UCP).
bool IsUrlByte(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '_':
    case '!':
    case '?':
    case '/':
    case '+':
    case '-':
    case '~':
    case '=':
    case ';':
    case '.':
    case ',':
    case '*':
    case '&':
    case '@':
    case '#':
    case '$':
    case '%':
    case '(':
    case ')':
    case '\'':
      return true;
    default:
      return false;
  }
}

// How far the address expression can reach from the start of `text`: past its scheme and the
// run of address characters after it, or 0 when no address starts there. The expression finds
// "://" by a scan of the whole subject, so it runs only over this much: a page of many address
// openers would otherwise scan to its end from each one.
std::size_t UrlReach(std::string_view text) {
  if (!StartsWithHttp(text, 0)) return 0;
  std::size_t i = 4;
  if (i < text.size() && (text[i] == 's' || text[i] == 'S')) {
    ++i;
  } else if (text.substr(i, 2) == "\xC5\xBF") {
    i += 2;  // U+017F matches a caseless "s" in UTF mode
  }
  if (text.substr(i, 3) != "://") return 0;
  i += 3;
  const std::size_t run = i;
  while (i < text.size() && IsUrlByte(text[i])) ++i;
  return i > run ? i : 0;
}

// Whether the address names a picture by its ending, in any letter case.
bool IsImageAddress(std::string_view url) {
  for (std::string_view ending : {".gif", ".jpg", ".jpeg", ".png"}) {
    if (url.size() >= ending.size() &&
        unicode::equalsIgnoreAsciiCase(url.substr(url.size() - ending.size()), ending))
      return true;
  }
  return false;
}

// The code point of a numeric reference, "&#x" and one to six lower-case hex digits or "&#" and
// one to seven decimal digits, then ";" ending the candidate; nullopt for anything else.
std::optional<unsigned long> NumericReference(std::string_view candidate) {
  if (candidate.size() < 4 || candidate[0] != '&' || candidate[1] != '#' || candidate.back() != ';')
    return std::nullopt;
  const bool hex = candidate[2] == 'x';
  const std::string_view digits = candidate.substr(hex ? 3 : 2, candidate.size() - (hex ? 4 : 3));
  if (digits.empty() || digits.size() > (hex ? 6u : 7u)) return std::nullopt;
  unsigned long value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
  }
  return value;
}

// Code points that name no character become U+FFFD, as HTML reads them.
char32_t UsableCodePoint(unsigned long value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return unicode::kReplacement;
  return static_cast<char32_t>(value);
}

// Writes an opening tag's attribute as the writer does.
void AppendAttribute(std::string& out, std::string_view key, std::string_view value, bool url) {
  out += ' ';
  out += key;
  out += "=\"";
  if (url) {
    html::AppendUrlAttribute(out, value);
  } else {
    html::AppendQuotedAttribute(out, value);
  }
  out += '"';
}

// The bytes a construct can start with; the scan steps over every other byte at once.
struct TOpeners {
  bool Bytes[256] = {};
  constexpr TOpeners() {
    for (unsigned char c : std::string_view("~&'%[(hH")) Bytes[c] = true;
  }
};
constexpr TOpeners kOpeners;

// The next byte at or after `from` that can open a construct, or the end: a few bytes one by
// one (openers are often close together), then sixteen at a time.
std::size_t NextOpener(std::string_view text, std::size_t from) {
  const std::size_t near = std::min(text.size(), from + 8);
  for (; from < near; ++from) {
    if (kOpeners.Bytes[static_cast<unsigned char>(text[from])]) return from;
  }
  return FindAnyByte<'~', '&', '\'', '%', '[', '(', 'h', 'H'>(text, from);
}

constexpr std::size_t kLongestPlainCheck = 256;

// Bytes after which a text may need more than copying: markup openers, what escaping
// replaces, line ends. Blanks and "~" matter only at the end, which is checked first.
struct TNotPlain {
  bool Bytes[256] = {};
  constexpr TNotPlain() {
    for (unsigned char c : std::string_view("&'%[(hH<>\r\n")) Bytes[c] = true;
  }
};
constexpr TNotPlain kNotPlain;

// Whether the scan would give the text back unchanged: no reference or escape, no doubled
// emphasis, link or footnote mark, no address, no break mark or blank at its end and no line
// end. Most cells, items and headings are such text, and skip the scan and its buffer; a long
// text is not checked, as a check that fails at its end would read it twice.
bool IsPlain(std::string_view text) {
  const std::size_t size = text.size();
  if (size > kLongestPlainCheck) return false;
  if (size > 0 && (text.back() == ' ' || text.back() == '\t' || text.back() == '~')) return false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (!kNotPlain.Bytes[static_cast<unsigned char>(c)]) continue;
    switch (c) {
      case '\'':
      case '%':
      case '[':
      case '(':
        if (i + 1 < size && text[i + 1] == c) return false;
        break;
      case 'h':
      case 'H':
        if (StartsWithHttp(text, i)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

void TPukiwikiInlineParser::Parse(TPukiwikiConverter& converter, TWikiNode* node) {
  std::string text = std::move(node->Text);
  node->Text.clear();
  TPukiwikiInlineHtml html(node);
  if (!text.empty() && IsPlain(text)) {
    html.TakeText(std::move(text));
    return;
  }
  // Markup makes HTML longer than its source; a short text fits without a buffer of its own.
  if (text.size() > 15) html.Reserve(text.size() + text.size() / 2);
  TPukiwikiInlineParser(converter, text, html, BreaksLines(*node)).Run();
  html.Finish();
}

void TPukiwikiInlineParser::Write(TPukiwikiConverter& converter, const TWikiNode& node, std::string& out) {
  const std::string_view text = node.Text;
  if (IsPlain(text)) {
    out += text;
    return;
  }
  TPukiwikiInlineHtml html(out, node.NodeType == TNodeType::Text ? TPukiwikiInlineHtml::TPlace::OwnText
                                                                 : TPukiwikiInlineHtml::TPlace::AfterTag);
  TPukiwikiInlineParser(converter, text, html, BreaksLines(node)).Run();
}

bool TPukiwikiInlineParser::BreaksLines(const TWikiNode& node) {
  // An element's content is always parsed with breaks: it used to be parsed before joining the tree.
  return node.NodeType != TNodeType::TableDataCell && node.NodeType != TNodeType::TableHeaderCell &&
         !pukiwiki::IsInside(&node, TNodeType::DescriptionTerm);
}

TPukiwikiInlineParser::TPukiwikiInlineParser(TPukiwikiConverter& converter, std::string_view text,
                                             TPukiwikiInlineHtml& html, bool breaksLines)
    : FConverter(converter),
      FHtml(html),
      FText(text),
      FBreaksLines(breaksLines),
      FSemicolons(FText, ";"),
      FCloseParentheses(FText, ")"),
      FCloseBraces(FText, "}"),
      FLinkEnds(FText, "]]"),
      FAliasMarks(FText, ">") {}

void TPukiwikiInlineParser::Run() {
  const std::size_t length = FText.size();
  std::size_t position = 0;
  while (position < length) {
    if (!kOpeners.Bytes[static_cast<unsigned char>(FText[position])]) {
      position = NextOpener(FText, position + 1);
      continue;
    }
    std::size_t end = npos;
    switch (FText[position]) {
      case '~':
        if (FBreaksLines && (position + 1 == length || FText[position + 1] == '\r'))
          end = LineBreak(position);
        break;
      case '&':
        end = PluginCall(position);
        if (end == npos) end = CharacterReference(position);
        break;
      case '\'':
      case '%':
        // Only a run of two, three or five marks can open; a longer run is passed mark by mark.
        if (pukiwiki::IsEmphasisRun(pukiwiki::CappedRunLength(FText, FText[position], position, 6)))
          end = Emphasis(position);
        break;
      case '[':
        end = BracketLink(position);
        break;
      case '(':
        end = Footnote(position);
        break;
      case 'h':
      case 'H':
        // Only an "http" prefix can start an address.
        if (position + 1 < length && (FText[position + 1] | 0x20) == 't') end = Url(position);
    }
    if (end == npos) {
      ++position;
    } else {
      FStart = end + 1;
      position = end + 1;
    }
  }
  FHtml.AddTextWithoutTrailingBlanks(FText.substr(FStart));
}

void TPukiwikiInlineParser::AddPending(std::size_t position) {
  FHtml.AddText(FText.substr(FStart, position - FStart));
}

void TPukiwikiInlineParser::AddParsed(std::string_view text) {
  // Plain content is what a scan of its own would add: the text, escaped.
  if (IsPlain(text)) {
    FHtml.AddText(text);
    return;
  }
  TPukiwikiInlineParser(FConverter, text, FHtml, true).Run();
}

std::size_t TPukiwikiInlineParser::LineBreak(std::size_t position) {
  // Trimming the pending text also drops the line break left over from the previous line.
  FHtml.AddText(pukiwiki::TrimLeft(FText.substr(FStart, position - FStart)));
  FHtml.Markup() += "<br />\r\n";
  return position;
}

std::size_t TPukiwikiInlineParser::PluginCall(std::size_t position) {
  const TWikiPlugins* plugins = FConverter.FWikiPlugins;
  if (!plugins) return npos;
  std::size_t next = position + 1;
  while (next < FText.size() && pukiwiki::IsNameChar(FText[next])) ++next;
  auto found = plugins->find(unicode::asciiLower(FText.substr(position + 1, next - position - 1)));
  if (found == plugins->end() || !found->second) return npos;

  std::string_view arguments;
  std::string_view body;
  if (TPukiwikiConverter::CharAt(FText, static_cast<std::ptrdiff_t>(next)) == '(') {
    std::size_t close = FCloseParentheses.Find(next + 1);
    if (close == npos) return npos;
    arguments = FText.substr(next + 1, close - next - 1);
    next = close + 1;
  }
  if (TPukiwikiConverter::CharAt(FText, static_cast<std::ptrdiff_t>(next)) == '{') {
    std::size_t close = FCloseBraces.Find(next + 1);
    if (close == npos) return npos;
    body = FText.substr(next + 1, close - next - 1);
    next = close + 1;
  }
  if (TPukiwikiConverter::CharAt(FText, static_cast<std::ptrdiff_t>(next)) != ';') return npos;

  AddPending(position);
  std::string bodyHtml;
  if (IsPlain(body)) {
    bodyHtml = body;  // what the body's own tree would write
  } else {
    auto bodyNode = MakeNode(TNodeType::Text, std::string(body), false);
    FConverter.ParseInline(bodyNode.get());
    bodyHtml = TPukiwikiConverter::RenderNode(*bodyNode);
  }
  FHtml.AddRaw(found->second->Execute(std::string(arguments), bodyHtml));
  return next;
}

std::size_t TPukiwikiInlineParser::CharacterReference(std::size_t position) {
  std::size_t semicolon = FSemicolons.Find(position + 1);
  if (semicolon == npos) return npos;
  std::string_view candidate = FText.substr(position, semicolon - position + 1);
  std::string_view characters;
  std::string encoded;
  if (candidate.size() <= FConverter.FLongestEntity) {
    if (std::optional<std::string_view> found = TPukiwikiConverter::FindEntity(candidate))
      characters = *found;
  }
  if (characters.empty() && candidate.size() <= kLongestNumericReference && candidate[1] == '#') {
    if (std::optional<unsigned long> value = NumericReference(candidate)) {
      encoded = unicode::encode(UsableCodePoint(*value));
      characters = encoded;
    }
  }
  if (characters.empty()) return npos;
  // The pending text and the character are one piece of text, so "&lt;" stays "&lt;".
  FHtml.AddText(FText.substr(FStart, position - FStart), characters);
  return semicolon;
}

std::size_t TPukiwikiInlineParser::Emphasis(std::size_t position) {
  const char marker = FText[position];
  std::size_t count = pukiwiki::CappedRunLength(FText, marker, position, 6);
  if (!pukiwiki::IsEmphasisRun(count)) return npos;

  // h closes the two-mark element, l the three-mark element; npos while unset.
  std::size_t h = npos;
  std::size_t l = npos;
  std::size_t contentBegin = 0;
  std::size_t contentEnd = 0;
  std::size_t end = npos;
  bool twoMark = true;
  std::size_t scan = position + count;
  while (scan < FText.size() && end == npos) {
    const char c = FText[scan];
    if (c == '\r' || c == '\n') return npos;  // emphasis never spans lines
    if (c != marker) {
      ++scan;
      continue;
    }
    const std::size_t g = scan;
    const std::size_t run = TPukiwikiConverter::RunLength(FText, marker, static_cast<std::ptrdiff_t>(g));
    scan = g + run;
    if (run == 1) continue;  // a lone marker neither opens nor closes
    if (run == 2) {
      h = h == npos ? g : npos;
    } else if (run == 3 || run == 4) {
      if (count == 2 && run == 4) {
        h = g;
      } else {
        l = l == npos ? g : npos;
      }
    } else if (l != npos) {
      h = g + 3;
    } else if (h != npos) {
      l = g + 2;
    } else if (count == 2) {
      h = g;
    } else if (count == 3) {
      l = g;
    } else {
      l = g;
      h = g + 3;
    }

    if (count == 5 && h != npos && l != npos) {
      twoMark = h > l;
    } else if (count == 5 && h != npos) {
      count = 3;
      h = npos;
      continue;
    } else if (count == 5 && l != npos) {
      count = 2;
      l = npos;
      continue;
    } else if (!(count == 2 && h != npos) && !(count == 3 && l != npos)) {
      continue;
    } else {
      twoMark = count == 2;
    }
    if (twoMark) {
      contentBegin = position + 2;
      contentEnd = h;
      end = h + 1;
    } else {
      contentBegin = position + 3;
      contentEnd = l;
      end = l + 2;
    }
  }
  if (end == npos) {
    // At the end of the text a single unmatched three-mark run closes a two-mark element.
    if (l == npos) return npos;
    twoMark = true;
    contentBegin = position + 2;
    contentEnd = l;
    end = l + 1;
  }

  const char* kind;
  if (marker == '\'') {
    kind = twoMark ? "strong" : "em";
  } else {
    kind = twoMark ? "del" : "ins";
  }
  AddPending(position);
  std::string& open = FHtml.Markup();
  open += '<';
  open += kind;
  open += '>';
  AddParsed(FText.substr(contentBegin, contentEnd - contentBegin));
  std::string& close = FHtml.Markup();
  close += "</";
  close += kind;
  close += '>';
  return end;
}

bool TPukiwikiInlineParser::IsPageTitle(std::string_view text, std::string* href) const {
  const TPageList* pages = FConverter.FPageList;
  if (!pages || text.size() > FConverter.LongestTitle()) return false;
  auto found = pages->find(std::string(text));
  if (found == pages->end()) return false;
  *href = found->second;
  return true;
}

bool TPukiwikiInlineParser::IsWholeUrl(std::string_view text) {
  const auto at = static_cast<std::size_t>(text.data() - FText.data());
  if (at != FUrlTargetAt) {
    RegexMatch match(UrlRegex());
    FUrlTargetAt = at;
    FUrlTargetIsUrl =
        UrlReach(text) == text.size() && UrlRegex().search(text, match) && match.length() == text.size();
  }
  return FUrlTargetIsUrl;
}

std::size_t TPukiwikiInlineParser::BracketLink(std::size_t position) {
  if (TPukiwikiConverter::CharAt(FText, static_cast<std::ptrdiff_t>(position + 1)) != '[') return npos;
  const std::size_t innerBegin = position + 2;
  const std::size_t close = FLinkEnds.Find(innerBegin);
  if (close == npos) return npos;
  std::string_view inner = FText.substr(innerBegin, close - innerBegin);

  std::string href;
  std::string_view linkText = inner;
  if (!IsPageTitle(inner, &href)) {
    const std::size_t mark = FAliasMarks.Find(innerBegin);
    if (mark == npos || mark >= close) return npos;
    std::string_view alias = FText.substr(innerBegin, mark - innerBegin);
    std::string_view target = FText.substr(mark + 1, close - mark - 1);
    if (IsPageTitle(target, &href)) {
      linkText = alias.empty() ? target : alias;
    } else if (IsWholeUrl(target)) {
      href = target;
      linkText = alias;
    } else {
      return npos;  // a link to a missing page stays visible as written
    }
  }
  AddPending(position);
  if (FHtml.Direct()) {
    // The anchor as the writer writes it, its text straight after the opening tag.
    std::string& open = FHtml.Markup();
    open += "<a";
    AppendAttribute(open, "href", href, true);
    open += '>';
    TPukiwikiInlineHtml html(open, TPukiwikiInlineHtml::TPlace::OwnText);
    if (IsPlain(linkText)) {
      html.AddText(linkText);
    } else {
      TPukiwikiInlineParser(FConverter, linkText, html, true).Run();
    }
    FHtml.Markup() += "</a>";
    return close + 1;
  }
  auto anchor = MakeNode(TNodeType::Anchor);
  anchor->Processed = true;
  anchor->SetAttribute("href", std::move(href));
  TWikiNode* text = anchor->AddChild(MakeNode(TNodeType::Text));
  text->Processed = true;
  FHtml.AddNode(std::move(anchor));
  TPukiwikiInlineHtml html(text);
  if (IsPlain(linkText)) {
    html.AddText(linkText);
  } else {
    TPukiwikiInlineParser(FConverter, linkText, html, true).Run();
  }
  html.Finish();
  return close + 1;
}

std::size_t TPukiwikiInlineParser::Footnote(std::size_t position) {
  if (!FConverter.FFootnote ||
      TPukiwikiConverter::CharAt(FText, static_cast<std::ptrdiff_t>(position + 1)) != '(') {
    return npos;
  }
  const std::size_t textBegin = position + 2;
  std::size_t textEnd = npos;
  std::size_t end = npos;
  int depth = 1;
  std::size_t scan = textBegin;
  while (scan < FText.size()) {
    const char c = FText[scan];
    const char after = scan + 1 < FText.size() ? FText[scan + 1] : '\0';
    if (c == '\r') return npos;  // a footnote lies on one line
    if (c == '(' && after == '(') {
      if (++depth > kMaxFootnoteDepth) return npos;
      scan += 2;
    } else if (c == ')' && after == ')') {
      textEnd = scan;
      end = scan + 1;
      scan += 2;
      if (--depth == 0) break;
    } else if (c == ')') {
      scan += 2;
    } else {
      ++scan;
    }
  }
  // When the depth never returns to 0 the last closing pair seen ends the footnote.
  if (end == npos) return npos;

  AddPending(position);
  TFootnote& footnotes = *FConverter.FFootnote;
  // Every note is new and numbered by its first reference.
  const std::string& id = footnotes.AddNumbered(std::string(FText.substr(textBegin, textEnd - textBegin))).Id;
  // Each attribute is written in parts: escaping takes one byte at a time.
  std::string& out = FHtml.Markup();
  out += "<a class=\"";
  html::AppendQuotedAttribute(out, TFootnote::ClassRefAnchor());
  out += "\" href=\"#";
  html::AppendUrlAttribute(out, TFootnote::IdPrefix());
  html::AppendUrlAttribute(out, id);
  out += "\" id=\"";
  html::AppendQuotedAttribute(out, TFootnote::RefIdPrex());
  html::AppendQuotedAttribute(out, id);
  out += "\">*";
  out += id;
  out += "</a>";
  return end;
}

std::size_t TPukiwikiInlineParser::Url(std::size_t position) {
  // The reach is exactly what the address expression takes there.
  const std::size_t reach = UrlReach(FText.substr(position));
  if (reach == 0) return npos;
  const std::string_view url = FText.substr(position, reach);

  AddPending(position);
  std::string& out = FHtml.Markup();
  out += "<a";
  AppendAttribute(out, "href", url, true);
  out += '>';
  if (IsImageAddress(url)) {
    out += "<img";
    AppendAttribute(out, "alt", url, false);
    AppendAttribute(out, "src", url, true);
    out += " />";
  } else {
    html::AppendEscaped(out, url, false);
  }
  out += "</a>";
  return position + url.size() - 1;
}

}  // namespace brisko
