// The inline pass of the Markdown-style notation: one left-to-right scan per text.
#include <utility>

#include "conversion/HtmlEscape.h"
#include "conversion/markdown/Emphasis.h"
#include "conversion/markdown/InlineText.h"
#include "conversion/markdown/MarkdownInlineParser.h"
#include "conversion/markdown/MarkdownText.h"
#include "conversion/markdown/RawHtml.h"
#include "util/ByteScan.h"

namespace brisko::markdown {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::size_t LineBreakAt(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

// Whether `test` holds for the position of some line break character ("\r" or "\n").
template <typename F>
bool AnyLineBreak(std::string_view text, F test) {
  for (std::size_t i = 0; (i = FindAnyByte<'\r', '\n'>(text, i)) < text.size(); ++i) {
    if (test(i)) return true;
  }
  return false;
}

// Whether PrepareText would change the text at its ends. Within, only a line that starts
// with a space changes, which a text's line breaks tell.
bool EndsNeedPreparing(std::string_view text) {
  return !text.empty() && (text.front() == ' ' || static_cast<unsigned char>(text.back()) <= ' ');
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether a line of the text ends in a space or tab.
bool HasLineEndBlanks(std::string_view text) {
  if (!text.empty() && IsBlank(text.back())) return true;
  return AnyLineBreak(text, [&](std::size_t i) { return i > 0 && IsBlank(text[i - 1]); });
}

// What one look at the line breaks of a text tells: whether a space follows one, and whether
// a space or tab comes before one.
struct TLineBreaks {
  bool SpaceAfter = false;
  bool BlankBefore = false;
};

TLineBreaks ReadLineBreaks(std::string_view text) {
  TLineBreaks breaks;
  for (std::size_t i = 0; (i = FindAnyByte<'\r', '\n'>(text, i)) < text.size(); ++i) {
    if (i + 1 < text.size() && text[i + 1] == ' ') breaks.SpaceAfter = true;
    if (i > 0 && IsBlank(text[i - 1])) breaks.BlankBefore = true;
  }
  return breaks;
}

// Leading spaces off every line, then everything up to U+0020 off the end.
std::string PrepareText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t lineEnd = LineBreakAt(text, i);
    // The line with its break; the break of a CR LF pair counts as two line starts.
    while (lineEnd < text.size() && (text[lineEnd] == '\r' || text[lineEnd] == '\n')) ++lineEnd;
    out.append(text, i, lineEnd - i);
    i = lineEnd;
  }
  while (!out.empty() && static_cast<unsigned char>(out.back()) <= ' ') out.pop_back();
  return out;
}

// Spaces and tabs at the end of each line removed.
std::string TrimLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t lineEnd = LineBreakAt(text, i);
    std::size_t end = lineEnd;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    out.append(text, i, end - i);
    if (lineEnd < text.size()) out += text[lineEnd++];
    i = lineEnd;
  }
  return out;
}

std::string_view TrimEndBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Code span content: one space off each end when both are spaces, then the line breaks.
std::string CodeSpanContent(std::string_view content) {
  if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
      content.find_first_not_of(' ') != npos) {
    content = content.substr(1, content.size() - 2);
  }
  if (content.substr(0, 2) == "\r\n") content.remove_prefix(2);
  if (content.size() >= 2 && content.substr(content.size() - 2) == "\r\n") content.remove_suffix(2);
  std::string out;
  out.reserve(content.size());
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else {
      out += content[i];
    }
  }
  return out;
}

// Characters at which the inline scan may do something, some only before a given next one:
// a space before a space, "!" before "[", an "h" before a "t" (a bare URL).
enum class TStop : std::uint8_t { Never, Always, BeforeSpace, BeforeBracket, BeforeT };
struct TSpecialChars {
  TStop Table[256] = {};
  constexpr TSpecialChars() {
    for (char c : std::string_view("\\[`~*_<")) Table[static_cast<unsigned char>(c)] = TStop::Always;
    Table[static_cast<unsigned char>(' ')] = TStop::BeforeSpace;
    Table[static_cast<unsigned char>('!')] = TStop::BeforeBracket;
    Table[static_cast<unsigned char>('h')] = TStop::BeforeT;
    Table[static_cast<unsigned char>('H')] = TStop::BeforeT;
  }
};
constexpr TSpecialChars kSpecial;

