// Find and replace in the editor window: wrap-around, messages, confirmed passes, marks.
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/EditorFindDialog.h"
#include "editor/EditorForm.h"
#include "editor/EditorReplaceDialog.h"
#include "editor/EditorSearch.h"
#include "editor/ReplaceConfirmDialog.h"
#include "storage/Settings.h"

using namespace brisko;
using namespace brisko::test;

namespace {

using Sci = QsciScintillaBase;

QString Selected(TfrmEditor& editor) { return editor.edtMain()->selectedText(); }

// Scintilla positions are byte offsets into the whole text, with a CR LF break counting as two.
// The numbers in the tests below follow from that.
long Anchor(TfrmEditor& editor) { return editor.edtMain()->SendScintilla(Sci::SCI_GETANCHOR); }
long Caret(TfrmEditor& editor) { return editor.edtMain()->SendScintilla(Sci::SCI_GETCURRENTPOS); }

// SCI_GOTOPOS also drops the selection, so anchor and caret end up at the same place. Tests use it
// both to choose where a search starts and to clear a selection.
void SetCaret(TfrmEditor& editor, long position) {
  editor.edtMain()->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

// The find dialog as the user fills it.
void FindWith(TfrmEditor& editor, const QString& text, bool regex = false, bool up = false) {
  editor.FindDialog()->edtFind->setText(text);
  editor.FindDialog()->ckbRegularExpression->setChecked(regex);
  // Unchecking a radio button does not select its partner, so both are set to make the direction
  // certain.
  editor.FindDialog()->rdbUp->setChecked(up);
  editor.FindDialog()->rdbDown->setChecked(!up);
  editor.FindDialog()->btnNext->click();
}

// Runs the replace dialog's Execute with scripted answers; records the words asked about.
QStringList ReplaceWith(TfrmEditor& editor, const QString& find, const QString& replace,
                        std::vector<TReplaceAnswer> answers, bool regex = false) {
  QStringList asked;
  std::size_t next = 0;
  // Takes the place of the confirmation dialog, so a run finishes without user input. Once the
  // script is used up the answer is Cancel, which ends a run that asks more often than expected;
  // the extra question still shows in the returned list.
  editor.SetReplaceConfirm([&](const QString& word) {
    asked << word;
    return next < answers.size() ? answers[next++] : TReplaceAnswer::Cancel;
  });
  editor.ReplaceDialog()->edtFind->setText(find);
  editor.ReplaceDialog()->edtReplace->setText(replace);
  editor.ReplaceDialog()->ckbRegularExpression->setChecked(regex);
  // The run happens inside click(), so the list of words is complete when it returns.
  editor.ReplaceDialog()->btnExecute->click();
  return asked;
}

// Walks the text from one indicator boundary to the next and counts the stretches that are marked.
// For "target\r\nother line\r\ntarget" the stretches are 0 to 6 (marked), 6 to 20 (not) and 20 to
// 26 (marked), which gives 2. Matches that touch would form one stretch and count once.
long MarkCount(TfrmEditor& editor) {
  QsciScintilla* edit = editor.edtMain();
  long count = 0;
  const long length = edit->SendScintilla(Sci::SCI_GETLENGTH);
  for (long pos = 0; pos < length;) {
    const long end = edit->SendScintilla(Sci::SCI_INDICATOREND,
                                         static_cast<unsigned long>(TEditorSearch::kSearchIndicator), pos);
    if (edit->SendScintilla(Sci::SCI_INDICATORVALUEAT,
                            static_cast<unsigned long>(TEditorSearch::kSearchIndicator), pos))
      ++count;
    // Without a boundary beyond pos the loop would make no progress, for instance when the text
    // has no marks.
    if (end <= pos) break;
    pos = end;
  }
  return count;
}

}  // namespace

// Each test owns a fresh editor and message log, and the class has no fields. A slot whose name
// ends in _data supplies the rows for the slot of the same name without that ending, which then
// runs once per row.
class EditorSearchTest : public QObject {
  Q_OBJECT

