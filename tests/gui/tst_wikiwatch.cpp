#include <Qsci/qsciscintilla.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/RecoveryController.h"
#include "editor/EditorForm.h"
#include "ui/dialogs/FileImporterForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

void AddWithCli(const QString& wiki, const QString& title) {
  QProcess cli;
  cli.start(QStringLiteral(BRISKO_CLI_PATH), {QStringLiteral("add"), wiki, title});
  QVERIFY(cli.waitForStarted());
  cli.write("added outside\n");
  cli.closeWriteChannel();
  QVERIFY(cli.waitForFinished(30000));
  QCOMPARE(cli.exitCode(), 0);
}

void Type(TfrmMain& window, const QString& text) {
  if (!window.Editor()->isVisible()) window.Actions()->actEditPage->trigger();
  QsciScintilla* edit = window.Editor()->edtMain();
  edit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(edit, text);
  QVERIFY(window.Editor()->Modified());
}

// Counts activations, so that a test can tell that none helped.
class TActivationCount : public QObject {
 public:
  int Count = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++Count;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

class WikiWatchTest : public QObject {
  Q_OBJECT

 private slots:
  // Another program adds a page while the window stays in front: the list shows it soon, with
  // no activation to prompt it.
  void anOutsideAddShowsWhileTheWindowIsInFront() {
    TSandbox sandbox;
    qputenv("XDG_STATE_HOME", sandbox.Path(QStringLiteral("state")).toUtf8());
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("w.wiki"), {{"A", TNotation::Text, "a\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QAbstractItemModel* model = window.lsbTitle()->model();
    QCOMPARE(model->rowCount(), 1);
    TActivationCount activations;
    window.installEventFilter(&activations);
    AddWithCli(wiki, QStringLiteral("Added"));
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 2, 2000);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Added"));
    QCOMPARE(activations.Count, 0);
    QVERIFY(log.Messages.empty());
  }

  // A page added outside just before an import, with no moment for the window to notice: the
  // import goes by the file, so the page is overwritten as an existing one and the new page
  // after it takes a sort order of its own.
  void anImportAfterAnOutsideAddUsesTheNewList() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("i.wiki"), {{"A", TNotation::Text, "a\n"}});
    const QString folder = sandbox.Path(QStringLiteral("in"));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"Added", "New"}) {
      QFile file(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".txt"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray("imported ") + name + '\n');
    }
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    WhenModal<TfrmFileImporter>([&](TfrmFileImporter* dialog) {
      dialog->SetFileChooser([&](QWidget*) {
        return QStringList{folder + "/Added.txt", folder + "/New.txt"};
      });
      QTest::mouseClick(dialog->btnSelectFile(), Qt::LeftButton);
      QVERIFY(dialog->rdbPageOverride()->isChecked());
      QTest::mouseClick(dialog->btnImport(), Qt::LeftButton);
      // A failed import leaves the dialog open.
      if (dialog->isVisible()) dialog->reject();
    });
    AddWithCli(wiki, QStringLiteral("Added"));
    window.Actions()->actImportFiles->trigger();
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("インポートしました。"));
    QAbstractItemModel* model = window.lsbTitle()->model();
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row) titles << model->index(row, 0).data().toString();
    QCOMPARE(titles, (QStringList{"A", "Added", "New"}));
    QCOMPARE(StoredText(wiki, "Added"), std::string("imported Added\n"));
    TConnection connection;
    connection.Open(wiki.toStdString(), TOpenMode::Existing);
    TStatement orders(connection, "SELECT COUNT(DISTINCT sort_order) = COUNT(*) FROM documents;");
    QVERIFY(orders.Step());
    QCOMPARE(orders.ColumnInt(0), std::int64_t{1});
  }

  // The wiki is moved to another folder while open: the window follows, and what is typed then
  // is saved in the new place.
  void aWikiMovedWhileOpenIsFollowed() {
    TSandbox sandbox;
    qputenv("XDG_STATE_HOME", sandbox.Path(QStringLiteral("state")).toUtf8());
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("m.wiki"), {{"A", TNotation::Text, "a\n"}});
    QVERIFY(QDir(sandbox.Path(QString())).mkdir(QStringLiteral("elsewhere")));
    const QString moved = sandbox.Path(QStringLiteral("elsewhere/moved.wiki"));
    const QString other = sandbox.MakeWiki(QStringLiteral("other.wiki"), {{"O", TNotation::Text, "o\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(other);
    window.OpenWiki(wiki);
    Type(window, QStringLiteral("typed before"));
    QVERIFY(QFile::rename(wiki, moved));
    QTRY_COMPARE_WITH_TIMEOUT(window.OpenedWikiPath(), moved, 5000);
    QVERIFY(window.windowTitle().contains(QStringLiteral("moved.wiki")));
    // The new path in the old one's place, the old one gone.
    QCOMPARE(window.RecentFiles().Files(),
             (std::vector<std::string>{moved.toStdString(), other.toStdString()}));
    QCOMPARE(QString::fromStdString(window.Settings().LastOpenWiki()), moved);
    Type(window, QStringLiteral(" and after"));
    window.WriteContent();
    QVERIFY(!window.Editor()->Modified());
    QCOMPARE(StoredText(moved, "A"), std::string("a\ntyped before and after"));
    QVERIFY(!QFile::exists(wiki));
    QVERIFY(log.Messages.empty());
  }

  // The wiki is deleted while open: the window offers to save it to a new file, and that file
  // holds every page and the text not yet saved.
  void aWikiDeletedWhileOpenIsOfferedForSaving() {
    TSandbox sandbox;
    qputenv("XDG_STATE_HOME", sandbox.Path(QStringLiteral("state")).toUtf8());
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("d.wiki"),
                                          {{"A", TNotation::Text, "a\n"}, {"B", TNotation::Markdown, "b\n"}});
    const QString saved = sandbox.Path(QStringLiteral("saved.wiki"));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    Type(window, QStringLiteral("unsaved words"));
    bool asked = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      asked = true;
      dialog->selectFile(saved);
      static_cast<QDialog*>(dialog)->accept();
    });
    QVERIFY(QFile::remove(wiki));
    QTRY_VERIFY_WITH_TIMEOUT(asked, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window.OpenedWikiPath(), saved, 5000);
    QVERIFY(!window.Editor()->Modified());
    QCOMPARE(StoredText(saved, "A"), std::string("a\nunsaved words"));
    QCOMPARE(StoredText(saved, "B"), std::string("b\n"));
    QCOMPARE(window.RecentFiles().Files(), std::vector<std::string>{saved.toStdString()});
    // The question was asked once, and nothing else was said.
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Confirm);
    QVERIFY(log.Messages[0].Text.contains(QStringLiteral("d.wiki")));
    QVERIFY(!QFile::exists(wiki));
  }

  // The wiki is deleted while the editor holds unsaved text, and saving it elsewhere is declined
  // each time it is offered. Closing the window (by its Exit item) closes the editor too, with
  // the text in the journal; declining the close leaves both open; opening another wiki keeps
  // the text in the journal too.
  void textThatCannotBeSavedIsNeverLeftBehind_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("closed") << QStringLiteral("close");
    QTest::newRow("close declined") << QStringLiteral("stay");
    QTest::newRow("another wiki opened") << QStringLiteral("open");
  }
  void textThatCannotBeSavedIsNeverLeftBehind() {
    QFETCH(QString, how);
    TSandbox sandbox;
    TMessageLog log;
    log.ConfirmAnswer = QMessageBox::No;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("d.wiki"), {{"A", TNotation::Text, "a\n"}});
    const QString other = sandbox.MakeWiki(QStringLiteral("other.wiki"), {{"O", TNotation::Text, "o\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    const std::string identity = window.Session().Recovery().Identity();
    const std::int32_t id = window.CurrentDocument()->Id();
    Type(window, QStringLiteral("unsaved"));
    QVERIFY(QFile::remove(wiki));
    QTRY_COMPARE_WITH_TIMEOUT(log.Messages.size(), std::size_t{1}, 5000);
    // Typed after the offer: in the editor only, until the window closes.
    Type(window, QStringLiteral(" words"));
    const QString text = QStringLiteral("a\nunsaved words");
    if (how == QStringLiteral("open")) {
      window.OpenWiki(other);
      QCOMPARE(window.OpenedWikiPath(), other);
    } else {
      log.ConfirmAnswers = {QMessageBox::No,
                            how == QStringLiteral("close") ? QMessageBox::Yes : QMessageBox::No};
      window.Actions()->mniWikiExit->trigger();
    }
    if (how == QStringLiteral("stay")) {
      QVERIFY(window.isVisible());
      QVERIFY(window.Editor()->isVisible());
      QVERIFY(window.Editor()->Modified());
      QCOMPARE(window.Editor()->Content(), text);
    } else {
      if (how == QStringLiteral("close")) {
        QVERIFY(!window.isVisible());
        QVERIFY(!window.Editor()->isVisible());
      }
      const auto kept = window.Recovery()->Journal().Read(identity, id);
      QVERIFY(kept.has_value());
      QCOMPARE(QString::fromStdString(kept->Text), text);
    }
    // The offer, asked again by the save; then the question to close, which says the text was
    // not saved, or on leaving the save's failure. All in the window's language.
    std::vector<TMessageKind> kinds;
    for (const TMessageLog::TEntry& entry : log.Messages) {
      kinds.push_back(entry.Kind);
      const QString words = QString(entry.Text).remove(wiki);
      QVERIFY2(!words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))), qPrintable(entry.Text));
    }
    const std::vector<TMessageKind> expected{
        TMessageKind::Confirm, TMessageKind::Confirm,
        how == QStringLiteral("open") ? TMessageKind::Error : TMessageKind::Confirm};
    QCOMPARE(kinds, expected);
    if (how != QStringLiteral("open")) QVERIFY(log.Messages.back().Text.contains(QStringLiteral("「A」")));
  }
};

BRISKO_GUI_TEST_MAIN(WikiWatchTest)

#include "tst_wikiwatch.moc"