// Whether the scan stops at `c`, which has a next character.
bool StopsAt(std::string_view text, std::size_t c) {
  char next = text[c + 1];
  switch (kSpecial.Table[static_cast<unsigned char>(text[c])]) {
    case TStop::Never:
      return false;
    case TStop::Always:
      return true;
    case TStop::BeforeSpace:
      return next == ' ';
    case TStop::BeforeBracket:
      return next == '[';
    case TStop::BeforeT:
      return (next | 0x20) == 't';
  }
  return true;
}

// Bit k: the scan stops at from[k], beside its next character from[k + 1].
unsigned StopMask(const char* from) {
#if defined(__SSE2__)
  // One mask of all the tests; a letter's case is set aside by its 0x20 bit.
  const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1));
  auto is = [](__m128i block, char c) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(c)); };
  __m128i hit = _mm_or_si128(_mm_or_si128(is(at, '\\'), is(at, '[')), _mm_or_si128(is(at, '`'), is(at, '~')));
  hit = _mm_or_si128(hit, _mm_or_si128(_mm_or_si128(is(at, '*'), is(at, '_')), is(at, '<')));
  hit = _mm_or_si128(hit, _mm_and_si128(is(at, ' '), is(next, ' ')));
  hit = _mm_or_si128(hit, _mm_and_si128(is(at, '!'), is(next, '[')));
  const __m128i lower = _mm_set1_epi8(0x20);
  hit =
      _mm_or_si128(hit, _mm_and_si128(is(_mm_or_si128(at, lower), 'h'), is(_mm_or_si128(next, lower), 't')));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
#else
  return ByteMask<'\\', '[', '`', '~', '*', '_', '<'>(from) |
         (ByteMask<' '>(from) & ByteMask<' '>(from + 1)) | (ByteMask<'!'>(from) & ByteMask<'['>(from + 1)) |
         (ByteMask<'h', 'H'>(from) & ByteMask<'t', 'T'>(from + 1));
#endif
}

// The first position from `c` on where the scan stops (StopsAt), or the last position
// when there is none. Sixteen positions are tested at a time, each beside its next character:
// most of a text is ordinary words between the stops. The last positions of a text are
// tested as the block that ends with it.
std::size_t NextStop(std::string_view text, std::size_t c) {
  const std::size_t n = text.size();
  if (n < kByteBlock + 1) {
    while (c + 1 < n && !StopsAt(text, c)) ++c;
    return c;
  }
  for (; c + kByteBlock + 1 <= n; c += kByteBlock) {
    if (const unsigned mask = StopMask(text.data() + c))
      return c + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (c + 1 >= n) return c;
  const std::size_t last = n - kByteBlock - 1;
  const unsigned mask = StopMask(text.data() + last) >> (c - last);
  return mask != 0 ? c + static_cast<std::size_t>(__builtin_ctz(mask)) : n - 1;
}

class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

}  // namespace

TMarkdownInlineParser::TMarkdownInlineParser(TPageDefinitions& definitions, const TPageList* pageList,
                                             TInlineScratch& scratch)
    : FDefinitions(definitions),
      FPageList(pageList),
      FInlineTexts(scratch.Texts),
      FOpenBrackets(scratch.OpenBrackets),
      FEmphasisStack(scratch.EmphasisStack) {}

TMarkdownInlineParser::~TMarkdownInlineParser() = default;

void TMarkdownInlineParser::Parse(TWikiNode* node) {
  if (node->Processed) return;
  for (std::size_t i = 0; i < node->ChildCount(); ++i) Parse(node->Child(i));
  switch (node->NodeType) {
    case TNodeType::Raw:
      node->Value = std::move(node->Text);
      node->Text.clear();
      break;
    case TNodeType::Code:
      if (!node->Text.empty()) node->AddChild(MakeNode(TNodeType::Text, html::Escape(node->Text), true));
      std::string().swap(node->Text);  // the source is done with: its memory goes back now
      break;
    default:
      ScanText(node);
      break;
  }
  node->Processed = true;
}

