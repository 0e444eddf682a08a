#include "io/IoMessages.h"

#include "language/Caption.h"

namespace brisko {

std::string IoCaption(const TCaptionText& text) { return GetCaption(text.Key, text.Text); }

std::string IoCaption(const TCaptionText& text, const std::string& value) {
  return FormatCaption(IoCaption(text), value);
}

std::string IoCaption(const TCaptionText& text, long long number) {
  std::string caption = IoCaption(text);
  const std::size_t at = caption.find("%d");
  if (at != std::string::npos) caption.replace(at, 2, std::to_string(number));
  return caption;
}

}  // namespace brisko
