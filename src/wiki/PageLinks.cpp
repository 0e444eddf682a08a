#include "wiki/PageLinks.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "conversion/markdown/MarkdownConverter.h"
#include "conversion/markdown/MarkdownText.h"
#include "conversion/pukiwiki/PukiwikiConverter.h"

namespace brisko {

namespace {

constexpr std::size_t npos = std::string::npos;

// The href every page link of a probe parse gets: no URL starts with a control character, so
// an anchor carrying it can only be a page link.
constexpr char kProbeMark = '\x01';

// Opens the converter's parse to the reader: the tree without writing HTML.
template <class TBase>
class TTreeParser final : public TBase {
 public:
  const TWikiNode* ParseTree(const std::string& text) {
    this->FRoot.reset();
    try {
      this->Parse(text);
    } catch (...) {
      this->FFootnote.reset();
      throw;
    }
    this->FFootnote.reset();
    return this->FRoot.get();
  }
};

bool IsMarkdown(TNotation notation) { return notation == TNotation::Markdown; }

// The end of the "]]" closing a span opened before `from`, by the notation's rule, or npos.
std::size_t CloseOf(TNotation notation, std::string_view text, std::size_t from) {
  if (!IsMarkdown(notation)) return text.find("]]", from);
  std::size_t i = from;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == ']' && i + 1 < text.size() && text[i + 1] == ']') return i;
    ++i;
  }
  return npos;
}

// The raw offset of the first separator of a Markdown inner text, when every escape before it
// is one the decoder resolves to the character it escapes.
std::size_t RawMarkdownSeparator(std::string_view inner) {
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '&') return npos;  // a character reference may stand for the separator
    if (inner[i] == '\\' && i + 1 < inner.size()) {
      if (inner[i + 1] == '|') return i + 1;
      ++i;
      continue;
    }
    if (inner[i] == '|') return i;
  }
  return npos;
}

// Markdown escapes of a title so that it decodes to itself inside "[[...]]".
std::string EscapeMarkdownTitle(std::string_view title) {
  std::string out;
  out.reserve(title.size() + 4);
  for (std::size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    const char next = i + 1 < title.size() ? title[i + 1] : '\0';
    const bool startsMarkup = std::isalnum(static_cast<unsigned char>(next)) || next == '#' || next == '/' ||
                              next == '!' || next == '?';
    // "&" and "<" only matter where they could begin a character reference or a tag.
    if (c == '\\' || c == ']' || c == '[' || c == '|' || c == '`' || ((c == '&' || c == '<') && startsMarkup))
      out += '\\';
    out += c;
  }
  return out;
}

void CollectLinks(const TWikiNode* root, std::vector<std::string>& links) {
  if (!root) return;
  std::vector<const TWikiNode*> stack{root};
  while (!stack.empty()) {
    const TWikiNode* node = stack.back();
    stack.pop_back();
    if (node->NodeType == TNodeType::Anchor) {
      const std::string* href = node->Attributes.Find("href");
      if (href && !href->empty() && (*href)[0] == kProbeMark) links.push_back(href->substr(1));
    }
    for (std::size_t i = node->ChildCount(); i-- > 0;) stack.push_back(node->Child(i));
  }
}

}  // namespace

struct TPageLinkReader::TParsers {
  TTreeParser<TMarkdownConverter> Markdown;
  TTreeParser<TPukiwikiConverter> Pukiwiki;
};

TPageLinkReader::TPageLinkReader() : FParsers(std::make_unique<TParsers>()) {
  FParsers->Markdown.SetGiveIdToHeader(true);
  FParsers->Pukiwiki.SetGiveIdToHeader(true);
}

TPageLinkReader::~TPageLinkReader() = default;