TInlineText& TMarkdownInlineParser::InlineTextAt(std::size_t depth) {
  while (FInlineTexts.size() <= depth)
    FInlineTexts.push_back(std::make_unique<TInlineText>(std::string_view()));
  return *FInlineTexts[depth];
}

// Where a scan puts what it recognises: child nodes of the node being scanned, for readers of
// the tree.
class TMarkdownInlineParser::TTreeOut {
 public:
  TTreeOut(TMarkdownInlineParser& parser, TWikiNode* node) : FParser(parser), FNode(node) {}

  void Text(std::string_view source) {
    FNode->AddChild(MakeNode(TNodeType::Text, DecodeText(source, true), true));
  }
  void Break() { FNode->AddChild(MakeNode(TNodeType::Break)); }
  void Node(std::unique_ptr<TWikiNode> node) { FNode->AddChild(std::move(node)); }
  void FootnoteReference(const TFootnoteItem& item) { FNode->AddChild(FootnoteAnchor(item)); }
  void Link(TLinkResult& link) {
    TWikiNode* anchor = FNode->AddChild(MakeNode(TNodeType::Anchor));
    anchor->SetAttribute("href", DecodeText(link.Link.Destination, false));
    if (!link.Link.Title.empty()) anchor->SetAttribute("title", DecodeText(link.Link.Title, true));
    anchor->AddChild(MakeNode(TNodeType::Text, std::move(link.Link.Name), false));
    FParser.Parse(anchor);
  }
  void Image(TLinkResult& link, std::string alt) {
    TWikiNode* image = FNode->AddChild(MakeNode(TNodeType::Image));
    image->SetAttribute("alt", std::move(alt));
    image->SetAttribute("src", DecodeText(link.Link.Destination, false));
    if (!link.Link.Title.empty()) image->SetAttribute("title", DecodeText(link.Link.Title, true));
  }
  void CodeSpan(std::string_view content) {
    FNode->AddChild(MakeNode(TNodeType::Code, html::Escape(content), true));
  }
  void Inline(TNodeType type, std::string_view source, TInlineText* enclosing, std::size_t offset) {
    TWikiNode* child = FNode->AddChild(MakeNode(type));
    FParser.ScanText(TTreeOut(FParser, child), source, enclosing, offset);
    child->Processed = true;
  }
  void Autolink(std::string_view shown, std::string href) {
    TWikiNode* anchor = FNode->AddChild(MakeNode(TNodeType::Anchor, html::Escape(shown), true));
    anchor->SetAttribute("href", std::move(href));
  }
  void Raw(std::string html) { FNode->AddChild(MakeNode(TNodeType::Raw, std::move(html), true)); }
  void Rest(std::string_view source) {
    if (source.empty()) {
      if (FNode->NodeType == TNodeType::Paragraph && !FNode->HasChildNodes())
        FNode->NodeType = TNodeType::Text;
      return;
    }
    if (FNode->HasChildNodes())
      FNode->AddChild(MakeNode(TNodeType::Text, DecodeText(source, true), true));
    else
      FNode->Value = DecodeText(source, true);
  }

 private:
  TMarkdownInlineParser& FParser;
  TWikiNode* FNode;
};

// Or straight into HTML, as the writer would write those nodes: a block's text needs no node
// per piece of text.
class TMarkdownInlineParser::THtmlOut {
 public:
  THtmlOut(TMarkdownInlineParser& parser, std::string& out) : FParser(parser), FOut(out) {}

