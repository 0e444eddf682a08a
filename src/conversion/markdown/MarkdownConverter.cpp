#include "conversion/markdown/MarkdownConverter.h"

#include "conversion/markdown/InlineText.h"

#include "util/Unicode.h"

namespace brisko {

namespace {

constexpr const char* kBlockTags[] = {
    "address",  "article",    "aside",  "base",    "basefont", "blockquote", "body",     "caption",  "center",
    "col",      "colgroup",   "dd",     "details", "dialog",   "dir",        "div",      "dl",       "dt",
    "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset", "h1",       "h2",
    "h3",       "h4",         "h5",     "h6",      "head",     "header",     "hr",       "html",     "iframe",
    "legend",   "li",         "link",   "main",    "menu",     "menuitem",   "nav",      "noframes", "ol",
    "optgroup", "option",     "p",      "param",   "section",  "source",     "summary",  "table",    "tbody",
    "td",       "tfoot",      "th",     "thead",   "title",    "tr",         "track",    "ul"};

// What a probe of a defined footnote reports: probes must not number or count references.
const TFootnoteItem kProbeFootnote{};

// NUL never reaches the output: it reads as the replacement character everywhere.
std::string ReplaceNul(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\0')
      out += "\xEF\xBF\xBD";
    else
      out += c;
  }
  return out;
}

}  // namespace

TMarkdownConverter::TMarkdownConverter() {
  for (const char* tag : kBlockTags) FBlockTags.insert(tag);
}

TMarkdownConverter::~TMarkdownConverter() = default;

void TMarkdownConverter::Parse(const std::string& text) {
  FRoot = MakeNode(TNodeType::Text);
  FHeader.Clear();
  FLinkDefinitions.clear();
  FFootnote = std::make_unique<TFootnote>();
  FFootnoteIds.clear();
  FMaxFootnoteIdLength = 0;
  FInlineDepth = 0;
  // Blocks written while the page is read must know the link and footnote definitions that
  // follow them; every definition holds "]:", so a page without it is read once.
  if (WritesRootBlocks() && text.find("]:") != std::string::npos) {
    if (text.size() < FTwoPassFromBytes) {
      KeepRootBlocks();
    } else {
      BeginFirstPass();
      ParsePage(text);
      BeginSecondPass();
    }
  }
  ParsePage(text);
  ParseInline(FRoot.get());
  if (FFootnote->UseIndex() > 0) BuildFootnoteSection(FRoot.get());
}

void TMarkdownConverter::ParseHeadings(const std::string& text) {
  FRoot = MakeNode(TNodeType::Text);
  FHeader.Clear();
  FFootnote = std::make_unique<TFootnote>();
  FFootnoteIds.clear();
  FMaxFootnoteIdLength = 0;
  ParsePage(text);
}

void TMarkdownConverter::ParsePage(const std::string& text) {
  if (text.find('\0') == std::string::npos) {
    ParseBlocks(FRoot.get(), 0, text);
  } else {
    ParseBlocks(FRoot.get(), 0, ReplaceNul(text));
  }
}

const TFootnoteItem* TMarkdownConverter::FootnoteReference(std::string_view label, bool markUse) {
  std::string id(label);
  if (!markUse) return FFootnoteIds.count(unicode::toLower(id)) != 0 ? &kProbeFootnote : nullptr;
  return FFootnote->FindByIdAndMarkUse(id);
}

}  // namespace brisko
