#include "language/Caption.h"

namespace brisko {

std::string GetCaption(std::string_view /*key*/, std::string_view builtInDefault) {
  return std::string(builtInDefault);
}

std::string FormatCaption(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  for (std::string_view marker : {std::string_view("%s"), std::string_view("%d")}) {
    if (auto at = out.find(marker); at != std::string::npos) {
      out.replace(at, marker.size(), value);
      return out;
    }
  }
  return out;
}

}  // namespace brisko
