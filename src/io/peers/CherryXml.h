#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisko {

// One element of a small XML document, or (with an empty name) a piece of text.
struct TXmlNode {
  std::string Name;
  std::string Text;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<TXmlNode> Children;

  const std::string* Attribute(std::string_view name) const;
  // The text of this node and of everything below it, in order.
  std::string AllText() const;
};

class EXmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the XML a program of notes writes: one root element, attributes in quotes, the five named
// entities and character references, comments, a declaration and CDATA. Anything else, a tag that
// does not close as it opened or text outside the root raises EXmlError naming the offset.
TXmlNode ParseXml(std::string_view text);

}  // namespace brisko
