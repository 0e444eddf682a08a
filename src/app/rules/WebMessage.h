#pragma once

#include <optional>
#include <string>

namespace brisko {

// The clipboard text a page script sends as {"code": "..."}: line breaks as CR LF and a final
// one added to a non-empty text. None when the message is not such an object.
std::optional<std::string> ClipboardTextOfWebMessage(const std::string& json);

}  // namespace brisko