std::vector<TLinkSpan> TPageLinkReader::Spans(TNotation notation, std::string_view text) {
  std::vector<TLinkSpan> spans;
  if (notation != TNotation::Markdown && notation != TNotation::Pukiwiki) return spans;
  const bool markdown = IsMarkdown(notation);
  std::size_t open = text.find("[[");
  while (open != npos) {
    const std::size_t innerBegin = open + 2;
    const std::size_t close = CloseOf(notation, text, innerBegin);
    if (close == npos) break;
    // Only the innermost opener before a Markdown close can open a page link.
    const bool skip = markdown && text.substr(innerBegin, close - innerBegin).find("[[") != npos;
    if (!skip) {
      TLinkSpan span;
      span.Begin = open;
      span.End = close + 2;
      std::string_view inner = text.substr(innerBegin, close - innerBegin);
      const char separator = markdown ? '|' : '>';
      span.Whole = markdown ? markdown::DecodeText(inner, false) : std::string(inner);
      const std::size_t mark = span.Whole.find(separator);
      if (mark != npos) {
        span.HasSeparator = true;
        span.Target = span.Whole.substr(mark + 1);
        const std::size_t raw = markdown ? RawMarkdownSeparator(inner) : inner.find(separator);
        if (raw != npos) span.RawSeparator = innerBegin + raw;
      }
      spans.push_back(std::move(span));
    }
    open = text.find("[[", open + 1);
  }
  return spans;
}

std::string TPageLinkReader::Resolve(const TLinkSpan& span, const TPageList& titles) {
  if (titles.count(span.Whole)) return span.Whole;
  if (span.HasSeparator && titles.count(span.Target)) return span.Target;
  return {};
}

TPageList TPageLinkReader::ListFor(const std::vector<TLinkSpan>& spans, const TPageList& titles,
                                   const std::vector<std::string>& extra) {
  TPageList list;
  auto add = [&](const std::string& title) { list.emplace(title, kProbeMark + title); };
  for (const TLinkSpan& span : spans) {
    if (titles.count(span.Whole)) add(span.Whole);
    if (span.HasSeparator && titles.count(span.Target)) add(span.Target);
  }
  for (const std::string& title : extra) add(title);
  return list;
}

std::vector<std::string> TPageLinkReader::Parse(TNotation notation, const std::string& text,
                                                const TPageList& pageList, THeader* header,
                                                std::vector<THeaderItem>* headings) {
  std::vector<std::string> links;
  TWikiConverter* converter = nullptr;
  const TWikiNode* root = nullptr;
  if (notation == TNotation::Markdown) {
    FParsers->Markdown.SetPageList(&pageList);
    root = FParsers->Markdown.ParseTree(text);
    converter = &FParsers->Markdown;
  } else if (notation == TNotation::Pukiwiki) {
    FParsers->Pukiwiki.SetPageList(&pageList);
    root = FParsers->Pukiwiki.ParseTree(text);
    converter = &FParsers->Pukiwiki;
  }
  if (!converter) return links;
  CollectLinks(root, links);
  if (header) *header = converter->Header();
  if (headings) *headings = converter->Header().HeaderList();
  converter->SetPageList(nullptr);
  return links;
}

const THeader& TPageLinkReader::ScanHeader(TNotation notation, const std::string& text) {
  // Only the headings are asked for: the block pass gives them without the inline pass.
  static const THeader kNone;
  if (notation == TNotation::Markdown) {
    FParsers->Markdown.SetHeader(text);
    return FParsers->Markdown.Header();
  }
  if (notation == TNotation::Pukiwiki) {
    FParsers->Pukiwiki.SetHeader(text);
    return FParsers->Pukiwiki.Header();
  }
  return kNone;
}

std::vector<std::string> TPageLinkReader::Links(TNotation notation, const std::string& text,
                                                const TPageList& titles, THeader* headings) {
  const std::vector<TLinkSpan> spans = Spans(notation, text);
  const TPageList list = ListFor(spans, titles, {});
  if (list.empty()) {
    if (headings) *headings = ScanHeader(notation, text);
    return {};
  }
  return Parse(notation, text, list, headings);
}

std::vector<std::string> TPageLinkReader::Links(TNotation notation, const std::string& text,
                                                const TPageList& titles, std::vector<THeaderItem>& headings,
                                                std::vector<TLinkSpan>& spans) {
  spans = Spans(notation, text);
  const TPageList list = ListFor(spans, titles, {});
  if (list.empty()) {
    headings = ScanHeader(notation, text).HeaderList();
    return {};
  }
  return Parse(notation, text, list, nullptr, &headings);
}

namespace {

std::size_t CountOf(const std::vector<std::string>& links, const std::string& title) {
  return static_cast<std::size_t>(std::count(links.begin(), links.end(), title));
}

}  // namespace

