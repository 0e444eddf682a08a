#pragma once

// Input to the web view as the user gives it: real mouse events on the engine's widget, which
// page scripts cannot make.

#include <QWebEngineView>
#include <QtTest>

#include "GuiTestSupport.h"

namespace brisko::test {

// Clicks the centre of the first element `selector` finds, after scrolling it into sight.
inline bool ClickElement(QWebEngineView* view, const QString& selector,
                         Qt::MouseButton button = Qt::LeftButton) {
  const QString script =
      QStringLiteral(
          "(function(){var e=document.querySelector(%1);if(!e)return null;"
          "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
          "return [r.left+r.width/2,r.top+r.height/2];})()")
          .arg(QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact))
                   .mid(1)
                   .chopped(1));
  const QVariantList centre = Evaluate(view, script).toList();
  QWidget* target = view->focusProxy();
  if (centre.size() != 2 || !target) return false;
  const QPoint point(qRound(centre[0].toDouble() * view->zoomFactor()),
                     qRound(centre[1].toDouble() * view->zoomFactor()));
  QTest::mouseMove(target, point);
  QTest::mouseClick(target, button, {}, point);
  return true;
}

}  // namespace brisko::test
