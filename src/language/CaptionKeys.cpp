#include "language/CaptionKeys.h"

#include "util/Unicode.h"

namespace brisko {

namespace {

// In the order of CaptionKeys.def; a test holds the shipped language files and the sources to it.
constexpr TCaptionKey kCaptionKeys[] = {
#define BRISKO_CAPTION(Name, Key, BuiltIn) captions::Name,
#include "language/CaptionKeys.def"
#undef BRISKO_CAPTION
};

}  // namespace

std::span<const TCaptionKey> CaptionKeys() { return kCaptionKeys; }

std::string_view BuiltInCaption(std::string_view key) {
  for (const TCaptionKey& entry : kCaptionKeys) {
    if (unicode::equalsIgnoreAsciiCase(entry.Key, key)) return entry.BuiltIn;
  }
  return {};
}

}  // namespace brisko
