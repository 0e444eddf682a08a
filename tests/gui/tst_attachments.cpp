/*
 * Checks both directions between page text and attached files. In the first test stored files turn
 * references in Markdown and PukiWiki pages into loaded images and links in the web view, and they
 * must stay resolved when typing updates the page in place. In the second, a pasted image and
 * dropped files pass through the editor, which inserts references; the view then loads the images,
 * and the wiki file is opened a second time to see what was stored.
 */
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "AttachmentTestSupport.h"
#include "GuiTestSupport.h"
#include "app/PageView.h"
#include "editor/EditorActions.h"
#include "editor/EditorForm.h"
#include "storage/Attachments.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Runs a script in the page and returns its result as a string, which suits the attribute and text
// lookups below.
QString Text(QWebEngineView* view, const char* script) {
  return Evaluate(view, QString::fromUtf8(script)).toString();
}

}  // namespace

class AttachmentsViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theViewShowsThePagesFilesInBothNotations() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("files.wiki"),
        {{"Markdown", TNotation::Markdown, "![](dot%201.png) [the doc](doc.pdf) ![](elsewhere.png) end one"},
         {"Puki", TNotation::Pukiwiki, "#ref(dot 1.png)\n\ntext &ref(doc.pdf); &ref(gone.png); end two"}},
        "Markdown");
    {
      // The block ends this use of the wiki file before the main window opens the same path.
      TWikiFile file;
      file.Open(wiki.toStdString());
      TAttachments files(file);
      // Both pages get files with the same names, so a name has to be unique only within its page.
      for (std::int32_t page : {1, 2}) {
        files.Attach(page, "dot 1.png", PngBytes(30, 20));
        files.Attach(page, "doc.pdf", "%PDF-1.4 tiny");
      }
    }
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("end one")));
    // The attached image loads; the image the page has no file of stays as it was written.
    QCOMPARE(ImageWidths(window.brwMain()), QStringLiteral("30,0"));
    // A reference to an attached file is rewritten to the program's own address scheme.
    QVERIFY(Text(window.brwMain(), "document.querySelectorAll('#content a')[0].href")
                .startsWith(QStringLiteral("brisko://attachment/")));
    // getAttribute returns the text as written in the page; the src property would return it
    // resolved against the page's address.
    QCOMPARE(Text(window.brwMain(), "document.querySelectorAll('#content img')[1].getAttribute('src')"),
             QStringLiteral("elsewhere.png"));

    // Typing updates the view in place with the references still resolved.
    QSignalSpy updated(window.PageView(), &TPageView::contentUpdated);
    QsciScintilla* editor = window.Editor()->edtMain();
    editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClicks(editor, QStringLiteral(" more"));
    // The five keystrokes may reach the view in one update or in several, so the test asks for at
    // least one.
    QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 1, 20000);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("end one more")));
    QCOMPARE(ImageWidths(window.brwMain()), QStringLiteral("30,0"));

    window.SelectPageByIndex(1);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("end two")));
    // One width only: the reference to the absent gone.png produces no image element but the
    // marked text checked below.
    QCOMPARE(ImageWidths(window.brwMain()), QStringLiteral("30"));
    QCOMPARE(Text(window.brwMain(), "document.querySelector('#content a.attachment').textContent"),
             QStringLiteral("doc.pdf"));
    QCOMPARE(Text(window.brwMain(), "document.querySelector('#content .attachment-missing').textContent"),
             QStringLiteral("gone.png"));
    QVERIFY(log.Messages.empty());
  }
  void aPastedImageAndDroppedFilesBecomeAttachmentsWithReferences() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("paste.wiki"), {{"Page", TNotation::Markdown, "start here"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("start here")));
    TfrmEditor* editor = window.Editor();
    editor->show();
    editor->raise();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QsciScintilla* edit = editor->edtMain();
    // With the caret at the end, the reference lands directly after "here", which the prefix check
    // below relies on.
    edit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    edit->setFocus();

    // The width of 12 is what the view must report once the stored PNG has been loaded back.
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QApplication::clipboard()->setImage(image);
    // The paste action follows the clipboard, which may take a moment to report its new content.
    QTRY_VERIFY(editor->Actions()->actPaste->isEnabled());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // The file name is made during the paste, so the test can look only for the text around it.
    QTRY_VERIFY_WITH_TIMEOUT(edit->text().contains(QStringLiteral(".png)")), 5000);
    const QString text = edit->text();
    QVERIFY2(text.startsWith(QStringLiteral("start here![](")), qPrintable(text));
    QTRY_COMPARE_WITH_TIMEOUT(ImageWidths(window.brwMain()), QStringLiteral("12"), 20000);

    // Two files dropped onto the editor.
    const QString first = sandbox.Path(QStringLiteral("notes one.txt"));
    const QString second = sandbox.Path(QStringLiteral("dot.png"));
    {
      QFile file(first);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("notes");
    }
    QVERIFY(image.save(second, "PNG"));
    // A drop event does not take ownership of its data, so the test deletes the object itself
    // after both events.
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    const QPoint at = edit->viewport()->rect().center();
    // A drop is preceded by a drag enter that the target accepts, so both events are sent, in that
    // order.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    // The references follow the order of the dropped files, one to a line. The text file becomes a
    // link and the picture an image; the space turns into %20 in the address but stays in the
    // link's label.
    QVERIFY2(edit->text().contains(QStringLiteral("[notes one.txt](notes%20one.txt)\n![](dot.png)")),
             qPrintable(edit->text()));
    QTRY_COMPARE_WITH_TIMEOUT(ImageWidths(window.brwMain()), QStringLiteral("12,12"), 20000);
    delete data;

    // The window still has the wiki open and the page has not been saved explicitly, so the
    // attachments must already be in the file.
    TWikiFile file;
    file.Open(wiki.toStdString());
    const auto attached = TAttachments(file).List(1);
    QCOMPARE(attached.size(), std::size_t(3));
    // The pasted image is named by the date and time, so it sorts first.
    QCOMPARE(attached[0].Type, std::string("image/png"));
    QVERIFY(attached[0].Name.ends_with(".png"));
    QCOMPARE(attached[1].Name, std::string("dot.png"));
    QCOMPARE(attached[2].Name, std::string("notes one.txt"));
    QVERIFY(log.Messages.empty());
  }
};

BRISKO_GUI_TEST_MAIN(AttachmentsViewTest)
#include "tst_attachments.moc"
