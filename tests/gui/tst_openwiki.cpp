/*
 * Drives a whole TfrmMain window through Qt Test to check how wikis are opened, refused, created,
 * dropped, searched and reopened after a restart. A test builds wiki files in a TSandbox, hands
 * them to the window, acts through clicks, keys or direct calls, and then compares what the window
 * shows with what is stored under the wiki's path. Messages raised on the way are read from a
 * TMessageLog, which also supplies the answer to confirmations. The sandbox is declared before the
 * window in each test, so it is destroyed after it.
 */
#include <Qsci/qsciscintilla.h>
#include <sqlite3.h>
#include <QAction>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/SearchTab.h"
#include "editor/EditorForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Runs SQL on the file directly, past the application. sqlite3_open creates a missing file, which
// is how the "sqlite" case gets its database. QCOMPARE returns from the function it stands in, so
// a failure here is recorded but ends only this helper, not the calling test.
void RunSql(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Moves the caret to the end first, so that the typed text is appended: a page holding "alpha"
// becomes "alpha one" after typing " one". The keys go through the widget as real input would.
void TypeAtEnd(TfrmMain& window, const QString& text) {
  QsciScintilla* editor = window.Editor()->edtMain();
  editor->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(editor, text);
}

// Clicks the viewport because that is the widget of an item view that receives mouse events. It
// then polls until the page has become current, so callers may check the stored and shown state
// right afterwards.
void ClickPage(TfrmMain& window, int row) {
  TPageListView* list = window.lsbTitle();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
  QTRY_COMPARE(window.CurrentIndex(), row);
}

// State "No wiki": nothing open and only the wiki-independent actions enabled.
void VerifyNoWiki(TfrmMain& window) {
  QVERIFY(window.OpenedWikiPath().isEmpty());
  QCOMPARE(window.lsbTitle()->model()->rowCount(), 0);
  QVERIFY(!window.Actions()->actCreateNewPage->isEnabled());
  QVERIFY(!window.Actions()->actImportFiles->isEnabled());
  QVERIFY(!window.Actions()->actEditPage->isEnabled());
  QVERIFY(window.Actions()->actOpenWiki->isEnabled());
  QCOMPARE(window.windowTitle(), QStringLiteral("Brisko"));
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix. Tests share no members; each builds its own sandbox
// and window.
class OpenWikiTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a way of making the bad file with the message expected for it. The %1 stays in
  // the text here and is filled with the file's path when the messages are compared.
  void refusesFilesThatAreNoUsableWiki_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "ファイルが見つかりません。[%1]";
    QTest::newRow("sqlite but no wiki") << "sqlite"
                                        << "読み込み中にエラーが発生しました。[%1]";
    QTest::newRow("not a database") << "garbage"
                                    << "読み込み中にエラーが発生しました。[%1]";
    QTest::newRow("data version 2") << "version2"
                                    << "利用できないバージョンです。[%1]";
    QTest::newRow("another program") << "appname"
                                     << "利用できないファイルです。[%1]";
  }
  void refusesFilesThatAreNoUsableWiki() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TSandbox sandbox;
    TMessageLog log;
    const QString good =
        sandbox.MakeWiki(QStringLiteral("good.wiki"), {{"Page", TNotation::Markdown, "text"}});
    const QString bad = sandbox.Path(QStringLiteral("bad file.wiki"));
    // There is no branch for "missing": the path has been formed but nothing is written to it, so
    // the file does not exist when it is opened.
    if (kind == "sqlite") {
      RunSql(bad, "CREATE TABLE other (x);");
    } else if (kind == "garbage") {
      QFile file(bad);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // SQLite files begin with a fixed header text, so 4096 times 'x' cannot pass as a database.
      file.write(QByteArray(4096, 'x'));
    } else if (kind == "version2") {
      // Copying the good wiki and changing one value leaves that value as the sole reason for the
      // refusal. The "appname" case works the same way.
      QFile::copy(good, bad);
      RunSql(bad, "UPDATE schemata SET value = '2' WHERE key = 'DataVersion';");
    } else if (kind == "appname") {
      QFile::copy(good, bad);
      RunSql(bad, "UPDATE schemata SET value = 'Other' WHERE key = 'AppName';");
    }

    TfrmMain window;
    ShowAndWait(window);
    // A good wiki is opened first, so that the end of the test can tell whether a refused file
    // leaves it open or closes it.
    window.OpenWiki(good);
    QCOMPARE(window.OpenedWikiPath(), good);
    window.OpenWiki(bad);
    // Exactly one message also proves that opening the good wiki reported nothing.
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Error);
    QCOMPARE(log.Messages[0].Text, message.arg(bad));
    if (kind == "missing") {
      // Nothing changes when the file is not there.
      QCOMPARE(window.OpenedWikiPath(), good);
    } else {
      // The other kinds of file do exist, and trying to open them costs the window its former
      // wiki: it ends with no wiki at all instead of going back to the good one.
      VerifyNoWiki(window);
    }
  }

  void startsWithAMissingLastWikiInStateNoWiki() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("gone.wiki"), {{"Page", TNotation::Markdown, "text"}});
    {
      // The inner scope closes and destroys the first window before the file is removed, so the
      // second window starts as a fresh run would, knowing the wiki only from what was kept.
      TfrmMain window;
      ShowAndWait(window);
      window.OpenWiki(wiki);
      window.close();
    }
    QVERIFY(QFile::remove(wiki));
    TfrmMain window;
    ShowAndWait(window);
    // No call in this test opens the wiki in the second window; the attempt comes from its own
    // start. The message is therefore polled for.
    QTRY_COMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("ファイルが見つかりません。[%1]").arg(wiki));
    VerifyNoWiki(window);
  }

  void reopensTheLastWikiAndPageAfterARestart() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("restart.wiki"), {{"One", TNotation::Markdown, "# One"},
                                                          {"Two", TNotation::Markdown, "# Two"},
                                                          {"Three", TNotation::Markdown, "# Three"}});
    {
      TfrmMain window;
      ShowAndWait(window);
      window.OpenWiki(wiki);
      // Rows count from 0, so a newly opened wiki starts on "One" and the click below on row 2
      // reaches "Three".
      QCOMPARE(window.CurrentIndex(), 0);
      ClickPage(window, 2);
      window.close();
    }
    // The last page is kept in the wiki itself and by title, not by row. The second window has to
    // turn "Three" back into row 2.
    QCOMPARE(StoredSetting(wiki, "LastOpenPage"), std::string("Three"));
    TfrmMain window;
    ShowAndWait(window);
    QTRY_COMPARE(window.OpenedWikiPath(), wiki);
    QCOMPARE(window.CurrentIndex(), 2);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("Three")));
    // The wiki has been opened twice, once by the call and once by the restart, yet it is listed
    // once.
    QCOMPARE(window.RecentFiles().Files(), std::vector<std::string>{wiki.toStdString()});
    QVERIFY(log.Messages.empty());
  }

  // Covers three ways of leaving an edited page: switching pages, opening another wiki and closing
  // the window. No save command is given anywhere, so the stored text can only come from the
  // leaving itself.
  void savesTypedTextBeforeSwitchingOpeningAndClosing() {
    TSandbox sandbox;
    TMessageLog log;
    const QString first =
        sandbox.MakeWiki(QStringLiteral("first.wiki"),
                         {{"A", TNotation::Markdown, "alpha"}, {"B", TNotation::Markdown, "beta"}});
    const QString second =
        sandbox.MakeWiki(QStringLiteral("second.wiki"), {{"C", TNotation::Markdown, "gamma"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(first);

    TypeAtEnd(window, QStringLiteral(" one"));
    ClickPage(window, 1);
    QCOMPARE(StoredText(first, "A"), std::string("alpha one"));
    QCOMPARE(window.Editor()->Content(), QStringLiteral("beta"));

    TypeAtEnd(window, QStringLiteral(" two"));
    // The edit of "B" has to reach the first wiki before the second one replaces it; the first
    // wiki also records "B" as its last page at this point.
    window.OpenWiki(second);
    QCOMPARE(StoredText(first, "B"), std::string("beta two"));
    QCOMPARE(StoredSetting(first, "LastOpenPage"), std::string("B"));
    QCOMPARE(window.Editor()->Content(), QStringLiteral("gamma"));

    TypeAtEnd(window, QStringLiteral(" three"));
    window.close();
    QCOMPARE(StoredText(second, "C"), std::string("gamma three"));
    QVERIFY(log.Messages.empty());
  }

  // Goes through both answers to the question raised when a page has been emptied. The text must
  // survive No and be overwritten after Yes.
  void clearingAPageAsksBeforeSaving() {
    TSandbox sandbox;
    TMessageLog log;
    log.ConfirmAnswer = QMessageBox::No;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("empty.wiki"),
                         {{"Keep", TNotation::Markdown, "keep me"}, {"Other", TNotation::Markdown, "x"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.Editor()->edtMain()->selectAll();
    // Deleting the whole selection leaves the editor empty while the stored page still reads "keep
    // me", which is the state that triggers the question.
    QTest::keyClick(window.Editor()->edtMain(), Qt::Key_Delete);
    ClickPage(window, 1);
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Confirm);
    QCOMPARE(log.Messages[0].Text, QStringLiteral("内容が空です。\r\nKeepを上書きしますか？"));
    // No protects the stored text but does not hold up the switch: ClickPage has already seen page
    // 1 become current.
    QCOMPARE(StoredText(wiki, "Keep"), std::string("keep me"));

    log.ConfirmAnswer = QMessageBox::Yes;
    ClickPage(window, 0);
    // Coming back reloads the stored text, so the declined deletion is gone from the editor too
    // and has to be repeated for the Yes case.
    QCOMPARE(window.Editor()->Content(), QStringLiteral("keep me"));
    window.Editor()->edtMain()->selectAll();
    QTest::keyClick(window.Editor()->edtMain(), Qt::Key_Delete);
    ClickPage(window, 1);
    QCOMPARE(StoredText(wiki, "Keep"), std::string());
  }

  void createsAWikiAndAPage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString old = sandbox.MakeWiki(QStringLiteral("old.wiki"), {{"Old", TNotation::Markdown, "old"}});
    const QString path = sandbox.Path(QStringLiteral("new & fresh.wiki"));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(old);
    TypeAtEnd(window, QStringLiteral(" edit"));
    // Creating a wiki leaves the old one just as opening another does: its pending edit and its
    // last page are written first. The new name holds blanks and an ampersand to show that such
    // paths work.
    window.CreateNewWiki(path);
    QCOMPARE(StoredText(old, "Old"), std::string("old edit"));
    QCOMPARE(StoredSetting(old, "LastOpenPage"), std::string("Old"));
    QCOMPARE(window.OpenedWikiPath(), path);
    QCOMPARE(StoredSetting(path, "LastOpenPage"), std::string());
    // State "Wiki open".
    QVERIFY(window.Actions()->actCreateNewPage->isEnabled());
    // Editing needs a page and a new wiki has none, whereas creating a page needs only an open
    // wiki.
    QVERIFY(!window.Actions()->actEditPage->isEnabled());

    window.CreateNewPage("First page");
    QCOMPARE(window.CurrentIndex(), 0);
    QVERIFY(window.Actions()->actEditPage->isEnabled());
    // Waits for the empty page to be displayed before typing, so that the wait for "Hello" below
    // observes the view following the editor while the text is still being edited.
    QVERIFY(WaitForContent(window.brwMain(), QString()));
    TypeAtEnd(window, QStringLiteral("# Hello"));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("Hello")));
    window.close();
    QCOMPARE(StoredText(path, "First page"), std::string("# Hello"));

    // The path of an existing wiki is refused with a message. The last entry of the log is taken,
    // as earlier ones are not of interest here.
    window.CreateNewWiki(old);
    QCOMPARE(log.Messages.back().Text, QStringLiteral("%1 はすでに存在しています。").arg(old));
  }

  void opensTheFirstDroppedWikiFile() {
    TSandbox sandbox;
    TMessageLog log;
    const QString first =
        sandbox.MakeWiki(QStringLiteral("first.wiki"), {{"One", TNotation::Markdown, "one"}});
    const QString upper =
        sandbox.MakeWiki(QStringLiteral("Upper.WIKI"), {{"Two", TNotation::Markdown, "two"}});
    TfrmMain window;
    ShowAndWait(window);
    // Three files are dropped: notes.txt is passed over for its extension, Upper.WIKI matches in
    // spite of its capitals and is opened, and first.wiki comes too late. The empty log shows that
    // the text file, which was never created, was not even tried.
    window.OpenDroppedFiles({QUrl::fromLocalFile(sandbox.Path(QStringLiteral("notes.txt"))),
                             QUrl::fromLocalFile(upper), QUrl::fromLocalFile(first)});
    QCOMPARE(window.OpenedWikiPath(), upper);
    QVERIFY(log.Messages.empty());
  }

  void recentFilesShowEachPathOnceWithItsAmpersands() {
    TSandbox sandbox;
    TMessageLog log;
    const QString a = sandbox.MakeWiki(QStringLiteral("a & b.wiki"), {});
    const QString c = sandbox.MakeWiki(QStringLiteral("c.wiki"), {});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(a);
    window.OpenWiki(c);
    window.OpenWiki(a);
    // Opening a, c and then a again must give the order a, c: reopening moves a path to the top
    // instead of adding it twice.
    const QList<QAction*> items = window.Actions()->mniWikiOpenRecent->actions();
    QCOMPARE(items.size(), 4);  // two files, a separator and the clear item
    // Qt reads a single & in a menu text as the mark of a mnemonic, so it has to be doubled to
    // appear: "a & b.wiki" is stored in the item as "a && b.wiki".
    QCOMPARE(items[0]->text(), QString(a).replace(QLatin1String("&"), QLatin1String("&&")));
    QCOMPARE(items[0]->objectName(), QStringLiteral("mniWikiOpenRecent0"));
    QCOMPARE(items[1]->text(), c);
    QCOMPARE(window.Actions()->ppmFiles->actions().size(), 2);
    items[1]->trigger();
    QCOMPARE(window.OpenedWikiPath(), c);

    log.ConfirmAnswer = QMessageBox::No;
    // The clear item is the last in the menu. It is fetched anew each time, because the pointers
    // in items date from before c was opened again.
    window.Actions()->mniWikiOpenRecent->actions().back()->trigger();
    QCOMPARE(window.RecentFiles().Files().size(), std::size_t{2});
    log.ConfirmAnswer = QMessageBox::Yes;
    window.Actions()->mniWikiOpenRecent->actions().back()->trigger();
    QVERIFY(window.RecentFiles().Files().empty());
    QCOMPARE(window.Actions()->ppmFiles->actions().size(), 0);
  }

  void searchFindsPagesAndOpensThem() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("search.wiki"), {{"Apples", TNotation::Markdown, "red fruit"},
                                                         {"Bananas", TNotation::Markdown, "yellow"},
                                                         {"Cherries", TNotation::Markdown, "Red too"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TSearchTab* search = window.SearchTab();
    search->edtSearch()->setText(QStringLiteral("red"));
    search->actSearchPageExecute();
    QListWidget* results = search->lsbSearchResult();
    // The search ignores letter case by default: "red" finds "red fruit" and "Red too" but not
    // "yellow".
    QCOMPARE(results->count(), 2);
    QCOMPARE(results->item(1)->text(), QStringLiteral("Cherries"));
    // The search tab has to be in front before the click, so that the result list is visible and
    // laid out. Result 1 is "Cherries", which is page 2 in the wiki.
    window.pgcSide()->setCurrentIndex(2);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(results->item(1)).center());
    QTRY_COMPARE(window.CurrentIndex(), 2);

    // With neither names nor contents selected there is nothing to search, and the user is told
    // so.
    search->ckbPageName()->setChecked(false);
    search->ckbContent()->setChecked(false);
    search->actSearchPageExecute();
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("検索対象を選択してください。"));
  }

  void enterAndDoubleClickOnAResultOpenTheEditorAtTheMatch() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("search.wiki"),
        {{"Apples", TNotation::Markdown, "first line\n   a red fruit here\nlast"},
         {"Bananas", TNotation::Markdown, "yellow"},
         {"Red title", TNotation::Markdown, "nothing"},
         {"Cherries", TNotation::Markdown, "top\r\n" + std::string(60, 'x') + " Red too\r\nend"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TSearchTab* search = window.SearchTab();
    search->edtSearch()->setText(QStringLiteral("red"));
    search->actSearchPageExecute();
    QListWidget* results = search->lsbSearchResult();
    QCOMPARE(results->count(), 3);
    struct TRow {
      QString Title, Line;
      int Start, Length;
    };
    // The expected line is trimmed and cut, and the start counts within that excerpt. In "   a red
    // fruit here" three blanks go, leaving "red" at 2. In "Cherries" the match stands at column
    // 61, after 60 x and a blank; the excerpt starts at column 21, so 39 x and the blank remain
    // before it and the start is 40. "Red title" matches by name only and has no line.
    const TRow rows[] = {
        {QStringLiteral("Apples"), QStringLiteral("a red fruit here"), 2, 3},
        {QStringLiteral("Red title"), QString(), 0, 0},
        {QStringLiteral("Cherries"), QString(39, QLatin1Char('x')) + QStringLiteral(" Red too"), 40, 3}};
    for (int row = 0; row < 3; ++row) {
      QListWidgetItem* item = results->item(row);
      QCOMPARE(item->text(), rows[row].Title);
      QCOMPARE(item->data(TSearchTab::kMatchLineRole).toString(), rows[row].Line);
      if (rows[row].Line.isEmpty()) continue;
      QCOMPARE(item->data(TSearchTab::kMatchStartRole).toInt(), rows[row].Start);
      QCOMPARE(item->data(TSearchTab::kMatchLengthRole).toInt(), rows[row].Length);
      // Row 1 shows only a title, so rows with an excerpt must be taller than it.
      QVERIFY(results->visualItemRect(item).height() > results->visualItemRect(results->item(1)).height());
    }

    window.pgcSide()->setCurrentIndex(2);
    QVERIFY(!window.Editor()->isVisible());
    results->setFocus();
    // Result 2 is "Cherries", page 3 of the wiki, because "Bananas" has no match and is absent
    // from the results.
    results->setCurrentRow(2);
    QTest::keyClick(results, Qt::Key_Return);
    QTRY_COMPARE(window.CurrentIndex(), 3);
    QTRY_VERIFY(window.Editor()->isVisible());
    QTRY_COMPARE(window.Editor()->edtMain()->selectedText(), QStringLiteral("Red"));
    int line = -1, column = -1;
    window.Editor()->edtMain()->getCursorPosition(&line, &column);
    // Lines count from 0, so the match is on the second line; the \r\n before it counts as one
    // line end.
    QCOMPARE(line, 1);

    window.Editor()->hide();
    // The events a double-click delivers to the list, straight to it.
    const QPoint at = results->visualItemRect(results->item(0)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      // On a release, the pressed-buttons state no longer contains the button just let go, while
      // the event still names it as its cause.
      const bool down = type != QEvent::MouseButtonRelease;
      QMouseEvent event(type, at, results->viewport()->mapToGlobal(at), Qt::LeftButton,
                        down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(results->viewport(), &event);
    }
    QTRY_COMPARE(window.CurrentIndex(), 0);
    QTRY_VERIFY(window.Editor()->isVisible());
    QTRY_COMPARE(window.Editor()->edtMain()->selectedText(), QStringLiteral("red"));
    window.Editor()->edtMain()->getCursorPosition(&line, &column);
    QCOMPARE(line, 1);
    QVERIFY(log.Messages.empty());
  }

  void shortcutsAreOffWhileAnotherWindowIsActive() {
    TSandbox sandbox;
    TfrmMain window;
    ShowAndWait(window);
    QCOMPARE(window.Actions()->actCreateNewPage->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // Switching off empties the key sequences of the actions, and switching on puts them back. The
    // actions themselves are left in place.
    window.Actions()->SetShortcutsActive(false);
    QVERIFY(window.Actions()->actCreateNewPage->shortcut().isEmpty());
    window.Actions()->SetShortcutsActive(true);
    QCOMPARE(window.Actions()->actOpenWiki->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(window.Actions()->actCreateNewWiki->text(), QStringLiteral("新&Wiki作成..."));
    // The tool tip is the menu text without the mnemonic mark and the trailing dots.
    QCOMPARE(window.Actions()->actCreateNewWiki->toolTip(), QStringLiteral("新Wiki作成"));
    QCOMPARE(window.Actions()->actOpenWiki->toolTip(), QStringLiteral("開く"));
  }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
BRISKO_GUI_TEST_MAIN(OpenWikiTest)
#include "tst_openwiki.moc"
