#pragma once

#include <QString>
#include <string>

#include "language/Caption.h"

namespace brisko {

// The one way windows turn a caption key into shown text: the current language's text, or
// `builtIn` when it has none.
inline QString Caption(const char* key, const char* builtIn) {
  return QString::fromStdString(GetCaption(key, builtIn));
}
// The same with the text a widget shows now as the default.
inline QString Caption(const char* key, const QString& current) {
  return QString::fromStdString(GetCaption(key, current.toStdString()));
}
// The core's UTF-8 text as shown text.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace brisko
