#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brisko {

// What the page bridge of the view may ask of the program.
enum class TViewMessageKind { PageLink, WebLink, Clipboard };

struct TViewMessage {
  TViewMessageKind Kind;
  // The link as written, the web address, or the clipboard text (line breaks as CR LF).
  std::string Text;

  bool operator==(const TViewMessage&) const = default;
};

inline constexpr std::size_t kMaxViewMessageSize = std::size_t{64} << 20;
inline constexpr std::size_t kMaxViewLinkSize = std::size_t{1} << 20;

// A message of the bridge when it has exactly one of these shapes, else none:
//   {"type":"pageLink","href":"wikipage://..."}
//   {"type":"webLink","url":"http://...", "https://..." or "mailto:..."}
//   {"type":"webMessage","message":"<the JSON text a template script posted>"} (one with a "code" string)
// Links hold no control characters, addresses no blanks either, and neither exceeds kMaxViewLinkSize.
std::optional<TViewMessage> ParseViewMessage(std::string_view json);

// Whether `url` is an address the system's browser or mail program opens: http, https or mailto,
// in any letter case, without blanks or control characters.
bool IsWebAddress(std::string_view url);

}  // namespace brisko
