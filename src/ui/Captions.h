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
inline QString Caption(const TCaptionKey& caption) { return Caption(caption.Key, caption.BuiltIn); }
// Re-applying captions: a key the language lacks keeps what the control shows now, so that
// switching to a language without it leaves the previous language's text.
inline QString Caption(const char* key, const QString& current) {
  return QString::fromStdString(GetCaption(key, current.toStdString()));
}
inline QString Caption(const TCaptionKey& caption, const QString& current) {
  return Caption(caption.Key, current);
}
// The hint is the caption without its accelerator and dots: "新&Wiki作成..." gives "新Wiki作成".
inline QString HintOf(QString caption) {
  for (qsizetype at = caption.indexOf(QLatin1String("(&")); at >= 0;
       at = caption.indexOf(QLatin1String("(&"), at)) {
    if (at + 3 < caption.size() && caption[at + 3] == QLatin1Char(')')) {
      caption.remove(at, 4);
    } else {
      ++at;
    }
  }
  caption.remove(QLatin1Char('&'));
  caption.remove(QStringLiteral("..."));
  return caption;
}

// The core's UTF-8 text as shown text.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace brisko