  void Text(std::string_view source) { AppendDecoded(FOut, source, true); }
  void Break() { FOut += "<br />\r\n"; }
  void Node(std::unique_ptr<TWikiNode> node) { FOut += RenderNode(*node); }
  void FootnoteReference(const TFootnoteItem& item) { Node(FootnoteAnchor(item)); }
  void Link(TLinkResult& link) {
    FOut += "<a";
    Attribute("href", DecodeText(link.Link.Destination, false), true);
    if (!link.Link.Title.empty()) Attribute("title", DecodeText(link.Link.Title, true), false);
    FOut += '>';
    const std::string name = std::move(link.Link.Name);
    FParser.ScanText(*this, name, nullptr, 0);
    FOut += "</a>";
  }
  void Image(TLinkResult& link, std::string_view alt) {
    FOut += "<img";
    Attribute("alt", alt, false);
    Attribute("src", DecodeText(link.Link.Destination, false), true);
    if (!link.Link.Title.empty()) Attribute("title", DecodeText(link.Link.Title, true), false);
    FOut += " />";
  }
  void CodeSpan(std::string_view content) {
    FOut += "<code>";
    AppendEscapedText(FOut, content);
    FOut += "</code>";
  }
  void Inline(TNodeType type, std::string_view source, TInlineText* enclosing, std::size_t offset) {
    const std::string_view tag = type == TNodeType::Emphasis ? "em"
                                 : type == TNodeType::Strong ? "strong"
                                                             : "del";
    FOut += '<';
    FOut += tag;
    FOut += '>';
    FParser.ScanText(*this, source, enclosing, offset);
    FOut += "</";
    FOut += tag;
    FOut += '>';
  }
  void Autolink(std::string_view shown, std::string_view href) {
    FOut += "<a";
    Attribute("href", href, true);
    FOut += '>';
    html::AppendEscaped(FOut, shown);
    FOut += "</a>";
  }
  void Raw(std::string_view html) { FOut += html; }
  void Rest(std::string_view source) { AppendDecoded(FOut, source, true); }

 private:
  void Attribute(std::string_view key, std::string_view value, bool url) {
    FOut += ' ';
    FOut += key;
    FOut += "=\"";
    if (url)
      html::AppendUrlAttribute(FOut, value);
    else
      html::AppendQuotedAttribute(FOut, value);
    FOut += '"';
  }

  TMarkdownInlineParser& FParser;
  std::string& FOut;
};

std::unique_ptr<TWikiNode> TMarkdownInlineParser::FootnoteAnchor(const TFootnoteItem& item) {
  auto anchor = MakeNode(TNodeType::Anchor);
  anchor->SetAttribute("class", TFootnote::ClassRefAnchor());
  anchor->SetAttribute("href", "#" + TFootnote::IdPrefix() + item.Id);
  std::string id = TFootnote::RefIdPrex() + item.Id;
  if (item.Count > 1) id += "-" + std::to_string(item.Count);
  anchor->SetAttribute("id", id);
  anchor->AddChild(MakeNode(TNodeType::Text, "[" + std::to_string(item.Index) + "]", true));
  return anchor;
}

void TMarkdownInlineParser::ScanText(TWikiNode* node) {
  std::string source = std::move(node->Text);
  std::string().swap(node->Text);
  ScanText(TTreeOut(*this, node), source, nullptr, 0);
}

void TMarkdownInlineParser::AppendHtml(std::string& out, std::string_view source) {
  ScanText(THtmlOut(*this, out), source, nullptr, 0);
}

