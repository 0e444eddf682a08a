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

std::string GetCaption(const TCaptionKey& caption) { return GetCaption(caption.Key, caption.BuiltIn); }

std::string CurrentCaptionLanguageId() { return gLanguage ? gLanguage->CurrentId() : std::string(); }

std::string CountCaption(std::string_view key, std::string_view builtIn, long long count) {
  std::string pattern;
  if (count == 1 && gLanguage) pattern = gLanguage->GetValue(std::string(key) + ".One");
  if (pattern.empty()) pattern = GetCaption(key, builtIn);
  return FormatCaption(pattern, std::to_string(count));
}

std::string CountCaption(const TCaptionKey& caption, long long count) {
  return CountCaption(caption.Key, caption.BuiltIn, count);
}

std::string FormatCaption(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto value = values.begin();
  std::size_t at = 0;
  while (at < pattern.size()) {
    if (value != values.end() && pattern[at] == '%' && at + 1 < pattern.size() &&
        (pattern[at + 1] == 's' || pattern[at + 1] == 'd')) {
      out.append(*value++);
      at += 2;
    } else {
      out += pattern[at++];
    }
  }
  return out;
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
