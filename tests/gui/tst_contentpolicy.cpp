#include <Qsci/qsciscintilla.h>
#include <QSignalSpy>

#include "GuiTestSupport.h"
#include "app/PageView.h"
#include "editor/EditorForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Page content that would run script if the view let it: each sets window.pwned to its name.
const char* const kMarkdownPage =
    "<img src=\"missing-a.png\" onerror=\"window.pwned='img'; document.title='pwned'\">\n\n"
    "<b id=\"clickme\" onclick=\"window.pwned='onclick'\">bold</b>\n\n"
    "[js](javascript:void(window.pwned='link'))\n\n"
    "<script>window.pwned='script'</script>\n\n"
    "```\ncode\n```\n\nmarkdown page\n";
// Plugin output is not escaped: an argument can carry an attribute of its own.
const char* const kPukiwikiPage = "&aname(p\" onclick=\"window.pwned='plugin');\n\npukiwiki page\n";

// Waits until every image of the view has loaded or failed, so that an error handler would have run.
bool ImagesSettled(QWebEngineView* view) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    if (Evaluate(view, QStringLiteral("Array.from(document.images).every(i => i.complete)")).toBool())
      return true;
    QTest::qWait(20);
  }
  return false;
}

QString Pwned(QWebEngineView* view) {
  return Evaluate(view, QStringLiteral("window.pwned === undefined ? '' : String(window.pwned)")).toString();
}

}  // namespace

class ContentPolicyTest : public QObject {
  Q_OBJECT

 private slots:
  void pageContentRunsNoScriptButTheTemplatesDo() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("policy.wiki"),
        {{"Markdown", TNotation::Markdown, kMarkdownPage}, {"Puki", TNotation::Pukiwiki, kPukiwikiPage}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.SelectPageByTitle("Markdown");
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(window.CurrentDocument()->Title()),
                              QStringLiteral("Markdown"), 20000);
    QWebEngineView* view = window.brwMain();
    QVERIFY(WaitForContent(view, QStringLiteral("markdown page")));
    // The template's own script runs: it puts a copy button on the code block.
    QTRY_VERIFY_WITH_TIMEOUT(
        Evaluate(view, QStringLiteral("document.querySelector('.copy-button') !== null")).toBool(), 20000);
    QVERIFY(ImagesSettled(view));
    Evaluate(view, QStringLiteral("document.getElementById('clickme').click(); "
                                  "document.querySelector('a[href^=\"javascript:\"]').click(); true"));
    QCOMPARE(Pwned(view), QString());
    QVERIFY(Evaluate(view, QStringLiteral("document.title")).toString() != QStringLiteral("pwned"));

    // Content put in place while typing is held to the same rule.
    QSignalSpy updated(window.PageView(), &TPageView::contentUpdated);
    QsciScintilla* editor = window.Editor()->edtMain();
    editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor,
                     QStringLiteral("<img src=\"missing-b.png\" onerror=\"window.pwned='typed'\"> typed"));
    QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 1, 20000);
    QVERIFY(WaitForContent(view, QStringLiteral("typed")));
    QVERIFY(ImagesSettled(view));
    QCOMPARE(Pwned(view), QString());

    window.SelectPageByTitle("Puki");
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(window.CurrentDocument()->Title()),
                              QStringLiteral("Puki"), 20000);
    QVERIFY(WaitForContent(view, QStringLiteral("pukiwiki page")));
    // The plugin argument stays inside its attribute: no handler is made, let alone run.
    QVERIFY(Evaluate(view, QStringLiteral("document.querySelector('a[onclick]') === null")).toBool());
    Evaluate(view, QStringLiteral("document.querySelectorAll('a').forEach(a => a.click()); true"));
    QCOMPARE(Pwned(view), QString());
  }
};

BRISKO_GUI_TEST_MAIN(ContentPolicyTest)
#include "tst_contentpolicy.moc"
