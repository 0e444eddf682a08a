#pragma once

#include <string>
#include <string_view>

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
};

}  // namespace brisko
