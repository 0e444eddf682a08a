#pragma once

// The names of the elements a piece of generated HTML opens or closes, for tests that check no
// element came from page text.

#include <cctype>
#include <set>
#include <string>

namespace brisko::test {

// Names of the elements opened or closed in `html` ("<name" and "</name").
inline std::set<std::string> ElementNames(const std::string& html) {
  std::set<std::string> names;
  for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
    std::size_t at = i + 1;
    if (at < html.size() && html[at] == '/') ++at;
    std::size_t end = at;
    while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end]))) ++end;
    if (end > at) names.insert(html.substr(at, end - at));
  }
  return names;
}

}  // namespace brisko::test
