#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "GuiTestSupport.h"
#include "app/MainActions.h"

using namespace brisko;
using namespace brisko::test;

namespace {

QAction* MenuItem(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// A user's click on the first element `selector` finds in the view.
bool ClickInView(QWebEngineView* view, const QString& selector) {
  const QVariantList at =
      Evaluate(view, QStringLiteral("(function () { var e = document.querySelector('%1'); if (!e) return [];"
                                    " var r = e.getBoundingClientRect(); return [r.left + r.width / 2,"
                                    " r.top + r.height / 2]; })()")
                         .arg(selector))
          .toList();
  if (at.size() != 2) return false;
  QWidget* target = view->focusProxy() ? view->focusProxy() : view;
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble())));
  return true;
}

void Screenshot(QWidget& window, const char* name) {
  // Kept for a look when asked for; the test does not depend on it.
  const QString folder = qEnvironmentVariable("BRISKO_SCREENSHOTS");
  if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(QLatin1String(name)));
}

}  // namespace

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

  // With no wiki the view greets in the caption language with three actions; every side tab and
  // tool bar button is in sight; the sample wiki is made in the state folder on its first use.
  void firstStartLeadsToAWiki() {
    TSandbox sandbox;
    TMessageLog log;
    qputenv("XDG_STATE_HOME", sandbox.Path(QStringLiteral("state")).toUtf8());
    TfrmMain window;
    window.resize(1000, 700);
    ShowAndWait(window);
    TCustomBrowser* view = window.brwMain();
    QVERIFY(WaitForContent(view, QStringLiteral("Briskoへようこそ")));
    QCOMPARE(Evaluate(view, QStringLiteral("Array.from(document.querySelectorAll('#content a'), a => "
                                           "a.getAttribute('href')).join(' ')"))
                 .toString(),
             QStringLiteral("brisko://welcome/create brisko://welcome/open brisko://welcome/sample"));
    QTabBar* tabs = window.pgcSide()->tabBar();
    QCOMPARE(tabs->count(), 5);
    for (int i = 0; i < tabs->count(); ++i) QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
    QVERIFY(tabs->sizeHint().width() <= tabs->width());
    for (QToolButton* arrow : tabs->findChildren<QToolButton*>()) QVERIFY(!arrow->isVisible());
    QVERIFY(!window.Actions()->actEditPage->icon().isNull());
    Screenshot(window, "first-start-ja.png");

    QAction* english = MenuItem(window.Actions()->mniSettingsLanguage, QStringLiteral("English [en]"));
    QVERIFY(english);
    english->trigger();
    QVERIFY(WaitForContent(view, QStringLiteral("Welcome to Brisko")));
    QVERIFY(WaitForContent(view, QStringLiteral("Open the sample wiki")));
    QTRY_VERIFY(tabs->sizeHint().width() <= tabs->width());
    Screenshot(window, "first-start-en.png");

    QVERIFY(ClickInView(view, QStringLiteral("a[href$=\"sample\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(window.Session().IsOpen(), 20000);
    const QString sample = sandbox.Path(QStringLiteral("state/Ostrel/Brisko/sample.wiki"));
    QCOMPARE(window.OpenedWikiPath(), sample);
    QCOMPARE(window.DocumentList().size(), std::size_t{6});
    QCOMPARE(window.DocumentList()[4].Title(), std::string("Templates/Journal"));
    QCOMPARE(window.CurrentDocument()->Title(), std::string("Start here"));
    QVERIFY(WaitForContent(view, QStringLiteral("Choose a page in the list")));
    QVERIFY(log.Messages.empty());
    Screenshot(window, "sample-en.png");

    // The welcome's actions are the welcome page's alone: the same link on a page does nothing.
    QSignalSpy asked(view, &TCustomBrowser::welcomeActionRequested);
    Evaluate(view, QStringLiteral("document.getElementById('content').insertAdjacentHTML('afterbegin', "
                                  "'<p><a id=\"w\" href=\"brisko://welcome/create\">create</a></p>'); 1"));
    QVERIFY(ClickInView(view, QStringLiteral("#w")));
    QVERIFY(ClickInView(view, QStringLiteral("a[href*=\"Markdown\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentDocument()->Title(), std::string("Markdown-style notation"),
                              20000);
    QCOMPARE(asked.size(), 0);
    QVERIFY(log.Messages.empty());
  }
};

BRISKO_GUI_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
