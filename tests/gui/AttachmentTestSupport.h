#pragma once

// Pictures to attach, and what the view made of them, for the attachment tests.

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QWebEngineView>
#include <string>

#include "GuiTestSupport.h"

namespace brisko::test {

// A PNG of one colour.
inline std::string PngBytes(int width, int height, Qt::GlobalColor colour = Qt::red) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Waits until every image of the content has loaded or failed, and gives their natural widths
// in order (0 for one that failed).
inline QString ImageWidths(QWebEngineView* view) {
  const QString script = QStringLiteral(
      "(function(){var a=[].slice.call(document.querySelectorAll('#content img'));"
      "if(!a.every(function(i){return i.complete;}))return null;"
      "return a.map(function(i){return i.naturalWidth;}).join(',');})()");
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 20000) {
    const QVariant widths = Evaluate(view, script);
    if (!widths.isNull()) return widths.toString();
    QTest::qWait(50);
  }
  return QStringLiteral("<timeout>");
}

}  // namespace brisko::test
