#pragma once

#include <QString>
#include <string>

#include "language/Caption.h"
#include "language/CaptionKeys.h"

namespace brisko {

// The one way windows turn a caption key into shown text: the current language's text, or
// `builtIn` when it has none.
inline QString Caption(const char* key, const char* builtIn) {
  return QString::fromStdString(GetCaption(key, builtIn));
}
// Re-applying captions: a key the language lacks shows its built-in text, not what an earlier
// language left on the control; `current` stands only for keys without a built-in text.
inline QString Caption(const char* key, const QString& current) {
  const std::string_view builtIn = BuiltInCaption(key);
  return QString::fromStdString(GetCaption(key, builtIn.empty() ? current.toStdString() : builtIn));
}
// The core's UTF-8 text as shown text.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace brisko