 private slots:
  void findWrapsAroundOnceWithoutAMessage_data() {
    QTest::addColumn<bool>("up");
    QTest::addColumn<long>("caret");
    // "target\r\n" takes 8 positions, so 15 lies inside "line", past the only match. The columns
    // are long, so the literals need their L to match the type.
    QTest::newRow("forwards, only match above") << false << 15L;
    QTest::newRow("backwards, only match below") << true << 0L;
  }
  void findWrapsAroundOnceWithoutAMessage() {
    QFETCH(bool, up);
    QFETCH(long, caret);
    TStandaloneEditor f;
    f.Editor.SetContent(up ? QStringLiteral("other line\r\ntarget") : QStringLiteral("target\r\nother line"));
    SetCaret(f.Editor, caret);
    FindWith(f.Editor, QStringLiteral("target"), false, up);
    QCOMPARE(Selected(f.Editor), QStringLiteral("target"));
    QCOMPARE(f.Log.Messages.size(), std::size_t{0});
    // Every match is marked, and the marks follow the text.
    QCOMPARE(MarkCount(f.Editor), 1L);
    // No new search is started here: the second mark comes from the text change alone.
    f.Editor.edtMain()->append(QStringLiteral("\r\ntarget"));
    QCOMPARE(MarkCount(f.Editor), 2L);
    f.Editor.Actions()->actRemoveFindMark->trigger();
    QCOMPARE(MarkCount(f.Editor), 0L);
  }

  void nothingFoundTellsOnceAndKeepsTheCaret() {
    TStandaloneEditor f;
    f.Editor.SetContent(QStringLiteral("alpha beta\r\ngamma"));
    // Selects "pha", so that the anchor (2) and the caret (5) differ and a failed search that
    // collapses or moves the selection is noticed.
    f.Editor.edtMain()->setSelection(0, 2, 0, 5);
    FindWith(f.Editor, QStringLiteral("delta"));
    QCOMPARE(f.Log.Messages.size(), std::size_t{1});
    QCOMPARE(f.Log.Messages[0].Kind, TMessageKind::Info);
    QCOMPARE(f.Log.Messages[0].Text, QStringLiteral("見つかりませんでした。"));
    QCOMPARE(Anchor(f.Editor), 2L);
    QCOMPARE(Caret(f.Editor), 5L);
    // An empty find text does nothing at all.
    FindWith(f.Editor, QString());
    QCOMPARE(f.Log.Messages.size(), std::size_t{1});
  }

  void findOptions_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<QString>("expected");
    // In "concatenate Cat" the first "cat" is part of a longer word, so the whole-word search goes
    // on to "Cat"; case does not matter in this row.
    QTest::newRow("whole word skips parts") << "cat" << true << false << false << "Cat";
    QTest::newRow("match case") << "Cat" << false << true << false << "Cat";
    // Whole word is checked but has no effect on a pattern: the match is the "cat" inside
    // "concatenate", at position 3. The checkbox is disabled as long as the regex option is on.
    QTest::newRow("regex ignores whole word") << "c.t" << true << false << true << "cat";
  }
  void findOptions() {
    QFETCH(QString, pattern);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(bool, regex);
    QFETCH(QString, expected);
    TStandaloneEditor f;
    f.Editor.SetContent(QStringLiteral("concatenate Cat"));
    TfrmEditorFindDialog* dialog = f.Editor.FindDialog();
    dialog->ckbMatchWholeWord->setChecked(wholeWord);
    dialog->ckbMatchCase->setChecked(matchCase);
    FindWith(f.Editor, pattern, regex);
    QCOMPARE(dialog->ckbMatchWholeWord->isEnabled(), !regex);
    QCOMPARE(Selected(f.Editor), expected);
  }

  void invalidPatternShowsTheEngineErrorAndChangesNothing() {
    TStandaloneEditor f;
    f.Editor.SetContent(QStringLiteral("(a) (b)"));
    FindWith(f.Editor, QStringLiteral("(a"), true);
    const QStringList asked =
        ReplaceWith(f.Editor, QStringLiteral("(a"), QStringLiteral("x"), {TReplaceAnswer::YesToAll}, true);
    QVERIFY(asked.isEmpty());
    QCOMPARE(f.Editor.Content(), QStringLiteral("(a) (b)"));
    // One message from the find and one from the replace. The pattern is refused before a question
    // is asked.
    QCOMPARE(f.Log.Messages.size(), std::size_t{2});
    for (const auto& message : f.Log.Messages) {
      QCOMPARE(message.Kind, TMessageKind::Error);
      QCOMPARE(message.Text, QStringLiteral("検索パターンが正しくありません: 閉じかっこがありません"));
    }
    // A refused replace must not leave an empty undo step either.
    QVERIFY(!f.Editor.edtMain()->isUndoAvailable());
  }