std::vector<TLinkSpan> TPageLinkReader::LinkSpansTo(TNotation notation, const std::string& text,
                                                    const TPageList& titles, const std::string& title) {
  std::vector<TLinkSpan> spans = Spans(notation, text);
  std::vector<TLinkSpan> naming;
  for (const TLinkSpan& span : spans)
    if (Resolve(span, titles) == title) naming.push_back(span);
  if (naming.empty()) return naming;
  const TPageList list = ListFor(spans, titles, {});
  const std::size_t real = CountOf(Parse(notation, text, list, nullptr), title);
  if (real == naming.size()) return naming;
  // Some spans sit in code or other literal text: a span is a link when pointing it elsewhere
  // takes one link away from the title.
  const std::string probe = std::string("\x02probe");
  const TPageList probeList = ListFor(spans, titles, {probe});
  std::vector<TLinkSpan> links;
  for (const TLinkSpan& span : naming) {
    std::string changed = text;
    changed.replace(span.Begin, span.End - span.Begin, "[[" + probe + "]]");
    const std::vector<std::string> after = Parse(notation, changed, probeList, nullptr);
    if (CountOf(after, title) + 1 == real && CountOf(after, probe) == 1) links.push_back(span);
  }
  return links;
}

std::optional<std::string> TPageLinkReader::RewriteLinks(TNotation notation, const std::string& text,
                                                         const TPageList& titles, const std::string& oldTitle,
                                                         const std::string& newTitle) {
  if (oldTitle == newTitle) return std::nullopt;
  const std::vector<TLinkSpan> spans = Spans(notation, text);
  std::vector<const TLinkSpan*> naming;
  for (const TLinkSpan& span : spans)
    if (Resolve(span, titles) == oldTitle) naming.push_back(&span);
  if (naming.empty()) return std::nullopt;

  // Both titles are pages while the links are counted, so a rewritten link is seen to land.
  const TPageList list = ListFor(spans, titles, {oldTitle, newTitle});
  std::string current = text;
  std::vector<std::string> links = Parse(notation, current, list, nullptr);
  std::size_t toOld = CountOf(links, oldTitle);
  std::size_t toNew = CountOf(links, newTitle);
  bool changed = false;
  // From the end, so the offsets of the spans not yet handled stay valid.
  for (auto it = naming.rbegin(); it != naming.rend(); ++it) {
    const TLinkSpan& span = **it;
    const bool targetPart = span.Whole != oldTitle;
    std::optional<std::string> written = WriteLinkSpan(notation, current, span, targetPart, newTitle);
    if (!written) continue;
    std::string candidate = current;
    candidate.replace(span.Begin, span.End - span.Begin, *written);
    std::vector<std::string> after = Parse(
        notation, candidate, ListFor(Spans(notation, candidate), titles, {oldTitle, newTitle}), nullptr);
    const std::size_t afterOld = CountOf(after, oldTitle);
    const std::size_t afterNew = CountOf(after, newTitle);
    if (afterOld + 1 == toOld && afterNew == toNew + 1 && after.size() == links.size()) {
      current = std::move(candidate);
      links = std::move(after);
      toOld = afterOld;
      toNew = afterNew;
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return current;
}

std::optional<std::string> WriteLinkSpan(TNotation notation, std::string_view text, const TLinkSpan& span,
                                         bool targetPart, const std::string& newTitle) {
  const bool markdown = IsMarkdown(notation);
  std::string title;
  if (markdown) {
    title = EscapeMarkdownTitle(newTitle);
  } else {
    // The inner text ends at the first "]]", and a "]" at its end would join the closing pair.
    if (newTitle.find("]]") != npos || (!newTitle.empty() && newTitle.back() == ']')) return std::nullopt;
    if (newTitle.find('\r') != npos || newTitle.find('\n') != npos) return std::nullopt;
    title = newTitle;
  }
  if (!targetPart) return "[[" + title + "]]";
  if (span.RawSeparator == npos || span.RawSeparator < span.Begin + 2 || span.RawSeparator >= span.End) {
    return std::nullopt;
  }
  std::string shown(text.substr(span.Begin + 2, span.RawSeparator - span.Begin - 2));
  // An escaped separator keeps its backslash: it belongs to the shown part.
  return "[[" + shown + text[span.RawSeparator] + title + "]]";
}

}  // namespace brisko
