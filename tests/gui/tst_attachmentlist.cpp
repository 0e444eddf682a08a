/*
 * Drives the attachment list window and file links of the main window against a wiki file made in
 * a sandbox. The first test is one long sequence: each step works on the rows, stored text and
 * message log that the earlier steps left, so its order matters. The second swaps the file opener
 * for a lambda that records addresses, and so follows a click on a link without starting an
 * outside program. Since the log and the view's address are compared after each stage, a stray
 * message or navigation shows up as a failure.
 */
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <fstream>

#include "AttachmentTestSupport.h"
#include "GuiTestSupport.h"
#include "WebInput.h"
#include "app/AttachmentCommands.h"
#include "app/AttachmentOpener.h"
#include "app/AttachmentsForm.h"
#include "app/CustomBrowser.h"
#include "app/MainActions.h"
#include "editor/EditorForm.h"
#include "storage/Attachments.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// 13 bytes long; the list's size column and the amount freed by the clean-up are both checked
// against that length.
const std::string kPdf = "%PDF-1.4 tiny";

// Returns the first column in row order, so comparing the result checks the sorting as well as
// which files are there.
QStringList Names(QTreeWidget* list) {
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

// Attaches both files to page 1, the only page, with dot.png first, so a list that starts with
// doc.pdf shows sorting and not the order of attaching. The file object ends with this function,
// before a test opens the same path in a window.
QString MakeWiki(const TSandbox& sandbox, const std::string& text) {
  const QString wiki = sandbox.MakeWiki(QStringLiteral("files.wiki"), {{"Page", TNotation::Markdown, text}});
  TWikiFile file;
  file.Open(wiki.toStdString());
  TAttachments files(file);
  files.Attach(1, "dot.png", PngBytes(30, 20));
  files.Attach(1, "doc.pdf", kPdf);
  return wiki;
}

}  // namespace

class AttachmentListTest : public QObject {
  Q_OBJECT

