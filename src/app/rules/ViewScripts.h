#pragma once

#include <string>
#include <string_view>

namespace brisko {

// `html` as the body of a double-quoted script string.
std::string EscapeForScriptString(std::string_view html);
// The script that replaces the shown page's content by `html` without reloading it.
std::string ContentUpdateScript(const std::string& html, bool scrollToBottom);
// The script that scrolls the view to the heading with anchor `id`.
std::string ScrollToHeadingScript(const std::string& id);
// A fresh token for the template's Content-Security-Policy: a GUID in upper case, no braces.
std::string NewNonce();

}  // namespace brisko
