#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisko {

// Where the template text written so far stands, so that a text item is escaped for that place.
// Only the template's own characters move it: items are text made safe, or HTML of whole elements.
class TTemplatePlace {
 public:
  // Moves past format[i], a character the template writes as it stands.
  void Step(std::string_view format, std::size_t i);
  // Appends text escaped for the current place: element text, a comment or an attribute value.
  void AppendText(std::string& out, std::string_view text) const;

 private:
  enum class TState { Text, Comment, Tag, AfterEquals, Unquoted, DoubleQuoted, SingleQuoted };

  TState state_ = TState::Text;
};

}  // namespace brisko
