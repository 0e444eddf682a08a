#include "app/rules/ViewScripts.h"

#include "util/Guid.h"

namespace brisko {

std::string EscapeForScriptString(std::string_view html) {
  std::string escaped;
  escaped.reserve(html.size() + html.size() / 8);
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') {
      escaped += "\\n";
      ++i;
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '"') {
      escaped += "\\\"";
    } else if (c == '\r') {
      // A lone CR would end the script's string literal.
      escaped += "\\r";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string ContentUpdateScript(const std::string& html, bool scrollToBottom) {
  const std::string escaped = EscapeForScriptString(html);
  std::string script = "document.getElementById(\"content\").innerHTML = \"" + escaped + "\";";
  if (scrollToBottom) script += "window.scrollTo(0, document.body.scrollHeight); ";
  return script;
}

std::string ScrollToHeadingScript(const std::string& id) {
  std::string escaped;
  for (char c : id) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  // The heading may not exist yet while a new page is loading.
  return "var heading = document.getElementById(\"" + escaped +
         "\"); if (heading) heading.scrollIntoView({behavior: \"auto\"});";
}

std::string NewNonce() { return NewGuid(); }

}  // namespace brisko
