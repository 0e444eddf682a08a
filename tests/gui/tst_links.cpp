/*
 * Drives a real main window through the features that follow links between wiki pages: the
 * backlinks list, rewriting on rename, the warning on delete, marks on links to missing pages, the
 * quick switcher and the history. Each test builds a small wiki file in its own sandbox, opens it
 * in a TfrmMain, and acts through actions, mouse, keys or a script run in the page view. Results
 * are read from the widgets, from the message log or from the stored text. Page changes and
 * rendering finish later, in the event loop, so checks on them poll or wait for a signal, while
 * modal boxes need their answer arranged before the action that opens them.
 */
#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <functional>

#include "GuiTestSupport.h"
#include "app/LinkCommands.h"
#include "app/MainActions.h"
#include "app/PageView.h"
#include "app/QuickSwitcherForm.h"
#include "editor/EditorForm.h"
#include "ui/Captions.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Types `name` into the next page-name box and presses OK.
void AnswerNameBox(const QString& name) {
  // Must be called before the action that opens the box: trigger() does not return until the modal
  // box is closed. The name is captured by value because the handler runs after this function has
  // returned.
  WhenModal<QInputDialog>([name](QInputDialog* box) {
    box->setTextValue(name);
    box->accept();
  });
}

// Gives an empty string when no page is open, so a polling check can call it at any moment. The
// document is fetched anew on each call, which lets a QTRY comparison see the page change.
QString CurrentTitle(TfrmMain& window) {
  return window.CurrentDocument() ? Q(window.CurrentDocument()->Title()) : QString();
}

// Brings the backlinks list to the front of the side tabs and waits until it has been filled.
// wait() counts only signals that arrive while it runs, so this relies on the refresh being
// reported from the event loop, after the tab switch has returned.
void ShowBacklinks(TfrmMain& window) {
  QSignalSpy refreshed(window.Links(), &TLinkCommands::backlinksRefreshed);
  window.pgcSide()->setCurrentWidget(window.Links()->lsbBacklinks());
  QVERIFY(refreshed.wait(10000));
}

// Collects the item texts from top to bottom. A backlink is one item of two lines, the page title
// and then the linking line indented by four spaces, so one string checks both.
QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

// Clicks the first link of the shown content and waits for its page.
void FollowFirstLink(TfrmMain& window, const QString& expected) {
  // The closing `true` gives the script a plain value to return. The title is awaited first and
  // the rendered text second: a following call clicks whatever the view shows, and without the
  // second wait it could hit the link of the page just left. For "B" the text awaited is "page B",
  // so the pages used here must contain such words.
  Evaluate(window.brwMain(), QStringLiteral("document.querySelector('#content a').click(); true"));
  QTRY_COMPARE_WITH_TIMEOUT(CurrentTitle(window), expected, 10000);
  QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("page ") + expected));
}

}  // namespace

// Qt Test runs the private slots one by one, and a failed check ends the slot it stands in. The
// class has no fields, so no test depends on what an earlier one left behind.
class LinksTest : public QObject {
  Q_OBJECT

