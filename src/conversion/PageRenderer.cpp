/*
 * Turns wiki pages into HTML by filling a template's tags, and builds the links and scripts that
 * go with them. The page's own text goes through a cached converter that is told to give headings
 * ids, while an included page gets a converter of its own without them. Page links are
 * percent-encoded titles behind a scheme, and decoding rejects malformed escapes. The update
 * script replaces the inside of the content element that the Main tag produces.
 */
#include "conversion/PageRenderer.h"

#include <fstream>
#include <random>
#include <sstream>

#include "conversion/ConverterFactory.h"
#include "conversion/HtmlEscape.h"
#include "conversion/TemplateProcessor.h"
#include "storage/Document.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

constexpr std::string_view kPageLinkScheme = "wikipage://";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ETemplateNotFound(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string PageLinkOf(const std::string& title) {
  return std::string(kPageLinkScheme) + html::EncodePageTitle(title);
}

std::string DecodePageLink(const std::string& link) {
  // The scheme is cut off by length, not compared; the minimum keeps substr from throwing on a
  // shorter link, which gives an empty title.
  const std::string_view encoded = std::string_view(link).substr(std::min(link.size(), kPageLinkScheme.size()));
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    // DecodePercent would leave a broken escape such as "%4" or "%G1" in the title, so it is
    // rejected first.
    if (encoded[i] == '%' && (i + 2 >= encoded.size() || !IsHexDigit(encoded[i + 1]) || !IsHexDigit(encoded[i + 2]))) {
      throw std::runtime_error("Invalid URL encoding: " + link);
    }
  }
  std::string title = html::DecodePercent(encoded);
  // Well-formed escapes can still yield bytes that are not text: "%FF" decodes to a lone 0xFF.
  if (!unicode::isValidUtf8(title)) throw std::runtime_error("Invalid URL encoding: " + link);
  return title;
}

TPageList BuildPageList(const TDocumentList& pages) {
  TPageList links;
  for (const auto& page : pages) links.emplace(page->Title(), PageLinkOf(page->Title()));
  return links;
}

std::string ContentUpdateScript(const std::string& html, bool scrollToBottom) {
  std::string escaped;
  escaped.reserve(html.size() + html.size() / 8);
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') {
      // CR LF counts as one line break, so the LF is skipped; the pair must be tested before the
      // lone CR below.
      escaped += "\\n";
      ++i;
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '"') {
      escaped += "\\\"";
    } else if (c == '\r') {
      // A lone CR would end the script's string literal.
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  std::string script = "document.getElementById(\"content\").innerHTML = \"" + escaped + "\";";
  if (scrollToBottom) script += "window.scrollTo(0, document.body.scrollHeight); ";
  return script;
}

std::string ScrollToHeadingScript(const std::string& id) {
  std::string escaped;
  for (char c : id) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  // The heading may not exist yet while a new page is loading.
  return "var heading = document.getElementById(\"" + escaped +
         "\"); if (heading) heading.scrollIntoView({behavior: \"auto\"});";
}

std::string NewNonce() {
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> digit(0, 15);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string nonce;
  for (int group : {8, 4, 4, 4, 12}) {
    if (!nonce.empty()) nonce += '-';
    for (int i = 0; i < group; ++i) nonce += kHex[digit(generator)];
  }
  // The third group starts at 8 + 1 + 4 + 1 = 14 and the fourth at 19, where 8 plus 0 to 3 gives
  // 8, 9, A or B.
  nonce[14] = '4';  // a version 4 GUID
  nonce[19] = kHex[8 + (digit(generator) & 3)];
  return nonce;
}

TPageRenderer::TPageRenderer(const TPageList& pageList, const TWikiPlugins& plugins)
    : FPageList(pageList), FPlugins(plugins) {}

TPageRenderer::~TPageRenderer() = default;

std::unique_ptr<TWikiConverter> TPageRenderer::CreateWikiConverter(TNotation notation, bool giveIdToHeader) const {
  std::unique_ptr<TWikiConverter> converter = CreateConverter(notation);
  if (!converter) converter = CreateConverter(TNotation::Text);
  converter->SetPageList(&FPageList);
  converter->SetPlugins(&FPlugins);
  converter->SetGiveIdToHeader(giveIdToHeader);
  return converter;
}

TWikiConverter& TPageRenderer::EnsureConverter(TNotation notation) {
  if (!FConverter || FConverterType != notation) {
    // The type is recorded only after creation succeeds: if that throws, the pointer is null and
    // the next call tries again.
    FConverter.reset();
    FConverter = CreateWikiConverter(notation, true);
    FConverterType = notation;
  }
  return *FConverter;
}

std::string TPageRenderer::Convert(TNotation notation, const std::string& text) {
  return EnsureConverter(notation).WikiToHtml(text);
}

std::string TPageRenderer::GetPageHtml(const TDocumentList& pages, const std::string& title) const {
  TDocument* page = pages.FindByTitle(title);
  if (!page) return {};
  // A converter of its own keeps an include in another notation from replacing the cached one.
  std::unique_ptr<TWikiConverter> converter = CreateWikiConverter(page->Notation(), false);
  return converter->WikiToHtml(page->Content());
}

TRenderOutput TPageRenderer::RenderTemplate(const std::filesystem::path& templateFile, const TRenderInput& input) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(templateFile, error)) throw ETemplateNotFound(templateFile);
  const std::string text = ReadFile(templateFile);
  TRenderOutput output;
  // Made before the template is processed, so each Nonce tag and the returned output carry the
  // same value.
  output.Nonce = NewNonce();
  output.Document = ProcessTemplate(text, [&](const std::string& tag, const std::vector<std::string>& params) {
    // Answered before the page check, so a template shown without a page still gets its design;
    // the other tags become empty.
    if (tag == "CSSName") return input.DesignName;
    if (!input.Page) return std::string();
    if (tag == "Lang") return input.Language;
    if (tag == "Title") return html::Escape(input.Page->Title());
    if (tag == "Nonce") return output.Nonce;
    if (tag == "Main") {
      std::string main = Convert(input.Page->Notation(), input.Page->Content());
      // Kept without the surrounding div; it stays empty if the template has no Main tag or there
      // is no page.
      output.MainHtml = main;
      return "<div id=\"content\">\r\n" + main + "</div>\r\n";
    }
    if (tag == "Include") {
      if (params.empty() || !input.Pages) return std::string();
      return GetPageHtml(*input.Pages, params.front());
    }
    return std::string();
  });
  return output;
}

}  // namespace brisko