 private slots:
  void theListShowsRenamesDeletesAndCleansUp() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = MakeWiki(sandbox, "![](dot.png) [the doc](doc.pdf) end one");
    TfrmMain window;
    ShowAndWait(window);
    QAction* show = window.AttachmentCommands()->actAttachments();
    // With no wiki open the action is disabled, but it must already sit in both menus.
    QVERIFY(!show->isEnabled());
    QVERIFY(window.Actions()->ppmTitle->actions().contains(show));
    QVERIFY(window.menuBar()->actions()[0]->menu()->actions().contains(show));
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("end one")));
    // Polls, because the page's text may be in the view before the action is enabled.
    QTRY_VERIFY(show->isEnabled());
    show->trigger();
    // The form is looked up as a child of the main window after the action has run; nothing
    // earlier in the test holds a pointer to it.
    auto* form = window.findChild<TfrmAttachments*>();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTreeWidget* list = form->lvwFiles();
    QCOMPARE(Names(list), (QStringList{QStringLiteral("doc.pdf"), QStringLiteral("dot.png")}));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("13 B"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("application/pdf"));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("image/png"));
    // Only the image row carries an icon; the PDF row has to stay without one.
    QVERIFY(list->topLevelItem(0)->icon(0).isNull());
    QVERIFY(!list->topLevelItem(1)->icon(0).isNull());
    // Kept for a look when asked for; the test does not depend on it.
    if (const QString folder = qEnvironmentVariable("BRISKO_SCREENSHOTS"); !folder.isEmpty())
      form->grab().save(QDir(folder).filePath(QStringLiteral("attachments-ja.png")));

    // Rename: the stored text, the editor and the view follow, and the image still loads.
    QVERIFY(form->RenameAttachment(QStringLiteral("dot.png"), QStringLiteral("photo 1.png")));
    QCOMPARE(Names(list), (QStringList{QStringLiteral("doc.pdf"), QStringLiteral("photo 1.png")}));
    // The space in the new name is written as %20 in the reference, while the link to doc.pdf in
    // the same text stays as it was.
    QCOMPARE(StoredText(wiki, "Page"), std::string("![](photo%201.png) [the doc](doc.pdf) end one"));
    QCOMPARE(window.Editor()->edtMain()->text(),
             QStringLiteral("![](photo%201.png) [the doc](doc.pdf) end one"));
    // The view catches up with the editor later, hence the polling. Only the end of the address is
    // compared, as the part before the file name is not what this test is about.
    QTRY_COMPARE_WITH_TIMEOUT(
        Evaluate(window.brwMain(),
                 QStringLiteral("document.querySelector('#content img').getAttribute('src')"))
            .toString()
            .endsWith(QStringLiteral("/photo%201.png")),
        true, 20000);
    QCOMPARE(ImageWidths(window.brwMain()), QStringLiteral("30"));
    // A taken name is refused and changes nothing.
    QVERIFY(!form->RenameAttachment(QStringLiteral("doc.pdf"), QStringLiteral("photo 1.png")));
    // This is the first message of the test, so it also shows that the successful rename reported
    // nothing.
    QCOMPARE(log.Messages.size(), std::size_t(1));
    QCOMPARE(log.Messages.back().Kind, TMessageKind::Error);
    QCOMPARE(log.Messages.back().Text,
             QStringLiteral("ページ「Page」にはすでに添付ファイル「photo 1.png」があります。"));

    // Save as writes the bytes to the chosen file.
    const QString saved = sandbox.Path(QStringLiteral("saved.pdf"));
    // The target path is passed in directly, so no file dialog has to be answered; the bytes are
    // then read back and compared.
    QVERIFY(form->SaveAttachment(QStringLiteral("doc.pdf"), saved));
    QFile savedFile(saved);
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    QCOMPARE(savedFile.readAll().toStdString(), kPdf);

    // Delete with the button, after the question; No keeps it.
    list->setCurrentItem(list->topLevelItem(0));
    // Row 0 is doc.pdf here, because the renamed image sorts after it; the button needs a current
    // row.
    QVERIFY(form->btnDelete()->isEnabled());
    // The answer has to be set before the click, since the question is asked while the click is
    // being handled.
    log.ConfirmAnswer = QMessageBox::No;
    QTest::mouseClick(form->btnDelete(), Qt::LeftButton);
    QCOMPARE(Names(list).size(), 2);
    log.ConfirmAnswer = QMessageBox::Yes;
    // By key: a second click this soon would be a double click.
    form->btnDelete()->setFocus();
    // Space presses the button that has the focus, so the question comes up a second time, now
    // answered with Yes.
    QTest::keyClick(form->btnDelete(), Qt::Key_Space);
    QCOMPARE(Names(list), (QStringList{QStringLiteral("photo 1.png")}));
    QCOMPARE(log.Messages.back().Kind, TMessageKind::Confirm);
    QVERIFY(log.Messages.back().Text.contains(QStringLiteral("doc.pdf")));

    // Clean up removes the deleted file's content and says how much it freed; again, nothing.
    QCOMPARE(form->CleanUp(), std::optional<long long>(13));
    QCOMPARE(log.Messages.back().Kind, TMessageKind::Info);
    QCOMPARE(log.Messages.back().Text, QStringLiteral("13 B を解放しました。"));
    // An optional holding 0 differs from an empty one: the second run did take place and found
    // nothing left to free.
    QCOMPARE(form->CleanUp(), std::optional<long long>(0));
    QCOMPARE(Names(list), (QStringList{QStringLiteral("photo 1.png")}));

    // A file over the limit is refused before it is read; the list stays.
    const QString big = sandbox.Path(QStringLiteral("big.bin"));
    {
      std::ofstream out(big.toStdString(), std::ios::binary);
      // Seeking to the limit and writing one byte makes a file of kMaxSize + 1 bytes, just over
      // the limit, without writing everything before it. The block closes the stream, so the full
      // size is on disk before the file is offered.
      out.seekp(TAttachments::kMaxSize);
      out.put('x');
    }
    const QString small = sandbox.Path(QStringLiteral("note.txt"));
    {
      std::ofstream out(small.toStdString(), std::ios::binary);
      out << "note";
    }
    // One refused file makes the result false but does not stop the rest: note.txt comes after
    // big.bin in the list and is still attached.
    QVERIFY(!form->AttachFiles({big, small}));
    QCOMPARE(log.Messages.back().Text, QStringLiteral("ファイル「") + big +
                                           QStringLiteral("」は添付できる大きさ 100 MB を超えています。"));
    QCOMPARE(Names(list), (QStringList{QStringLiteral("note.txt"), QStringLiteral("photo 1.png")}));
    form->close();

    // A wiki without pages offers no list.
    window.OpenWiki(sandbox.MakeWiki(QStringLiteral("empty.wiki"), {}));
    // The session was already open with the first wiki, so only the empty document list shows that
    // the second one has replaced it.
    QTRY_VERIFY(window.Session().IsOpen() && window.DocumentList().size() == 0);
    QVERIFY(!show->isEnabled());
    // Calling the command directly, past the disabled action, must also decline.
    QVERIFY(!window.AttachmentCommands()->ShowAttachments());
  }

  void aUsersClickOnAFileLinkOpensItOutsideAndTheViewStays() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = MakeWiki(sandbox, "[the doc](doc.pdf) end one");
    QList<QUrl> opened;
    bool succeed = true;
    // The lambda refers to the locals, so the test can read the recorded addresses and later flip
    // the result to a failure without setting another opener.
    SetFileOpener([&](const QUrl& url) {
      opened << url;
      return succeed;
    });
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TCustomBrowser* view = window.brwMain();
    QVERIFY(WaitForContent(view, QStringLiteral("end one")));
    // Kept so that the later comparisons can show that the view did not leave the page.
    const QUrl page = view->url();

    // A click the page's script makes opens nothing.
    QSignalSpy refused(view, &TCustomBrowser::navigationRefused);
    Evaluate(view, QStringLiteral("document.querySelector('#content a').click(), 1"));
    // Waiting for the refusal gives a definite end point; checking the empty list straight after
    // the script could pass before the click had been handled.
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 20000);
    QVERIFY(opened.isEmpty());

    QVERIFY(ClickElement(view, QStringLiteral("#content a")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    // The opener gets a local file that carries the attachment's own name and bytes.
    QVERIFY(opened[0].isLocalFile());
    QFile file(opened[0].toLocalFile());
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("doc.pdf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), kPdf);
    QCOMPARE(QFileInfo(QFileInfo(file).path()).dir().exists(), true);
    // Looks two levels up, at the folder that holds the file's own folder. The mask keeps three
    // permission bits, and an empty result means that neither group nor others can read it and
    // that others cannot write to it.
    QCOMPARE(QFile::permissions(QFileInfo(QFileInfo(file).path()).path()) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(log.Messages.empty());
    QCOMPARE(view->url(), page);
    QVERIFY(WaitForContent(view, QStringLiteral("end one")));

    // An opener that fails says so with the file's path.
    succeed = false;
    // The same link is clicked again, so the opener is called a second time and opened[1] is the
    // path that the message must name.
    QVERIFY(ClickElement(view, QStringLiteral("#content a")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(log.Messages.size(), std::size_t(1), 5000);
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("ファイルを開けません。[") + opened[1].toLocalFile() + QLatin1Char(']'));
    QCOMPARE(view->url(), page);
    // Replaces the lambda before the locals it refers to go out of scope.
    SetFileOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
  }
};

BRISKO_GUI_TEST_MAIN(AttachmentListTest)
#include "tst_attachmentlist.moc"