 private slots:
  // Covers the life of the list: filled on showing, clicked, refreshed by a save, and empty. Of
  // the three pages that mention Target, only Md and Puki count, since the brackets in Code stand
  // in a code span.
  void backlinksListLinkingLinesAndOpenThemInTheEditor() {
    TSandbox sandbox;
    TMessageLog log;
    // The last argument names the page that is current when the wiki is opened; the order of the
    // specs gives the page indexes used below.
    const QString wiki = sandbox.MakeWiki(QStringLiteral("backlinks.wiki"),
                                          {{"Target", TNotation::Markdown, "# Target"},
                                           {"Md", TNotation::Markdown, "intro\nsee [[Target]] here\n"},
                                           {"Puki", TNotation::Pukiwiki, "first\r\n\r\n[[shown>Target]]\r\n"},
                                           {"Code", TNotation::Markdown, "`[[Target]]` is code\n"}},
                                          "Target");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    ShowBacklinks(window);
    QListWidget* list = window.Links()->lsbBacklinks();
    // The row holds the linking line alone, without the "intro" or "first" lines around it, and an
    // alias link is found by its target, not by its shown text.
    QCOMPARE(Rows(list), (QStringList{QStringLiteral("Md\n    see [[Target]] here"),
                                      QStringLiteral("Puki\n    [[shown>Target]]")}));

    // A click opens the linking page with the link's line selected in the editor.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 1));
    // The click loads another page into the editor, so the selection is polled. Once it matches,
    // the title and cursor can be compared directly.
    QTRY_COMPARE_WITH_TIMEOUT(window.Editor()->edtMain()->selectedText(), QStringLiteral("[[shown>Target]]"),
                              10000);
    QCOMPARE(CurrentTitle(window), QStringLiteral("Puki"));
    int line = -1, index = -1;
    window.Editor()->edtMain()->getCursorPosition(&line, &index);
    // Lines count from zero: "first" is 0, the empty line is 1 and the link is 2.
    QCOMPARE(line, 2);

    // Back on the target, a save of a page that now links to itself shows up at once.
    window.SelectPageByIndex(0);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Target"));
    QTRY_COMPARE(list->count(), 2);
    // The spy is made only after the list has settled at two rows, so the refresh caused by the
    // page change cannot be taken for the one caused by the save.
    QSignalSpy refreshed(window.Links(), &TLinkCommands::backlinksRefreshed);
    // Setting the text changes the editor only; WriteContent stores it, and that is what brings
    // the refresh.
    window.Editor()->edtMain()->setText(QStringLiteral("# Target\nme: [[Target]]"));
    window.WriteContent();
    QVERIFY(refreshed.wait(10000));
    QCOMPARE(list->count(), 3);
    // A page's link to itself is listed here, and comes first because Target is the first page.
    // The delete question, by contrast, leaves such links out of its count.
    QCOMPARE(list->item(0)->text(), QStringLiteral("Target\n    me: [[Target]]"));

    // A page nothing links to says so.
    window.SelectPageByIndex(3);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Code"));
    // The notice is an ordinary item in the list, so a count of one row does not by itself mean
    // one backlink.
    QTRY_COMPARE(Rows(list), QStringList{QStringLiteral("このページへのリンクはありません。")});
    QVERIFY(log.Messages.empty());
  }

