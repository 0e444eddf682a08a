#include "io/IoMessages.h"

#include "language/Caption.h"

namespace brisko {

std::string IoCaption(const TCaptionText& text) { return GetCaption(text.Key, text.Text); }

std::string IoCaption(const TCaptionText& text, const std::string& value) {
  return FormatCaption(IoCaption(text), value);
}

std::string IoCaption(const TCaptionText& text, long long number) {
  return CountCaption(text.Key, text.Text, number);
}

}  // namespace brisko
