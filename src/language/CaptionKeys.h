#pragma once

#include <span>
#include <string_view>

namespace brisko {

struct TCaptionKey {
  const char* Key;
  const char* BuiltIn;
};

// Every caption key of the program with its built-in text, the one list the windows and the
// shipped language files agree on.
std::span<const TCaptionKey> CaptionKeys();

// The built-in text of `key` (compared without regard to case); empty for an unknown key.
std::string_view BuiltInCaption(std::string_view key);

}  // namespace brisko
