#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QMenu>
#include <QWebEngineHistory>

#include "GuiTestSupport.h"
#include "WebInput.h"
#include "app/CustomBrowser.h"
#include "app/PageView.h"
#include "app/rules/ViewScripts.h"
#include "editor/EditorForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

QString Text(QWebEngineView* view, const char* script) {
  return Evaluate(view, QString::fromUtf8(script)).toString();
}

std::string LongPage() {
  std::string text = "# Top\n\nintro\n\n";
  for (int section = 1; section <= 3; ++section) {
    text += "## Part " + std::to_string(section) + "\n\n";
    for (int line = 0; line < 40; ++line) text += "Line " + std::to_string(line) + " of part.\n\n";
  }
  text += "### Deep\n\nend\n";
  return text;
}

}  // namespace

class PageViewTest : public QObject {
  Q_OBJECT

 private slots:
  void opensTheLastPageAndSwitchesThroughTheList() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("pages & notes.wiki"),
                         {{"Home", TNotation::Markdown, "# Home page\n\nWelcome *here*."},
                          {"Second", TNotation::Markdown,
                           "# Second page\n\n- [x] done\n- [ ] open\n\n| a | b |\n|---|---|\n| 1 | 2 |"}},
                         "Second");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QCOMPARE(window.CurrentIndex(), 1);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("Second page")));
    QCOMPARE(Text(window.brwMain(), "document.querySelector('#content h1').textContent"),
             QStringLiteral("Second page"));
    QCOMPARE(
        Evaluate(window.brwMain(), QStringLiteral("document.querySelectorAll('#content td').length")).toInt(),
        2);
    QCOMPARE(Text(window.brwMain(), "document.title"), QStringLiteral("Second"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Second - pages & notes.wiki - Brisko"));

    TPageListView* list = window.lsbTitle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));
    QTRY_COMPARE(window.CurrentIndex(), 0);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("Welcome here")));
    QCOMPARE(Text(window.brwMain(), "document.querySelector('#content em').textContent"),
             QStringLiteral("here"));
    QVERIFY(log.Messages.empty());
  }

  void followsAPageLinkToAnAwkwardTitle() {
    TSandbox sandbox;
    TMessageLog log;
    const std::string target = "A + B & C <D>";
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("links.wiki"),
                         {{"Start", TNotation::Pukiwiki, "*Start\n\nGo to [[" + target + "]] now."},
                          {target, TNotation::Text, "the awkward page"}},
                         "Start");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("Go to")));
    QCOMPARE(Text(window.brwMain(), "document.querySelector('#content a').getAttribute('href')"),
             QStringLiteral("wikipage://A%20+%20B%20&%20C%20%3CD%3E"));
    Evaluate(window.brwMain(), QStringLiteral("document.querySelector('#content a').click(); true"));
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentIndex(), 1, 20000);
    QCOMPARE(window.CurrentDocument()->Title(), target);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("the awkward page")));
    QVERIFY(log.Messages.empty());
  }

  void typingUpdatesTheViewInPlace() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("edit.wiki"), {{"Page", TNotation::Markdown, "# Title\n\nold text"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("old text")));
    // A reload would lose this mark.
    Evaluate(window.brwMain(), QStringLiteral("window.briskoMark = 7; true"));

    QSignalSpy updated(window.PageView(), &TPageView::contentUpdated);
    QTimer* pause = window.PageView()->timHtmlUpdate();
    QsciScintilla* editor = window.Editor()->edtMain();
    editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(editor, QStringLiteral(" and a \\ \"quote\""));
    QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 1, 20000);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("old text and a \\ \"quote\"")));
    QCOMPARE(Evaluate(window.brwMain(), QStringLiteral("window.briskoMark")).toInt(), 7);
    QVERIFY(window.brwMain()->IsGeneratedPage());

    // Several keys within the pause give one update of the last text.
    const int before = updated.count();
    QSignalSpy ticks(pause, &QTimer::timeout);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    QTRY_VERIFY_WITH_TIMEOUT(updated.count() > before, 20000);
    QVERIFY(!pause->isActive());
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(updated.count(), before + 1);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("\"quote\"xyz")));
  }

  // Edits replace only the nodes they touch, and the content ends as a whole replacement would leave it.
  void editsPatchTheViewToWhatAFullUpdateShows() {
    TSandbox sandbox;
    TMessageLog log;
    const std::string text =
        "# Top\n\nintro para\n\n## Middle\n\n- a\n- b\n\n```\ncode\n```\n\n| a | b |\n|---|---|\n| 1 | 2 "
        "|\n\n<div class=\"note\">\n\nraw *block*\n\n</div>\n\nlast line";
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("patch.wiki"), {{"Page", TNotation::Markdown, text}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("last line")));
    TPageView* view = window.PageView();
    QsciScintilla* editor = window.Editor()->edtMain();
    QSignalSpy updated(view, &TPageView::contentUpdated);
    const auto edit = [&](const QString& after, const QString& insert, int removed = 0) {
      const int at = after.isEmpty() ? 0 : editor->text().indexOf(after) + static_cast<int>(after.size());
      editor->SendScintilla(QsciScintilla::SCI_DELETERANGE, static_cast<unsigned long>(at),
                            static_cast<long>(removed));
      const QByteArray bytes = insert.toUtf8();
      editor->SendScintilla(QsciScintilla::SCI_INSERTTEXT, static_cast<unsigned long>(at), bytes.constData());
      const int before = updated.count();
      QTRY_VERIFY_WITH_TIMEOUT(updated.count() > before, 20000);
    };
    const auto content = [&] {
      return Evaluate(window.brwMain(), QStringLiteral("document.getElementById('content').innerHTML"))
          .toString();
    };
    const auto sameAsFullUpdate = [&](const char* step) {
      const QString patched = content();
      window.pgcMain()->setCurrentWidget(view->tbsSource());
      const std::string html = view->edtHtml()->text().toStdString();
      window.pgcMain()->setCurrentWidget(view->brwMain());
      Evaluate(window.brwMain(),
               QString::fromStdString(ContentUpdateScript(html, false)) + QStringLiteral("true"));
      QCOMPARE(content(), patched);
      QVERIFY2(!patched.isEmpty(), step);
    };
    const auto markTop = [&] {
      Evaluate(window.brwMain(),
               QStringLiteral("document.querySelector('#content h1').briskoMark = 5; true"));
    };
    const auto topKept = [&] {
      return Evaluate(window.brwMain(),
                      QStringLiteral("document.querySelector('#content h1').briskoMark === 5"))
          .toBool();
    };

    // At the end: the heading far above is the node it was.
    markTop();
    edit(QStringLiteral("last line"), QStringLiteral(" tail"));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("last line tail")));
    QVERIFY(topKept());
    // The HTML tab, hidden while the page was edited, shows the latest text when it comes up.
    window.pgcMain()->setCurrentWidget(view->tbsSource());
    QVERIFY(view->edtHtml()->text().contains(QStringLiteral("last line tail")));
    window.pgcMain()->setCurrentWidget(view->brwMain());
    sameAsFullUpdate("end");

    markTop();
    edit(QStringLiteral("intro para"), QStringLiteral(" more"));
    QVERIFY(topKept());
    sameAsFullUpdate("middle");
    edit(QStringLiteral("- a\n"), QStringLiteral("\n```\nopen fence"));
    sameAsFullUpdate("open fence");
    edit(QStringLiteral("raw *block*\n\n"), QStringLiteral("</div"), 6);
    sameAsFullUpdate("raw block unclosed");
    // A new heading: the tables of contents follow.
    edit(QStringLiteral("intro para more\n\n"), QStringLiteral("## Added\n\n"));
    QTRY_COMPARE(view->lsbToc()->count(), 3);
    QCOMPARE(view->lsbToc()->item(1)->text(), QStringLiteral("   Added"));
    sameAsFullUpdate("heading");
    edit(QString(), QStringLiteral("X"));
    QTRY_COMPARE(view->lsbToc()->count(), 2);
    sameAsFullUpdate("start");
    // Text of several bytes a character: the view gets every byte, up to the end of the page.
    edit(QString(), QStringLiteral("日本語 é "));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("日本語 é X")));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("last line tail")));
    sameAsFullUpdate("multibyte");
    QVERIFY(log.Messages.empty());
  }

  // An edit arriving while a large page is still loading: the view ends with the edited text alone,
  // not the old page's rest after it, nor the old page.
  void anEditWhileALargePageLoadsReplacesTheWholePage() {
    TSandbox sandbox;
    TMessageLog log;
    std::string large = "# Large\n\n";
    for (int i = 0; large.size() < 3 * 1024 * 1024; ++i) large += "old line " + std::to_string(i) + "\n\n";
    large += "OldEnd\n";
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("loading.wiki"),
        {{"Small", TNotation::Markdown, "# Small\n\nshort"}, {"Large", TNotation::Markdown, large}}, "Small");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("short")));
    window.PageView()->timHtmlUpdate()->setInterval(0);
    window.SelectPageByIndex(1);
    QTRY_COMPARE(window.CurrentIndex(), 1);
    window.Editor()->edtMain()->setText(QStringLiteral("# Fresh\n\nnew text only"));
    const auto shows = [&](const char* needle) {
      return Evaluate(
                 window.brwMain(),
                 QStringLiteral("(function(){var c=document.getElementById('content');return "
                                "document.readyState==='complete'&&!!c&&c.textContent.indexOf('%1')>=0;})()")
                     .arg(QLatin1String(needle)))
          .toBool();
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows("new text only"), 30000);
    QVERIFY(!shows("OldEnd"));
    QVERIFY(!shows("old line"));
    QVERIFY(log.Messages.empty());
  }

  void tableOfContentsFollowsHeadingsAndScrollsTheView() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("toc.wiki"), {{"Long", TNotation::Markdown, LongPage()}});
    TfrmMain window;
    window.resize(900, 600);
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("end")));
    QListWidget* toc = window.PageView()->lsbToc();
    QCOMPARE(toc->count(), 5);
    QCOMPARE(toc->item(0)->text(), QStringLiteral("Top"));
    QCOMPARE(toc->item(1)->text(), QStringLiteral("   Part 1"));
    QCOMPARE(toc->item(4)->text(), QStringLiteral("      Deep"));
    QCOMPARE(window.Editor()->lsbToc()->count(), 5);

    window.pgcSide()->setCurrentIndex(1);
    QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(toc->item(3)).center());
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(window.brwMain(), QStringLiteral("window.scrollY")).toDouble() > 100,
                             20000);
    const double atPart3 = Evaluate(window.brwMain(), QStringLiteral("window.scrollY")).toDouble();
    const double headingTop =
        Evaluate(window.brwMain(),
                 QStringLiteral("document.getElementById('Part-3').getBoundingClientRect().top"))
            .toDouble();
    QVERIFY2(headingTop > -5 && headingTop < 50, qPrintable(QString::number(headingTop)));
    QVERIFY(atPart3 > 0);
  }

  void webLinksOpenOutsideAndTheViewStaysOnThePage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("web.wiki"),
        {{"Page", TNotation::Markdown,
          "[web](https://example.invalid/a?b=1) [mail](mailto:someone@example.invalid) [down](#Deep)\n\n" +
              LongPage()}});
    QList<QUrl> opened;
    TCustomBrowser::SetUrlOpener([&opened](const QUrl& url) {
      opened.append(url);
      return true;
    });
    TfrmMain window;
    window.resize(900, 600);
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("end")));
    const QUrl page = window.brwMain()->url();
    // Web links open on the user's own click only.
    Evaluate(window.brwMain(), QStringLiteral("window.briskoMark = 3; true"));
    QVERIFY(ClickElement(window.brwMain(), QStringLiteral("#content a[href^='https']")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    QCOMPARE(opened[0], QUrl(QStringLiteral("https://example.invalid/a?b=1")));
    QVERIFY(ClickElement(window.brwMain(), QStringLiteral("#content a[href^='mailto']")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 20000);
    QCOMPARE(opened[1].scheme(), QStringLiteral("mailto"));

    // An in-page anchor still scrolls the view itself.
    Evaluate(window.brwMain(), QStringLiteral("document.querySelectorAll('#content a')[2].click(); true"));
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(window.brwMain(), QStringLiteral("window.scrollY")).toDouble() > 100,
                             20000);
    QCOMPARE(Evaluate(window.brwMain(), QStringLiteral("window.briskoMark")).toInt(), 3);
    QCOMPARE(window.brwMain()->url().adjusted(QUrl::RemoveFragment), page);
    QVERIFY(window.brwMain()->IsGeneratedPage());
    QCOMPARE(opened.size(), 2);
    QVERIFY(log.Messages.empty());
    TCustomBrowser::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
  }

  void goingBackToTheGeneratedPageShowsTheCurrentText() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("back.wiki"),
                         {{"Page", TNotation::Markdown, "first [other](brisko://wiki/other.html)"}});
    QFile other(sandbox.Path(QStringLiteral("other.html")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("<html><body><p id='o'>a file beside the wiki</p></body></html>");
    other.close();

    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("first")));
    QSignalSpy loaded(window.brwMain(), &QWebEngineView::loadFinished);
    QVERIFY(ClickElement(window.brwMain(), QStringLiteral("#content a")));
    QTRY_VERIFY_WITH_TIMEOUT(!window.brwMain()->IsGeneratedPage() && loaded.count() >= 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(
        Text(window.brwMain(),
             "document.getElementById('o') ? document.getElementById('o').textContent : ''"),
        QStringLiteral("a file beside the wiki"), 20000);

    // Typing does not touch a page reached by a link.
    QsciScintilla* editor = window.Editor()->edtMain();
    editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QSignalSpy ticks(window.PageView()->timHtmlUpdate(), &QTimer::timeout);
    QTest::keyClicks(editor, QStringLiteral(" second"));
    QTRY_COMPARE_WITH_TIMEOUT(ticks.count(), 1, 20000);
    QVERIFY(!window.PageView()->timHtmlUpdate()->isActive());
    QCOMPARE(Text(window.brwMain(), "document.getElementById('o').textContent"),
             QStringLiteral("a file beside the wiki"));

    QVERIFY(window.brwMain()->history()->canGoBack());
    // Back as the page's own history asks for it.
    Evaluate(window.brwMain(), QStringLiteral("history.back(); true"));
    QTRY_VERIFY2_WITH_TIMEOUT(window.brwMain()->IsGeneratedPage(),
                              qPrintable(window.brwMain()->url().toString()), 20000);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("first other second")));
  }

  // The context menu's Back as a user reaches it: on the generated page it leads nowhere (no
  // earlier document of the program to blank the view with); from a page reached by a link it
  // returns to the generated page; there is no View Page Source.
  void contextMenuBackReturnsToTheGeneratedPage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("menu.wiki"),
                         {{"One", TNotation::Markdown, "first page"},
                          {"Two", TNotation::Markdown, "second [other](brisko://wiki/other.html)"}});
    QFile other(sandbox.Path(QStringLiteral("other.html")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("<html><body><p id='o'>a file beside the wiki</p></body></html>");
    other.close();

    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TCustomBrowser* view = window.brwMain();
    QVERIFY(WaitForContent(view, QStringLiteral("first page")));
    window.SelectPageByIndex(1);
    QVERIFY(WaitForContent(view, QStringLiteral("second other")));

    auto openMenu = [view]() -> QMenu* {
      QWidget* target = view->focusProxy() ? view->focusProxy() : view;
      QTest::mouseClick(target, Qt::RightButton, {}, QPoint(20, target->height() - 20));
      QMenu* menu = nullptr;
      if (!QTest::qWaitFor(
              [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 20000))
        return nullptr;
      return menu;
    };
    QMenu* menu = openMenu();
    QVERIFY(menu);
    QVERIFY(!menu->actions().contains(view->pageAction(QWebEnginePage::ViewSource)));
    QVERIFY(!view->pageAction(QWebEnginePage::Back)->isEnabled());
    menu->close();

    // A user's click on the link.
    const QVariantList at =
        Evaluate(view, QStringLiteral("(function () { var r = document.querySelector("
                                      "'#content a').getBoundingClientRect();"
                                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()"))
            .toList();
    QCOMPARE(at.size(), 2);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble())));
    QTRY_COMPARE_WITH_TIMEOUT(
        Text(view, "document.getElementById('o') ? document.getElementById('o').textContent : ''"),
        QStringLiteral("a file beside the wiki"), 20000);
    QVERIFY(!view->IsGeneratedPage());

    menu = openMenu();
    QVERIFY(menu);
    QAction* back = view->pageAction(QWebEnginePage::Back);
    QVERIFY(menu->actions().contains(back));
    QTRY_VERIFY_WITH_TIMEOUT(back->isEnabled(), 20000);
    back->trigger();
    menu->close();
    QTRY_VERIFY2_WITH_TIMEOUT(view->IsGeneratedPage(), qPrintable(view->url().toString()), 20000);
    QVERIFY(WaitForContent(view, QStringLiteral("second other")));
    QCOMPARE(window.CurrentIndex(), 1);
    QVERIFY(log.Messages.empty());
  }

  void webMessagesPutCodeOnTheClipboard() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("clip.wiki"), {{"Code", TNotation::Markdown, "```\nx = 1\n```"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("x = 1")));
    QTRY_COMPARE_WITH_TIMEOUT(
        Evaluate(window.brwMain(), QStringLiteral("document.querySelectorAll('.copy-button').length"))
            .toInt(),
        1, 20000);
    QGuiApplication::clipboard()->clear();
    // The template's message counts on the user's own click.
    QVERIFY(ClickElement(window.brwMain(), QStringLiteral(".copy-button")));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("x = 1\r\n"), 20000);
  }

  void servesOnlyFilesInsideTheWikiFolder() {
    TSandbox sandbox;
    TMessageLog log;
    QDir(sandbox.Dir.path()).mkpath(QStringLiteral("inner"));
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("inner/serve.wiki"), {{"Page", TNotation::Markdown, "text"}});
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(sandbox.Path(QStringLiteral("inner/pic.png"))));
    QVERIFY(image.save(sandbox.Path(QStringLiteral("secret.png"))));

    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("text")));
    // An image reports whether the view could load its address.
    auto load = [&](const char* url) {
      Evaluate(window.brwMain(),
               QStringLiteral("window.got = ''; var i = new Image(); i.onload = () => window.got = 'loaded';"
                              " i.onerror = () => window.got = 'refused'; i.src = '%1'; true")
                   .arg(QString::fromUtf8(url)));
      QString got;
      QElapsedTimer timer;
      timer.start();
      while (got.isEmpty() && timer.elapsed() < 20000) {
        QTest::qWait(20);
        got = Text(window.brwMain(), "window.got");
      }
      return got;
    };
    QCOMPARE(load("brisko://wiki/pic.png"), QStringLiteral("loaded"));
    QCOMPARE(load("brisko://wiki/..%2fsecret.png"), QStringLiteral("refused"));
    QCOMPARE(load("brisko://wiki/%2e%2e%2fsecret.png"), QStringLiteral("refused"));
    QCOMPARE(load("brisko://app/../../secret.png"), QStringLiteral("refused"));
  }
};

BRISKO_GUI_TEST_MAIN(PageViewTest)
#include "tst_pageview.moc"
