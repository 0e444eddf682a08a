#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/WikiConverter.h"

namespace brisko {

class TDocumentList;

// A link to a page of the open wiki: "wikipage://" and the title percent-encoded.
class TPageLink {
 public:
  static constexpr std::string_view kScheme = "wikipage://";

  static std::string Encode(const std::string& title);
  // The exact title of a link; a malformed escape or text that is not UTF-8 raises
  // std::runtime_error.
  static std::string Decode(const std::string& link);
  // Whether `url` starts with the scheme, in any letter case.
  static bool IsPageLink(std::string_view url);
  // Title to link for every page of the list: the link map the converters resolve with.
  static TPageList MapOf(const TDocumentList& pages);
  // Title to link for each of `titles`.
  static TPageList MapOfTitles(const std::vector<std::string>& titles);
  // Every text a converter may look up as a page title in the page links ("[[...]]", with a shown
  // text before "|" or ">") of `text`, so that a map of those that exist resolves them as the whole
  // link map would. None when a link's text may be decoded before the lookup (a backslash or "&"
  // in it) or spans lines: then only the whole map can tell.
  static std::optional<std::vector<std::string>> TitleCandidates(std::string_view text);
};

}  // namespace brisko
