/*
 * Starts the main window with the dark style stored in the settings and samples the colours of
 * each part: palettes, menu, editor, HTML source, web page and history differences. The style must
 * be stored before the window is constructed. The widgets and lexers are asked for their colours
 * directly, the web page through a media query, and the differences by picking the colours out of
 * the generated HTML.
 */
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QTextBrowser>
#include <QWebEnginePage>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/PageView.h"
#include "editor/EditorForm.h"
#include "storage/Settings.h"
#include "storage/WikiSettings.h"
#include "ui/dialogs/DiffHtml.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Lightness runs from 0 to 255, so this accepts the darkest quarter: 31 passes and 250 does not.
bool IsDark(const QColor& colour) { return colour.lightness() < 64; }

}  // namespace

// The style is read at start, so this program starts its only window in the dark style: the web
// engine takes the colour scheme when it starts.
class DarkStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPartOfTheWindowsIsDark() {
    TSandbox sandbox;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("dark.wiki"), {{"Home", TNotation::Markdown, "# Heading\n\n*emphasis* and `code`"}});
    {
      // The block closes the settings store again before the window below is built.
      TWikiSettings settings;
      settings.OpenDefault();
      settings.SetStyle("Windows11 Modern Dark");
    }

    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("emphasis")));

    QVERIFY(IsDark(QApplication::palette().color(QPalette::Window)));
    QVERIFY(!IsDark(QApplication::palette().color(QPalette::WindowText)));
    QVERIFY(IsDark(window.palette().color(QPalette::Base)));
    QVERIFY(IsDark(window.Actions()->mniSettingsStyle->palette().color(QPalette::Window)));

    QsciScintilla* editor = window.Editor()->findChild<QsciScintilla*>(QStringLiteral("edtMain"));
    QVERIFY(editor);
    QVERIFY(editor->lexer());
    // Style 0 is compared with exact values, since a lexer keeps its own colours and does not
    // simply follow the palette.
    QCOMPARE(editor->lexer()->paper(0), QColor(18, 18, 18));
    QCOMPARE(editor->lexer()->color(0), QColor(250, 250, 250));

    QsciScintilla* html = window.PageView()->edtHtml();
    QCOMPARE(html->lexer()->paper(0), QColor(18, 18, 18));
    QCOMPARE(html->lexer()->color(0), QColor(250, 250, 250));

    QCOMPARE(window.brwMain()->page()->backgroundColor(), QColor(31, 31, 31));
    // Asks the page itself, as a style sheet would, whether it is being shown in a dark scheme.
    QCOMPARE(Evaluate(window.brwMain(), QStringLiteral("matchMedia('(prefers-color-scheme: dark)').matches")),
             QVariant(true));

    // The history's differences: dark bands under light text, every mark among them.
    const QString diff = DiffToHtml("one two\nkeep\n\n\n\n\n\n\nlast\n",
                                    "one three\nkeep\n\n\n\n\n\n\nlast\nadded\n", QTextBrowser().palette());
    // Collects the property names that were matched, so that the counts after the loop can be
    // checked.
    QStringList kinds;
    // Group 1 is the property and group 2 its colour, given as six lower-case hex digits.
    const QRegularExpression colour(QStringLiteral("(background|color):(#[0-9a-f]{6})"));
    for (auto match = colour.globalMatch(diff); match.hasNext();) {
      const QRegularExpressionMatch next = match.next();
      const QColor shown(next.captured(2));
      kinds << next.captured(1);
      if (next.captured(1) == QLatin1String("background"))
        QVERIFY2(shown.lightness() < 100, qPrintable(next.captured(0)));
      else
        QVERIFY2(shown.lightness() > 140, qPrintable(next.captured(0)));
    }
    // Without these counts the loop would pass on HTML in which the pattern matched nothing.
    QVERIFY(kinds.count(QStringLiteral("background")) >= 4);  // removed and added lines and words
    QVERIFY(kinds.count(QStringLiteral("color")) >= 4);       // and the unchanged lines, the cut
  }
};

BRISKO_GUI_TEST_MAIN(DarkStyleTest)

#include "tst_darkstyle.moc"