template <class TOut>
void TMarkdownInlineParser::ScanText(TOut&& out, std::string_view source, TInlineText* enclosing,
                                     std::size_t offset) {
  // A text of one line with nothing to recognise and nothing to trim is its own rest; many
  // are, among them most inner texts of emphasis.
  if (!EndsNeedPreparing(source) && (source.size() < 2 || NextStop(source, 0) + 1 >= source.size()) &&
      FindAnyByte<'\r', '\n'>(source, 0) == source.size()) {
    out.Rest(source);
    return;
  }
  std::string prepared;
  std::string_view text = source;
  // Nested scans receive ranges of their enclosing scan's prepared text, whose lines they
  // share; a block's text has its line breaks read once.
  TLineBreaks breaks;
  if (!enclosing) breaks = ReadLineBreaks(source);
  if (EndsNeedPreparing(source) || breaks.SpaceAfter) {
    prepared = PrepareText(source);
    text = prepared;
    // The prepared inner text of an emphasis is the enclosing text without its outer blanks.
    std::size_t lead = source.find_first_not_of(' ');
    offset += lead == std::string_view::npos ? source.size() : lead;
    if (enclosing && !(offset + text.size() <= enclosing->Size() &&
                       enclosing->Text().substr(offset, text.size()) == text)) {
      enclosing = nullptr;
      breaks = ReadLineBreaks(text);
    }
  }
  // Removing the spaces that start lines leaves no line ending in a blank that did not.
  const bool blankBeforeBreak = enclosing ? enclosing->BlankBeforeBreak() : breaks.BlankBefore;
  DepthGuard guard(FInlineDepth);
  const bool plain = FInlineDepth > kMaxInlineDepth;
  TInlineText& scan = InlineTextAt(static_cast<std::size_t>(FInlineDepth));
  scan.Reset(text);
  if (enclosing) scan.SetParent(enclosing, offset);
  scan.SetBlankBeforeBreak(blankBeforeBreak);
  // Texts being scanned lie one inside the other, so each has a depth of its own.
  scan.SetInnerEmphasisStore(FEmphasisStack.InnerAt(static_cast<std::size_t>(FInlineDepth)));
  const std::size_t n = text.size();
  std::size_t consumed = 0;
  bool escaped = false;

  auto flush = [&](std::size_t upto, bool trimEnd) {
    std::string_view pending = text.substr(consumed, upto - consumed);
    if (trimEnd) pending = TrimEndBlanks(pending);
    if (!pending.empty()) out.Text(pending);
  };
  auto hardBreak = [&](std::size_t at, std::size_t after) {
    flush(at, true);
    out.Break();
    if (after < n && text[after] == '\n') ++after;
    consumed = after;
    escaped = false;
    return after;
  };
  // The inner text is scanned where it lies, as a range of this text.
  auto inlineChild = [&](TNodeType type, std::size_t begin, std::size_t end) {
    out.Inline(type, text.substr(begin, end > begin ? end - begin : 0), &scan, begin);
  };
  auto skip = [&](std::size_t pos) { return SkipConstruct(scan, pos, true); };
  TEmphasisMatcher emphasis(scan, FEmphasisStack, TEmphasisMatcher::TSkip(skip));
  std::size_t runStart = npos, runLast = npos;  // the delimiter run the cursor is in
  bool runOpens = false;

  std::size_t c = 0;
  while (!plain && c + 1 < n) {
    if (!escaped) {
      c = NextStop(text, c);
      if (c + 1 >= n) break;
    }
    const char ch = text[c];
    const char next = text[c + 1];
    if (ch == '\\') {
      if (escaped || next != '\r') {
        escaped = !escaped;
        ++c;
        continue;
      }
      c = hardBreak(c, c + 2);
      continue;
    }
    if (ch == ' ' && next == ' ' && c + 2 < n && text[c + 2] == '\r') {
      c = hardBreak(c, c + 3);
      continue;
    }
    if (escaped) {
      escaped = false;
      ++c;
      continue;
    }
    if (ch == '[' && next == '^') {
      std::size_t close = npos;
      if (const TFootnoteItem* item = FootnoteAt(scan, c, n, true, close)) {
        flush(c, false);
        out.FootnoteReference(*item);
        consumed = c = close + 1;
        continue;
      }
    }
    if (ch == '[' && next == '[') {
      std::size_t close = npos;
      if (std::unique_ptr<TWikiNode> link = PageLinkAt(scan, c, n, false, close)) {
        flush(c, false);
        out.Node(std::move(link));
        consumed = c = close + 2;
        continue;
      }
    }
    if (ch == '[') {
      TLinkResult link = ParseLink(scan, c, n, false);
      if (link.Found) {
        flush(c, false);
        const std::size_t linkEnd = static_cast<std::size_t>(link.Link.EndPosition) + 1;
        out.Link(link);
        consumed = c = linkEnd;
        continue;
      }
    }
    if (ch == '!' && next == '[') {
      TLinkResult link = ParseLink(scan, c + 1, n, true);
      if (link.Found) {
        flush(c, false);
        auto altNode = MakeNode(TNodeType::Text, std::move(link.Link.Name), false);
        Parse(altNode.get());
        out.Image(link, PlainText(*altNode));
        consumed = c = static_cast<std::size_t>(link.Link.EndPosition) + 1;
        continue;
      }
    }
    if (ch == '`' && (c == 0 || text[c - 1] != '`')) {
      std::size_t length = scan.RunEnd(c) - c + 1;
      std::size_t close = scan.CodeSpanClose(c, length);
      if (close == npos) {
        c += length;
        continue;
      }
      flush(c, false);
      std::string content = CodeSpanContent(text.substr(c + length, close - c - length));
      out.CodeSpan(content);
      consumed = c = close + length;
      continue;
    }
    if (ch == '~') {
      std::size_t length = scan.RunEnd(c) - c + 1;
      std::size_t close = npos;
      if (length <= 2) {
        for (std::size_t k = c + length; k < n && text[k] != '\n';) {
          if (text[k] != '~') {
            ++k;
            continue;
          }
          std::size_t last = scan.RunEnd(k);
          if (last - k + 1 == length) {
            close = k;
            break;
          }
          k = last + 1;
        }
      }
      if (close == npos) {
        c += length;
        continue;
      }
      flush(c, false);
      inlineChild(TNodeType::Delete, c + length, close);
      consumed = c = close + length;
      continue;
    }
    if (ch == '*' || ch == '_') {
      if (runStart == npos || c < runStart || c > runLast || text[runStart] != ch) {
        runStart = c;
        while (runStart > 0 && text[runStart - 1] == ch) --runStart;
        runLast = scan.RunEnd(runStart);
        runOpens = RunFlanking(scan, runStart, runLast).CanOpen;
      }
      if (!runOpens) {
        c = runLast + 1;
        continue;
      }
      if (std::optional<TEmphasisMatch> match = emphasis.Match(c, runStart, runLast)) {
        flush(c, false);
        std::size_t innerStart = c + match->Used;
        std::size_t innerEnd = match->End + 1 - match->Used;
        inlineChild(match->Used == 1 ? TNodeType::Emphasis : TNodeType::Strong, innerStart, innerEnd);
        consumed = c = match->End + 1;
        continue;
      }
      ++c;
      continue;
    }
    if (ch == '<' && scan.HasGreaterAfter(c)) {
      std::size_t greater = scan.Find(">", c + 1);
      std::string_view inner = text.substr(c + 1, greater - c - 1);
      if (IsAbsoluteUri(inner) || IsEmailAddress(inner)) {
        flush(c, false);
        out.Autolink(inner, IsAbsoluteUri(inner) ? std::string(inner) : "mailto:" + std::string(inner));
        consumed = c = greater + 1;
        continue;
      }
      if (std::size_t end = MatchRawHtml(scan, c, n)) {
        flush(c, false);
        out.Raw(FilterTags(text.substr(c, end - c + 1)));
        consumed = c = end + 1;
        continue;
      }
      ++c;
      continue;
    }
    if (ch == 'h' || ch == 'H') {
      if (std::size_t end = BareUrlEnd(text, c, n)) {
        std::string_view url = text.substr(c, end - c);
        if (url.back() == ')') {
          std::ptrdiff_t balance = 0;
          for (char u : url) balance += u == ')' ? 1 : u == '(' ? -1 : 0;
          while (!url.empty() && url.back() == ')' && balance > 0) {
            url.remove_suffix(1);
            --balance;
          }
        }
        flush(c, false);
        out.Autolink(url, std::string(url));
        consumed = c = c + url.size();
        continue;
      }
    }
    ++c;
  }

  std::string_view rest = text.substr(consumed);
  std::string trimmed;
  if (blankBeforeBreak ? HasLineEndBlanks(rest) : !rest.empty() && IsBlank(rest.back()))
    rest = trimmed = TrimLineEnds(rest);
  out.Rest(rest);
}

std::string TMarkdownInlineParser::PlainText(const TWikiNode& node) const {
  if (node.NodeType == TNodeType::Image) return node.Attributes.Get("alt");
  std::string out;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) out += PlainText(*node.Child(i));
  out += node.Value;
  return out;
}

}  // namespace brisko::markdown
