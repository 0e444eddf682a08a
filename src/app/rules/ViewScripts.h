#pragma once

#include <string>

namespace brisko {

// The script that replaces the shown page's content by `html` without reloading it.
std::string ContentUpdateScript(const std::string& html, bool scrollToBottom);
// The script that scrolls the view to the heading with anchor `id`.
std::string ScrollToHeadingScript(const std::string& id);
// A fresh token for the template's Content-Security-Policy: a GUID in upper case, no braces.
std::string NewNonce();

}  // namespace brisko
