#include "GuiTestSupport.h"

using namespace brisko;
using namespace brisko::test;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void opensAndClosesWithoutAWiki() {
    TSandbox sandbox;
    TMessageLog log;
    TfrmMain window;
    ShowAndWait(window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Brisko"));
    QVERIFY(window.brwMain() != nullptr);
    QVERIFY(window.brwMain()->IsGeneratedPage());
    QVERIFY(QFileInfo(window.GetUserDataFolder()).isDir());
    QVERIFY(window.GetUserDataFolder().endsWith(QStringLiteral("/Ostrel/Brisko/WebView2")));
    window.close();
    QVERIFY(log.Messages.empty());
  }
};

BRISKO_GUI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
