#include "wiki/PageLink.h"

#include <stdexcept>

#include "conversion/HtmlEscape.h"
#include "storage/Document.h"
#include "util/Unicode.h"

namespace brisko {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string TPageLink::Encode(const std::string& title) {
  return std::string(kScheme) + html::EncodePageTitle(title);
}

std::string TPageLink::Decode(const std::string& link) {
  const std::string_view encoded = std::string_view(link).substr(std::min(link.size(), kScheme.size()));
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' &&
        (i + 2 >= encoded.size() || !IsHexDigit(encoded[i + 1]) || !IsHexDigit(encoded[i + 2]))) {
      throw std::runtime_error("Invalid URL encoding: " + link);
    }
  }
  std::string title = html::DecodePercent(encoded);
  if (!unicode::isValidUtf8(title)) throw std::runtime_error("Invalid URL encoding: " + link);
  return title;
}

bool TPageLink::IsPageLink(std::string_view url) {
  return url.size() >= kScheme.size() &&
         unicode::equalsIgnoreAsciiCase(url.substr(0, kScheme.size()), kScheme);
}

TPageList TPageLink::MapOf(const TDocumentList& pages) {
  TPageList links;
  for (const auto& page : pages) links.emplace(page->Title(), Encode(page->Title()));
  return links;
}

TPageList TPageLink::MapOfTitles(const std::vector<std::string>& titles) {
  TPageList links;
  for (const std::string& title : titles) links.emplace(title, Encode(title));
  return links;
}

std::optional<std::vector<std::string>> TPageLink::TitleCandidates(std::string_view text) {
  std::vector<std::string> candidates;
  for (std::size_t open = text.find("[["); open != std::string_view::npos; open = text.find("[[", open + 1)) {
    const std::size_t close = text.find("]]", open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    if (inner.find_first_of(std::string_view("\\&\r\n\0", 5)) != std::string_view::npos) return std::nullopt;
    candidates.emplace_back(inner);
    // The target after a shown text; every mark counts, whichever the notation splits at.
    for (std::size_t mark = inner.find_first_of("|>"); mark != std::string_view::npos;
         mark = inner.find_first_of("|>", mark + 1)) {
      candidates.emplace_back(inner.substr(mark + 1));
    }
  }
  return candidates;
}

}  // namespace brisko
