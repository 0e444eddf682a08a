#pragma once

#include <span>
#include <string_view>

namespace brisko {

struct TCaptionKey {
  const char* Key;
  const char* BuiltIn;
};

// One constant per line of CaptionKeys.def: `captions::MainAttachmentsMenu` is the key
// "Main.Attachments.Menu" with its built-in text.
namespace captions {
#define BRISKO_CAPTION(Name, Key, BuiltIn) inline constexpr TCaptionKey Name{Key, BuiltIn};
#include "language/CaptionKeys.def"
#undef BRISKO_CAPTION
}  // namespace captions

// Every caption key of the program with its built-in text, the one list the windows and the
// shipped language files agree on.
std::span<const TCaptionKey> CaptionKeys();

// The built-in text of `key` (compared without regard to case); empty for an unknown key.
std::string_view BuiltInCaption(std::string_view key);

}  // namespace brisko