  // Four pages separate the cases: Home has an exact link beside one to a longer title, Puki has
  // an alias, and Locked is read-only. The page being renamed is the one opened first.
  void renameOffersToRewriteLinksAndTheLinkingPageShowsTheNewOne() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("rename.wiki"),
                         {{"Home", TNotation::Markdown, "go [[Plain text]] and [[Plain text more]]"},
                          {"Plain text", TNotation::Markdown, "page Plain text"},
                          {"Puki", TNotation::Pukiwiki, "[[shown>Plain text]]"},
                          {"Locked", TNotation::Markdown, "[[Plain text]]"}},
                         "Plain text");
    {
      // The flag is set straight in the file before the window opens it, and the block ends this
      // connection's life first.
      TConnection connection;
      connection.Open(wiki.toStdString(), TOpenMode::Existing);
      connection.Execute("UPDATE documents SET read_only = 1 WHERE title = 'Locked';");
    }
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    AnswerNameBox(QStringLiteral("Plain words"));
    window.Actions()->actChangePageName->trigger();
    // Exactly one message means that the new name was accepted without complaint and the rewriting
    // was asked about once. The log answers Yes unless ConfirmAnswer says otherwise.
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Kind, TMessageKind::Confirm);
    // Home and Puki make the 2 pages to rewrite; Locked also links here but is counted apart as
    // the 1 that stays.
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("2 ページにこのページへのリンクがあります。新しいページ名に書き換えますか？\r\n"
                            "読み取り専用の 1 ページは書き換えません。"));
    // The whole target must match: "Plain text more" begins with the old title and is still left
    // alone.
    QCOMPARE(StoredText(wiki, "Home"), std::string("go [[Plain words]] and [[Plain text more]]"));
    // Only the part after ">" is replaced, so the reader goes on seeing "shown".
    QCOMPARE(StoredText(wiki, "Puki"), std::string("[[shown>Plain words]]"));
    QCOMPARE(StoredText(wiki, "Locked"), std::string("[[Plain text]]"));

    window.SelectPageByIndex(0);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("go ")));
    // The page is rendered from the rewritten text, and the title is percent-encoded in the
    // address, its space becoming %20.
    QCOMPARE(Evaluate(window.brwMain(),
                      QStringLiteral("document.querySelector('#content a').getAttribute('href')"))
                 .toString(),
             QStringLiteral("wikipage://Plain%20words"));

    // Refusing renames the page alone: the links stay and now name a missing page.
    window.SelectPageByIndex(1);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Plain words"));
    // Set before the trigger, because the question is asked and answered inside it.
    log.ConfirmAnswer = QMessageBox::No;
    AnswerNameBox(QStringLiteral("Other"));
    window.Actions()->actChangePageName->trigger();
    QCOMPARE(CurrentTitle(window), QStringLiteral("Other"));
    // Home still names "Plain words", a title that no page has after this second rename.
    QCOMPARE(StoredText(wiki, "Home"), std::string("go [[Plain words]] and [[Plain text more]]"));
  }

  // The number in the question is of other pages, not of links. Target's own link is left out, A
  // counts once for its two links, B counts through its alias, and C has only code, which makes 2.
  void deleteSaysHowManyOtherPagesLinkToThePage() {
    TSandbox sandbox;
    TMessageLog log;
    log.ConfirmAnswer = QMessageBox::No;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("delete.wiki"),
                                          {{"Target", TNotation::Markdown, "[[Target]] itself"},
                                           {"A", TNotation::Markdown, "[[Target]] [[Target]]"},
                                           {"B", TNotation::Pukiwiki, "[[x>Target]]"},
                                           {"C", TNotation::Markdown, "`[[Target]]`"}},
                                          "Target");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.Actions()->actDeletePage->trigger();
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("2 ページがこのページにリンクしています。\r\nTarget を削除します。"));
    // After No the page must still be in the file, not just in the list.
    QCOMPARE(StoredText(wiki, "Target"), std::string("[[Target]] itself"));

    // Nothing links to A: the question is the plain one, and Yes deletes.
    window.SelectPageByIndex(1);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("A"));
    log.ConfirmAnswer = QMessageBox::Yes;
    window.Actions()->actDeletePage->trigger();
    // Without linking pages the first line of the question is dropped altogether, instead of
    // saying zero.
    QCOMPARE(log.Messages.back().Text, QStringLiteral("A を削除します。"));
    // StoredText gives this marker for a title it cannot find, which keeps a deleted page distinct
    // from one with empty text.
    QCOMPARE(StoredText(wiki, "A"), std::string("<no page>"));
  }

  // Follows a missing link from its mark in the view to the new page, first with Yes in Pukiwiki
  // and then with No in Markdown. The line starting with a space is preformatted text in Pukiwiki,
  // so its brackets are no link.
  void aLinkToAMissingPageHasItsOwnStyleAndCreatesThePage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("missing.wiki"),
        {{"Home", TNotation::Pukiwiki, "see [[New page]] and [[Home]]\r\n\r\n [[Not a link]]\r\n"},
         {"Md", TNotation::Markdown, "[[Later]] and `[[Code]]` and [[Home]]"}},
        "Home");
    TfrmMain window;
    ShowAndWait(window);
    // Made before the wiki is opened, so that the marking of the first page shown is recorded.
    QSignalSpy marked(window.Links(), &TLinkCommands::missingLinksMarked);
    window.OpenWiki(wiki);
    QVERIFY(marked.wait(15000));
    // The signal carries the number of links marked: New page is missing, while Home exists.
    // takeFirst also removes the record from the spy.
    QCOMPARE(marked.takeFirst().at(0).toInt(), 1);
    QCOMPARE(
        Evaluate(window.brwMain(), QStringLiteral("Array.from(document.querySelectorAll("
                                                  "'#content a.brisko-missing-page'), a => "
                                                  "a.textContent + '=' + a.getAttribute('href')).join(';')"))
            .toString(),
        QStringLiteral("[[New page]]=wikipage://New%20page"));
    // New page and Home are the two anchors; the preformatted brackets must not add a third.
    QCOMPARE(
        Evaluate(window.brwMain(), QStringLiteral("document.querySelectorAll('#content a').length")).toInt(),
        2);

    // The new page takes the notation of the page linking to it, whatever the drop-down held.
    window.cmbNotation()->setCurrentIndex(0);
    Evaluate(window.brwMain(),
             QStringLiteral("document.querySelector('a.brisko-missing-page').click(); true"));
    QTRY_COMPARE_WITH_TIMEOUT(CurrentTitle(window), QStringLiteral("New page"), 10000);
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("ページ「New page」はありません。作成しますか？"));
    QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Pukiwiki);
    QVERIFY(window.Editor()->isVisible());

    // Markdown: code stays code; answering No creates nothing.
    window.Editor()->close();
    // Drops records left from the pages shown before, otherwise the wait below could end at once
    // with the wrong page's number.
    marked.clear();
    // The index is looked up by title because the page created above may have shifted the ones
    // after it.
    window.SelectPageByIndex(window.Session().IndexOfTitle("Md"));
    QTRY_VERIFY_WITH_TIMEOUT(!marked.isEmpty(), 15000);
    QCOMPARE(marked.takeFirst().at(0).toInt(), 1);
    log.ConfirmAnswer = QMessageBox::No;
    Evaluate(window.brwMain(),
             QStringLiteral("document.querySelector('a.brisko-missing-page').click(); true"));
    // The click is handled by the web page first and reaches the window later, so the question has
    // to be polled for.
    QTRY_COMPARE(log.Messages.size(), std::size_t{2});
    QCOMPARE(window.Session().IndexOfTitle("Later"), -1);
    QCOMPARE(CurrentTitle(window), QStringLiteral("Md"));
  }

  // Only what the converter makes a link is marked: not an escaped "\[[...]]", nor one inside raw
  // HTML or code, even when the same title is a real link beside it.
  void missingMarksFollowTheConverter() {
    // One page per case; the title also serves to select it and to name it in a failure.
    struct TCase {
      const char* Title;
      TNotation Notation;
      const char* Text;
      const char* Marks;  // each mark as "text before it|the mark", joined by ";"
    };
    // The view script keeps the last five characters before each mark, which tells equal titles
    // apart. In "Escaped first" the text before the real link ends in " then ", giving "then
    // |[[Same]]"; had the escaped one been marked, nothing or other text would stand before the
    // bar.
    const TCase cases[] = {
        {"Escaped first", TNotation::Markdown, "\\[[Same]] then [[Same]]", "then |[[Same]]"},
        {"Escaped only", TNotation::Markdown, "a \\[[Gone]] b", ""},
        {"Code and escape", TNotation::Markdown, "`[[Real]]` \\[[Real]] and [[Real]]", " and |[[Real]]"},
        {"Html block", TNotation::Markdown, "<div>\n[[Inside]] [[Out]]\n</div>\n\nthe [[Out]]",
         "the |[[Out]]"},
        {"Alias", TNotation::Pukiwiki, "x [[shown>Target]] y [[Target]]\r\n",
         "x |[[shown>Target]]; y |[[Target]]"},
    };
    TSandbox sandbox;
    TMessageLog log;
    std::vector<TPageSpec> pages;
    for (const TCase& c : cases) pages.push_back({c.Title, c.Notation, c.Text});
    const QString wiki = sandbox.MakeWiki(QStringLiteral("marks.wiki"), pages, cases[0].Title);
    TfrmMain window;
    ShowAndWait(window);
    QSignalSpy marked(window.Links(), &TLinkCommands::missingLinksMarked);
    window.OpenWiki(wiki);
    for (const TCase& c : cases) {
      // OpenWiki has already shown the first case, so its signal is simply awaited. For the others
      // the spy is emptied before the page is selected, so that a signal from the previous page
      // cannot satisfy the wait.
      if (window.CurrentDocument()->Title() != c.Title) {
        marked.clear();
        window.SelectPageByTitle(c.Title);
      }
      // Tests the record instead of calling wait(), which would miss a signal that had already
      // come. The signal is expected even when nothing is marked, as in "Escaped only".
      QTRY_VERIFY_WITH_TIMEOUT(!marked.isEmpty(), 15000);
      const QString shown =
          Evaluate(window.brwMain(), QStringLiteral("Array.from(document.querySelectorAll('#content "
                                                    "a.brisko-missing-page'), a => (a.previousSibling ? "
                                                    "a.previousSibling.textContent.slice(-5) : '') + '|' + "
                                                    "a.textContent).join(';')"))
              .toString();
      // Percent-encoding makes unexpected characters visible in the failure text, while the listed
      // ones stay readable.
      QVERIFY2(shown == QString::fromUtf8(c.Marks),
               qPrintable(QStringLiteral("%1: %2").arg(c.Title, shown.toUtf8().toPercentEncoding(" |[];>"))));
    }
    QVERIFY(log.Messages.empty());
  }

  // Every key goes to the query box, never to the list, since the focus is meant to stay there
  // while the results move.
  void quickSwitcherWorksByKeysAlone() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("switch.wiki"),
                         {{"Alpha", TNotation::Markdown, "# Alpha\n\ntext\n\n## Setup guide\n\nmore\n"},
                          {"Beta", TNotation::Markdown, "page Beta"},
                          {"Gamma notes", TNotation::Markdown, "page Gamma"}},
                         "Beta");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QCOMPARE(window.Links()->actQuickSwitcher()->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    // Qt runs neither action when two active ones share a shortcut, so none of the main actions
    // may claim this one.
    for (QAction* action : window.Actions()->All())
      QVERIFY(action->shortcut() != QKeySequence(QStringLiteral("Ctrl+K")));
    // The same popup and query box are used for all the showings below, so text left from one
    // would be seen in the next.
    TfrmQuickSwitcher* popup = window.Links()->QuickSwitcher();

    window.Links()->actQuickSwitcher()->trigger();
    QTRY_VERIFY(popup->isVisible());
    QLineEdit* query = popup->edtQuery();
    QTest::keyClicks(query, QStringLiteral("gam"));
    QCOMPARE(popup->lsbResults()->item(0)->text(), QStringLiteral("Gamma notes"));
    QTest::keyClick(query, Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Gamma notes"));

    // A heading: Down and Up move in the list, Enter opens its page at it.
    window.Links()->actQuickSwitcher()->trigger();
    QTRY_VERIFY(popup->isVisible());
    // The "gam" typed before must be gone, or the next word would be added to it.
    QCOMPARE(query->text(), QString());
    QTest::keyClicks(query, QStringLiteral("setup"));
    QCOMPARE(popup->lsbResults()->item(0)->text(), QStringLiteral("Alpha › Setup guide"));
    QTest::keyClick(query, Qt::Key_Down);
    QTest::keyClick(query, Qt::Key_Up);
    // Down followed by Up must end on the first result again, which is the one Enter then opens.
    QCOMPARE(popup->lsbResults()->currentRow(), 0);
    // Key_Enter is the keypad's key and Key_Return the main one; both have to work.
    QTest::keyClick(query, Qt::Key_Enter);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Alpha"));
    // The contents list counts from zero, with "Alpha" at 0 and "Setup guide" at 1.
    QTRY_COMPARE_WITH_TIMEOUT(window.PageView()->lsbToc()->currentRow(), 1, 10000);

    // Escape closes and changes nothing.
    window.Links()->actQuickSwitcher()->trigger();
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClicks(query, QStringLiteral("beta"));
    QTest::keyClick(query, Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(CurrentTitle(window), QStringLiteral("Alpha"));

    // A page made since the last showing is offered.
    window.CreateNewPage("Delta page");
    window.Links()->actQuickSwitcher()->trigger();
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClicks(query, QStringLiteral("delta"));
    QCOMPARE(popup->lsbResults()->count(), 1);
    QCOMPARE(popup->lsbResults()->item(0)->text(), QStringLiteral("Delta page"));
    QTest::keyClick(query, Qt::Key_Escape);
    QVERIFY(log.Messages.empty());
  }

  // The three pages link in a ring, so each has one link to follow. The test walks from A to C,
  // goes back and forth, and then checks that a new window takes up the same place.
  void backAndForwardFollowTheLinksAndSurviveARestart() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("history.wiki"),
                                          {{"A", TNotation::Markdown, "page A [[B]]"},
                                           {"B", TNotation::Markdown, "page B [[C]]"},
                                           {"C", TNotation::Markdown, "page C [[A]]"}},
                                          "A");
    {
      // The block destroys the first window before the second is made, as in a real restart.
      TfrmMain window;
      ShowAndWait(window);
      window.OpenWiki(wiki);
      QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("page A")));
      TLinkCommands* links = window.Links();
      // The page opened first is an entry of the history but has nothing before it.
      QVERIFY(!links->actBack()->isEnabled());
      FollowFirstLink(window, QStringLiteral("B"));
      FollowFirstLink(window, QStringLiteral("C"));
      QVERIFY(links->actBack()->isEnabled());
      // Following a link puts the new page at the end, so there is nothing ahead of C.
      QVERIFY(!links->actForward()->isEnabled());

      links->actBack()->trigger();
      QTRY_COMPARE(CurrentTitle(window), QStringLiteral("B"));
      links->actBack()->trigger();
      QTRY_COMPARE(CurrentTitle(window), QStringLiteral("A"));
      QVERIFY(!links->actBack()->isEnabled());
      QVERIFY(links->actForward()->isEnabled());
      links->actForward()->trigger();
      QTRY_COMPARE(CurrentTitle(window), QStringLiteral("B"));

      // The mouse's buttons, on the page list and on the view.
      QTest::mouseClick(window.lsbTitle()->viewport(), Qt::BackButton, {}, QPoint(5, 5));
      QTRY_COMPARE(CurrentTitle(window), QStringLiteral("A"));
      QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("page A")));
      // The web view hands its input to an inner widget, its focus proxy, when it has one; a test
      // click has to be sent there.
      QWidget* view = window.brwMain()->focusProxy() ? window.brwMain()->focusProxy() : window.brwMain();
      QTest::mouseClick(view, Qt::ForwardButton, {}, QPoint(5, 5));
      QTRY_COMPARE(CurrentTitle(window), QStringLiteral("B"));
      // Going back and forward moves the position only: after all these steps the three entries
      // are unchanged, with B current and C still ahead.
      QCOMPARE(links->History().Entries(), (std::vector<std::string>{"A", "B", "C"}));
      window.close();
    }
    TfrmMain again;
    ShowAndWait(again);
    // The new window reopens the wiki without a call to OpenWiki and lands on B, not on the wiki's
    // first page A. Both directions work because the entries on either side were kept.
    QTRY_COMPARE_WITH_TIMEOUT(CurrentTitle(again), QStringLiteral("B"), 10000);
    QVERIFY(again.Links()->actBack()->isEnabled());
    QVERIFY(again.Links()->actForward()->isEnabled());
    again.Links()->actForward()->trigger();
    QTRY_COMPARE(CurrentTitle(again), QStringLiteral("C"));
    QVERIFY(log.Messages.empty());
  }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
BRISKO_GUI_TEST_MAIN(LinksTest)
#include "tst_links.moc"
