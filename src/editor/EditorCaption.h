#pragma once

#include <QString>

#include "ui/language/Caption.h"

namespace brisko {

// The text of a caption key in the current language, with `current` as the default.
inline QString EditorCaption(const char* key, const QString& current) {
  return QString::fromStdString(GetCaption(key, current.toStdString()));
}

}  // namespace brisko