  void yesToAllReplacesEveryMatchWithoutAMessage() {
    TStandaloneEditor f;
    f.Editor.SetContent(QStringLiteral("a x a\r\nx a"));
    // Position 4 is the second "a" of the first line. The replacement also reaches the "a" at
    // position 0, so the run covers the text before the caret too.
    SetCaret(f.Editor, 4);
    const QStringList asked =
        ReplaceWith(f.Editor, QStringLiteral("a"), QStringLiteral("bb"), {TReplaceAnswer::YesToAll});
    QCOMPARE(asked, QStringList{QStringLiteral("a")});
    QCOMPARE(f.Editor.Content(), QStringLiteral("bb x bb\r\nx bb"));
    QCOMPARE(f.Log.Messages.size(), std::size_t{0});
    QVERIFY(!f.Editor.ReplaceDialog()->isVisible());
    // The whole replace is one step to undo.
    f.Editor.Actions()->actUndo->trigger();
    QCOMPARE(f.Editor.Content(), QStringLiteral("a x a\r\nx a"));
  }

  void passesEndAsSpecified_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("messages");
    // The answers travel through the test table as plain ints and are cast back to the enum in the
    // test.
    const int yes = static_cast<int>(TReplaceAnswer::Yes), no = static_cast<int>(TReplaceAnswer::No),
              cancel = static_cast<int>(TReplaceAnswer::Cancel);
    // A declined match is never offered again, so declining every match ends the run.
    QTest::newRow("a declined match is not asked again") << "x a"
                                                         << "a"
                                                         << "b" << QList<int>{no, no} << 1 << "x a" << 0;
    // The script holds more answers than are needed: the count of 2 proves that the run ended by
    // itself and not through the final Cancel.
    QTest::newRow("no to two matches ends the run")
        << "a a"
        << "a"
        << "b" << QList<int>{no, no, no, no, cancel} << 2 << "a a" << 0;
    // The first and third "a" are replaced and the second is declined. After the wrap it is not
    // offered again, so the Cancel stays unused.
    QTest::newRow("declined, then replaced after the wrap")
        << "a a a"
        << "a"
        << "b" << QList<int>{yes, no, yes, cancel} << 3 << "b a b" << 0;
    // The replacement contains the search text. Offering replaced text again would go on without
    // end; here the two original matches give two questions.
    QTest::newRow("own pattern in the replacement ends")
        << "a\r\na"
        << "a"
        << "aa" << QList<int>{yes, yes} << 2 << "aa\r\naa" << 0;
    // The only row with a message: nothing was found. Declining every match, as in the rows above,
    // stays silent.
    QTest::newRow("nothing matches") << "xyz"
                                     << "a"
                                     << "b" << QList<int>{} << 0 << "xyz" << 1;
    // $2 and $1 swap the groups, and the two characters \n in the replacement become a CR LF break
    // in the text: "k=v" turns into "v", break, "k".
    QTest::newRow("regex groups and line breaks") << "k=v"
                                                  << "(\\w)=(\\w)"
                                                  << "$2\\n$1" << QList<int>{yes} << 1 << "v\r\nk" << 0;
  }
  void passesEndAsSpecified() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QList<int>, answers);
    QFETCH(int, asked);
    QFETCH(QString, expected);
    QFETCH(int, messages);
    TStandaloneEditor f;
    f.Editor.SetContent(text);
    std::vector<TReplaceAnswer> scripted;
    for (const int answer : answers) scripted.push_back(static_cast<TReplaceAnswer>(answer));
    // The table has no regex column. A backslash in the search text decides, which only the last
    // row has, so a new plain-text row must not contain one.
    const bool regex = find.contains(QLatin1Char('\\'));
    QCOMPARE(ReplaceWith(f.Editor, find, replace, scripted, regex).size(), asked);
    QCOMPARE(f.Editor.Content(), expected);
    QCOMPARE(static_cast<int>(f.Log.Messages.size()), messages);
  }

  void replaceStopsOnReadOnlyPages() {
    TStandaloneEditor f;
    f.Editor.SetContent(QStringLiteral("a a"));
    f.Editor.SetReadOnly(true);
    QVERIFY(!f.Editor.Actions()->actReplace->isEnabled());
    // The helper presses Execute in the dialog directly and so gets past the disabled action: the
    // run itself has to refuse a read-only page, before asking anything.
    QVERIFY(ReplaceWith(f.Editor, QStringLiteral("a"), QStringLiteral("b"), {TReplaceAnswer::YesToAll})
                .isEmpty());
    QCOMPARE(f.Editor.Content(), QStringLiteral("a a"));
  }

  void theConfirmationAnswersPlainKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("expected");
    // N keeps the first "a", Y replaces the second, and A replaces the third and fourth without
    // going back to the first.
    QTest::newRow("N, Y, then A for the rest; the declined one stays")
        << QList<int>{Qt::Key_N, Qt::Key_Y, Qt::Key_A} << 3 << "a b b b";
    QTest::newRow("N to every match asks each once")
        << QList<int>{Qt::Key_N, Qt::Key_N, Qt::Key_N, Qt::Key_N} << 4 << "a a a a";
    QTest::newRow("Escape cancels") << QList<int>{Qt::Key_Y, Qt::Key_Escape} << 2 << "b a a a";
    QTest::newRow("A at once replaces all") << QList<int>{Qt::Key_A} << 1 << "b b b b";
  }
  void theConfirmationAnswersPlainKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, asked);
    QFETCH(QString, expected);
    TStandaloneEditor f;
    f.Editor.show();
    f.Editor.SetContent(QStringLiteral("a a a a"));
    SetCaret(f.Editor, 0);
    TfrmReplaceConfirmDialog* dialog = f.Editor.ReplaceConfirmDialog();
    // Each time the confirmation is up, the next key goes to it as typed; a question beyond the
    // script is cancelled and counted, so the run cannot hang.
    int shown = 0;
    int covered = 0;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, dialog, [&] {
      // The timer also ticks between two questions, when there is no dialog to answer.
      if (!dialog->isVisible()) return;
      // Counted at the moment of each question, because the selected match and the place of the
      // dialog change during the run.
      if (dialog->frameGeometry().intersects(f.Editor.SelectionScreenRect())) ++covered;
      // Goes to the child with the focus, as real typing would, to show that the plain keys work
      // from there.
      QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
      const int key = shown < keys.size() ? keys[shown] : Qt::Key_Escape;
      ++shown;
      QTest::keyClick(target, static_cast<Qt::Key>(key));
    });
    answer.start();
    f.Editor.ReplaceDialog()->edtFind->setText(QStringLiteral("a"));
    f.Editor.ReplaceDialog()->edtReplace->setText(QStringLiteral("b"));
    f.Editor.ReplaceDialog()->ckbRegularExpression->setChecked(false);
    // The confirmation opens where the replace dialog was: over the text, so it must step aside.
    f.Editor.ReplaceDialog()->move(f.Editor.edtMain()->viewport()->mapToGlobal(QPoint(0, 0)));
    // Returns only after the whole run. Meanwhile the timer keeps firing in the event loop of the
    // confirmation and supplies the keys.
    f.Editor.ReplaceDialog()->btnExecute->click();
    answer.stop();
    QCOMPARE(shown, asked);
    QCOMPARE(covered, 0);
    QCOMPARE(f.Editor.Content(), expected);
    QVERIFY(f.Log.Messages.empty());
    // The run is one undo step and leaves no empty one behind.
    if (expected != QStringLiteral("a a a a")) {
      f.Editor.Actions()->actUndo->trigger();
      QCOMPARE(f.Editor.Content(), QStringLiteral("a a a a"));
    }
    QVERIFY(!f.Editor.edtMain()->isUndoAvailable());
  }

  void theFindDialogStepsAsideFromTheMatch() {
    TStandaloneEditor f;
    f.Editor.resize(700, 500);
    f.Editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Editor));
    f.Editor.SetContent(QStringLiteral("one\r\ntwo\r\nthe target here\r\nfour\r\nfive"));
    f.Editor.edtMain()->setSelection(2, 4, 2, 10);
    // The place of the match on screen is measured while it is selected. The caret then goes back
    // to the start, so the find has to select it anew.
    const QRect match = f.Editor.SelectionScreenRect();
    QVERIFY(!match.isEmpty());
    SetCaret(f.Editor, 0);
    QVERIFY(f.Editor.SelectionScreenRect().isEmpty());
    TfrmEditorFindDialog* dialog = f.Editor.FindDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Puts the corner of the dialog 20 pixels left of the match and 10 above it, so that the frame
    // covers its start. The window system may apply moves late, hence the polling check that
    // follows and the one at the end.
    dialog->move(match.topLeft() - QPoint(20, 10));
    QTRY_VERIFY(dialog->frameGeometry().intersects(match));
    FindWith(f.Editor, QStringLiteral("target"));
    QCOMPARE(Selected(f.Editor), QStringLiteral("target"));
    // The match is where it was measured, so the text did not scroll and the last check compares
    // against the right place.
    QCOMPARE(f.Editor.SelectionScreenRect(), match);
    QTRY_VERIFY(!dialog->frameGeometry().intersects(match));
  }

  void escapeInTheConfirmationIsCancel() {
    TStandaloneEditor f;
    TfrmReplaceConfirmDialog* dialog = f.Editor.ReplaceConfirmDialog();
    dialog->SetWord(QStringLiteral("word"));
    // Ask() blocks until there is an answer, so the key is queued first. The second round uses the
    // same dialog and shows that the earlier Cancel does not stick.
    QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(dialog->Ask(), TReplaceAnswer::Cancel);
    QTimer::singleShot(0, dialog, [dialog] { dialog->btnYesToAll->click(); });
    QCOMPARE(dialog->Ask(), TReplaceAnswer::YesToAll);
  }

  void pageSearchSelectsTheNextMatchQuietly() {
    TStandaloneEditor f;
    f.Editor.SetContent(QStringLiteral("Word one\r\nword two"));
    SetCaret(f.Editor, 2);
    // The caret is inside the first "Word", so the next match starts at 10, after the 8 characters
    // of the first line and its break. The capitals match both spellings, hence two marks.
    f.Editor.FindOnce(QStringLiteral("WORD"), false, false);
    QCOMPARE(Anchor(f.Editor), 10L);
    QCOMPARE(Selected(f.Editor), QStringLiteral("word"));
    QCOMPARE(MarkCount(f.Editor), 2L);
    f.Editor.FindOnce(QStringLiteral("absent"), false, false);
    // A search through FindOnce that finds nothing stays silent, unlike one from the find dialog.
    QCOMPARE(f.Log.Messages.size(), std::size_t{0});
  }

  void dialogsStayAboveAndCloseWithTheEditor() {
    TStandaloneEditor f;
    f.Editor.show();
    f.Editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Editor));
    // Closing a dialog gives the focus back to the editor's text.
    f.Editor.Actions()->actFind->trigger();
    QVERIFY(QTest::qWaitForWindowActive(f.Editor.FindDialog()));
    f.Editor.FindDialog()->btnClose->click();
    // The application has a focus widget only while one of its windows is active, so the wait must
    // come before the check.
    QVERIFY(QTest::qWaitForWindowActive(&f.Editor));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Editor.edtMain()));
    f.Editor.Actions()->actFind->trigger();
    f.Editor.Actions()->actReplace->trigger();
    QVERIFY(f.Editor.FindDialog()->isVisible());
    QVERIFY(f.Editor.ReplaceDialog()->isVisible());
    QVERIFY(!f.Editor.FindDialog()->isModal());
    QVERIFY(f.Editor.FindDialog()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Triggering the action again reuses the open dialog: the editor still has a single one.
    f.Editor.Actions()->actFind->trigger();
    QCOMPARE(f.Editor.findChildren<TfrmEditorFindDialog*>().size(), 1);
    f.Editor.close();
    QVERIFY(!f.Editor.FindDialog()->isVisible());
    QVERIFY(!f.Editor.ReplaceDialog()->isVisible());
  }
};

BRISKO_GUI_TEST_MAIN(EditorSearchTest)
#include "tst_editorsearch.moc"
