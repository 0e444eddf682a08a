#include "language/Caption.h"

#include "language/CaptionKeys.h"
#include "language/Language.h"

namespace brisko {

namespace {
const TLanguage* gLanguage = nullptr;
}  // namespace

void SetCaptionLanguage(const TLanguage* language) { gLanguage = language; }

std::string GetCaption(std::string_view key, std::string_view builtInDefault) {
  if (gLanguage) {
    if (std::string value = gLanguage->GetValue(key); !value.empty()) return value;
  }
  return std::string(builtInDefault);
}

std::string GetCaption(std::string_view key) { return GetCaption(key, BuiltInCaption(key)); }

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
