#include <QtTest>
#include <QWebEngineView>

#include "app/MainForm.h"

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void opensAndCloses() {
    brisko::TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Brisko"));
    QVERIFY(window.webView() != nullptr);
    window.close();
  }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
