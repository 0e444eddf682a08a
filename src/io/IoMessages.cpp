#include "io/IoMessages.h"

#include "language/Caption.h"

namespace brisko {

std::string IoCaption(const TCaptionText& text) { return GetCaption(text); }

std::string IoCaption(const TCaptionText& text, const std::string& value) {
  return FormatCaption(IoCaption(text), value);
}

std::string IoCaption(const TCaptionText& text, const std::string& first, const std::string& second) {
  std::string caption = IoCaption(text);
  const std::size_t at = caption.find("%s");
  if (at == std::string::npos) return caption;
  caption.replace(at, 2, first);
  const std::size_t next = caption.find("%s", at + first.size());
  if (next != std::string::npos) caption.replace(next, 2, second);
  return caption;
}

std::string IoCaption(const TCaptionText& text, long long number) { return CountCaption(text, number); }

}  // namespace brisko
