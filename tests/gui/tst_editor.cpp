// The editor window: text in and out, highlighting, actions, clipboard, headings, closing.
#include <Qsci/qsciscintilla.h>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include "EditorTestSupport.h"
#include "app/MainActions.h"
#include "app/PageView.h"
#include "editing/MarkdownTokenizer.h"
#include "editor/EditorActions.h"
#include "editor/EditorForm.h"
#include "editor/EditorReplaceDialog.h"
#include "storage/WikiSettings.h"

using namespace brisko;
using namespace brisko::test;

namespace {

using Sci = QsciScintillaBase;

// Scintilla styles text only as needed, so the whole document, from 0 to the end (-1), is styled
// first. The position counts bytes of the UTF-8 text, not characters.
int StyleAt(QsciScintilla* editor, int position) {
  editor->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
  return static_cast<int>(editor->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

// The lexer uses the token kinds as its style numbers, so a plain cast is enough to compare them.
int Style(TMarkdownTokenKind kind) { return static_cast<int>(kind); }

// Key presses and shortcuts depend on which window is active, so the helper waits until the window
// really is.
void Activate(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Writes the flag straight into the database, past the program's own windows. It has to run before
// the main window opens the wiki, so that the page is loaded with the flag already set.
void SetReadOnlyInFile(const QString& wiki, const char* title) {
  TConnection connection;
  connection.Open(wiki.toStdString(), TOpenMode::Existing);
  TStatement update(connection, "UPDATE documents SET read_only = 1 WHERE title = :Title;");
  update.Bind("Title", std::string(title));
  update.Execute();
}

// Searches depth first and compares the full label, mnemonic included, so callers must pass text
// such as "(&B)" as well. An entry's own text is tested before its submenu; nullptr means that no
// entry matched.
QAction* FindMenuAction(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu())
      if (QAction* found = FindMenuAction(action->menu(), text)) return found;
  }
  return nullptr;
}

// Builds one top heading and three parts of 61 lines each: a heading and 60 lines of text. The
// parts are long so that a heading far down can be scrolled to the top of the editor.
std::string Headings() {
  std::string text = "# Top\r\n";
  for (int part = 1; part <= 3; ++part) {
    text += "## Part " + std::to_string(part) + "\r\n";
    for (int line = 0; line < 60; ++line) text += "line " + std::to_string(line) + "\r\n";
  }
  return text;
}

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  void highlightingCountsBytesOfJapaneseLines() {
    TStandaloneEditor fixture;
    QsciScintilla* edit = fixture.Editor.edtMain();
    fixture.Editor.SetNotation(TNotation::Markdown);
    fixture.Editor.SetContent(QStringLiteral("日本語 *強調* です &copy;\r\n"));
    // Each Japanese character takes three bytes in UTF-8, so the star is at 3 * 3 + 1 = 10, the
    // emphasis ends before 18 and the entity starts at 26. Counting characters would put the star
    // at 4 and shift every style.
    const int star = static_cast<int>(QByteArrayLiteral("日本語 ").size());
    const int after = static_cast<int>(QByteArrayLiteral("日本語 *強調*").size());
    // Each boundary is checked on both sides, so a style that is off by a single byte is noticed.
    QCOMPARE(StyleAt(edit, star - 1), Style(TMarkdownTokenKind::Unknown));
    QCOMPARE(StyleAt(edit, star), Style(TMarkdownTokenKind::Emphasis));
    QCOMPARE(StyleAt(edit, after - 1), Style(TMarkdownTokenKind::Emphasis));
    QCOMPARE(StyleAt(edit, after), Style(TMarkdownTokenKind::Unknown));
    const int entity = static_cast<int>(QByteArrayLiteral("日本語 *強調* です ").size());
    QCOMPARE(StyleAt(edit, entity), Style(TMarkdownTokenKind::EntityReference));
    QCOMPARE(StyleAt(edit, entity - 1), Style(TMarkdownTokenKind::Unknown));
  }

  void editingOneLineRestylesTheLinesItOpens() {
    TStandaloneEditor fixture;
    QsciScintilla* edit = fixture.Editor.edtMain();
    fixture.Editor.SetNotation(TNotation::Markdown);
    fixture.Editor.SetContent(QStringLiteral("text\r\n*em*\r\n<!-- x\r\n*y*"));
    const int emphasis = static_cast<int>(edit->positionFromLineIndex(1, 0));
    const int last = static_cast<int>(edit->positionFromLineIndex(3, 0));
    QCOMPARE(StyleAt(edit, emphasis), Style(TMarkdownTokenKind::Emphasis));
    QCOMPARE(StyleAt(edit, last), Style(TMarkdownTokenKind::HtmlComment));

    // Opening a fence on the first line turns the lines after it into code.
    edit->insertAt(QStringLiteral("```"), 0, 0);
    // The three backticks push the later text along by three bytes, hence the + 3: the emphasis is
    // now at 9 and the last line at 23.
    QCOMPARE(StyleAt(edit, emphasis + 3), Style(TMarkdownTokenKind::Code));
    QCOMPARE(StyleAt(edit, last + 3), Style(TMarkdownTokenKind::Code));
    // Undo must restyle the later lines too, not just take the backticks out.
    edit->undo();
    QCOMPARE(StyleAt(edit, emphasis), Style(TMarkdownTokenKind::Emphasis));
    // Closing the comment frees the last line.
    edit->insertAt(QStringLiteral(" -->"), 2, 6);
    // The position is asked for again, because the four inserted characters moved the last line
    // from 20 to 24.
    QCOMPARE(StyleAt(edit, static_cast<int>(edit->positionFromLineIndex(3, 0))),
             Style(TMarkdownTokenKind::Emphasis));
  }

  void contentIsWrittenEvenWhileReadOnlyAndLeavesNothingToUndo() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("content.wiki"), {{"Page", TNotation::Markdown, "stored"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    QTRY_COMPARE(editor->Content(), QStringLiteral("stored"));
    // Loading a page is not an edit, so it must not leave an update of the view pending.
    QVERIFY(!window.PageView()->timHtmlUpdate()->isActive());
    QSignalSpy changed(editor, &TfrmEditor::contentChanged);
    // Runs the writable state first and then the read-only one, with different texts, so the
    // second pass cannot succeed on what the first one left.
    for (const bool readOnly : {false, true}) {
      editor->SetReadOnly(readOnly);
      const QString text = readOnly ? QStringLiteral("read-only text") : QStringLiteral("other text");
      editor->SetContent(text);
      QCOMPARE(editor->Content(), text);
      // Writing the content must not lift the read-only state as a side effect.
      QCOMPARE(editor->ReadOnly(), readOnly);
      QVERIFY(!editor->edtMain()->isUndoAvailable());
      QVERIFY(!editor->Modified());
      QVERIFY(!editor->Actions()->actUndo->isEnabled());
    }
    // Neither write counts as a change by the user; otherwise the view's update timer checked next
    // would have been started.
    QCOMPARE(changed.count(), 0);
    QVERIFY(!window.PageView()->timHtmlUpdate()->isActive());
  }

  void readOnlyDisablesEditingActions_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("writable") << false;
    QTest::newRow("read-only") << true;
  }
  void readOnlyDisablesEditingActions() {
    QFETCH(bool, readOnly);
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetContent(QStringLiteral("some text"));
    // The clipboard and the selection are filled first, so that the read-only state is the only
    // thing that can disable these actions.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    editor.edtMain()->selectAll();
    editor.SetReadOnly(readOnly);
    TEditorActions& a = *editor.Actions();
    for (QAction* action : {a.actCut, a.actDelete, a.actPaste, a.actReplace})
      QCOMPARE(action->isEnabled(), !readOnly);
    for (QAction* action : {a.actCopy, a.actFind, a.actFindNext, a.actFindPrevious})
      QVERIFY(action->isEnabled());
    // Copying has to work in both rows, as it leaves the text alone.
    a.actCopy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("some text"));
  }

  void shippedMacrosFollowNotationAndReadOnly() {
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetNotation(TNotation::Markdown);
    editor.SetContent(QStringLiteral("word"));
    Activate(editor);
    QAction* bold = FindMenuAction(editor.Actions()->mniToolMacro, QStringLiteral("太字(&B)"));
    QVERIFY(bold);
    // Both menus share one action object, so the checks below on its enabled state hold for both.
    QCOMPARE(FindMenuAction(editor.Actions()->mniMacro, QStringLiteral("太字(&B)")), bold);
    QVERIFY(bold->isEnabled());
    editor.SetNotation(TNotation::Text);
    QVERIFY(!bold->isEnabled());
    // Goes back to Markdown before the read-only check, so that the notation is no longer a reason
    // for the macro to be disabled.
    editor.SetNotation(TNotation::Markdown);
    editor.SetReadOnly(true);
    QVERIFY(!bold->isEnabled());
    editor.SetReadOnly(false);
    QVERIFY(bold->isEnabled());
    // The macro wraps the selection, so the whole word ends up between the two pairs of stars.
    editor.edtMain()->selectAll();
    bold->trigger();
    QCOMPARE(editor.Content(), QStringLiteral("**word**"));
    QVERIFY(fixture.Log.Messages.empty());
  }

  // Macro shortcuts reach the menus although the text component has keys of its own.
  void macroShortcutsWorkInTheText_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    // All three rows start from "- [ ] task" with everything selected: the first wraps the line,
    // the second ticks its box and the third puts a quote mark before it.
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << int(Qt::ControlModifier) << QStringLiteral("**- [ ] task**");
    QTest::newRow("Ctrl+/") << int(Qt::Key_Slash) << int(Qt::ControlModifier) << QStringLiteral("- [x] task");
    // The key is given as the question mark, the character that Shift and the slash produce on a
    // US keyboard.
    QTest::newRow("Ctrl+Shift+/") << int(Qt::Key_Question) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << QStringLiteral("> - [ ] task");
  }
  void macroShortcutsWorkInTheText() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetNotation(TNotation::Markdown);
    editor.SetContent(QStringLiteral("- [ ] task"));
    Activate(editor);
    editor.edtMain()->setFocus();
    editor.edtMain()->selectAll();
    QTest::keyClick(editor.edtMain(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor.Content(), after);
  }

  void pasteFollowsTheClipboard() {
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetContent(QStringLiteral("text"));
    QApplication::clipboard()->clear();
    // Polls because the action follows a change of the clipboard, which may be reported only after
    // the call returns.
    QTRY_VERIFY(!editor.Actions()->actPaste->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("new"));
    QTRY_VERIFY(editor.Actions()->actPaste->isEnabled());
  }

  void ctrlYRedoesAndNeverDeletesTheLine() {
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetContent(QStringLiteral("first\r\nsecond"));
    Activate(editor);
    QsciScintilla* edit = editor.edtMain();
    // Column 6 is the end of "second", so the typed X is appended to it.
    edit->setCursorPosition(1, 6);
    QTest::keyClicks(edit, QStringLiteral("X"));
    QCOMPARE(editor.Content(), QStringLiteral("first\r\nsecondX"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.Content(), QStringLiteral("first\r\nsecond"));
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.Content(), QStringLiteral("first\r\nsecondX"));
    // Nothing is left to redo at this point, so the second press must leave the text exactly as it
    // is.
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editor.Content(), QStringLiteral("first\r\nsecondX"));
  }

  void copyWithoutSelectionPastesAtLineStart_data() {
    QTest::addColumn<bool>("clipboardChanged");
    QTest::addColumn<QString>("expected");
    // The caret is in the middle of "second", yet the copied line goes in whole before that line.
    // Once the clipboard holds something else, the paste goes to the caret: "sec", X, "ond".
    QTest::newRow("same clipboard") << false << "first\r\nfirstsecond";
    QTest::newRow("clipboard changed") << true << "first\r\nsecXond";
  }
  void copyWithoutSelectionPastesAtLineStart() {
    QFETCH(bool, clipboardChanged);
    QFETCH(QString, expected);
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetContent(QStringLiteral("first\r\nsecond"));
    editor.edtMain()->setCursorPosition(0, 2);
    editor.Actions()->actCopy->trigger();
    // The clipboard holds the line without its line break, so the text alone does not show that a
    // whole line was copied.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first"));
    if (clipboardChanged) QApplication::clipboard()->setText(QStringLiteral("X"));
    editor.edtMain()->setCursorPosition(1, 3);
    QTRY_VERIFY(editor.Actions()->actPaste->isEnabled());
    editor.Actions()->actPaste->trigger();
    QCOMPARE(editor.Content(), expected);
  }

  void bracketsAndQuotesComplete() {
    TStandaloneEditor fixture;
    TfrmEditor& editor = fixture.Editor;
    editor.SetContent(QString());
    Activate(editor);
    // Typing the closing bracket or quote steps over the one already inserted, so the result
    // equals what was typed. The apostrophe inside a word gets no partner.
    QTest::keyClicks(editor.edtMain(), QStringLiteral("f(a) \"q\" don't"));
    QCOMPARE(editor.Content(), QStringLiteral("f(a) \"q\" don't"));
    // Ends on an opening bracket, so the completed one stays visible in the text.
    QTest::keyClicks(editor.edtMain(), QStringLiteral(" ["));
    QCOMPARE(editor.Content(), QStringLiteral("f(a) \"q\" don't []"));
  }

  void closingTheEditorSavesThePageOnce() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("close.wiki"), {{"Page", TNotation::Markdown, "old"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    QTRY_COMPARE(editor->Content(), QStringLiteral("old"));
    // The editor already holds the page's text while its window is still hidden.
    QVERIFY(!editor->isVisible());
    window.Actions()->actEditPage->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // The caret is in the text, ready for typing.
    QCOMPARE(editor->focusWidget(), static_cast<QWidget*>(editor->edtMain()));
    editor->edtMain()->SendScintilla(Sci::SCI_DOCUMENTEND);
    QTest::keyClicks(editor->edtMain(), QStringLiteral(" new"));
    QVERIFY(editor->Modified());
    // A size chosen here can be told apart from a default when the settings are read below.
    editor->resize(640, 480);
    QVERIFY(editor->close());
    // The window's geometry goes to the settings store.
    QCOMPARE(window.Settings().FormEditorWidth(), 640);
    QCOMPARE(window.Settings().FormEditorHeight(), 480);
    QVERIFY(!editor->isVisible());
    // Reads the page from the wiki file, so the save must have been finished by the time close()
    // returned.
    QCOMPARE(StoredText(wiki, "Page"), std::string("old new"));
    // The save cleared the flag, so the next write has nothing to do.
    QVERIFY(!editor->Modified());
    QCOMPARE(log.Messages.size(), std::size_t{0});
  }

  void readOnlyPageGetsItsCaption() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("ro.wiki"), {{"Locked", TNotation::Pukiwiki, "*Head"}});
    // Must come before OpenWiki; the window is expected to find the page locked when it loads it.
    SetReadOnlyInFile(wiki, "Locked");
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    QTRY_COMPARE(editor->Content(), QStringLiteral("*Head"));
    QVERIFY(editor->ReadOnly());
    QVERIFY(editor->windowTitle().endsWith(QStringLiteral("(読み取り専用)")));
    QVERIFY(!editor->Actions()->actReplace->isEnabled());
    QCOMPARE(editor->Notation(), TNotation::Pukiwiki);
    // The editor is a window of its own, not a child of the main window.
    QVERIFY(editor->parentWidget() == nullptr);
  }

  void headingListMovesTheCaretToTheHeading_data() {
    QTest::addColumn<bool>("scrollMainView");
    QTest::newRow("view follows") << true;
    QTest::newRow("editor only") << false;
  }
  void headingListMovesTheCaretToTheHeading() {
    QFETCH(bool, scrollMainView);
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("toc.wiki"), {{"Long", TNotation::Markdown, Headings()}});
    TfrmMain window;
    ShowAndWait(window);
    // Set before the wiki is opened, so it already holds when the heading is clicked.
    window.Settings().SetScrollMainView(scrollMainView);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    // Four rows: the top heading and the three parts.
    QTRY_COMPARE(editor->lsbToc()->count(), 4);
    window.Actions()->actEditPage->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QSignalSpy clicked(editor, &TfrmEditor::tocClicked);
    QListWidget* toc = editor->lsbToc();
    // Row 3 is "## Part 3", as rows count from 0 and the top heading is row 0. The rectangle is in
    // viewport coordinates, so the click goes to the viewport and not to the list itself.
    QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(toc->item(3)).center());
    const int headingLine = 1 + 2 * 61;  // "## Part 3", 0-based
    QCOMPARE(editor->CaretLine(), headingLine + 1);
    // The heading must be the first visible line, not just somewhere on the screen.
    QCOMPARE(static_cast<int>(editor->edtMain()->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)), headingLine);
    // The signal is sent only while the setting is on; in that case the main window's own heading
    // list moves to the same row.
    QCOMPARE(clicked.count(), scrollMainView ? 1 : 0);
    if (scrollMainView) QCOMPARE(window.PageView()->lsbToc()->currentRow(), 3);
  }

  void ctrlRBelongsToTheActiveWindow() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("keys.wiki"), {{"Page", TNotation::Markdown, "text"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    QTRY_COMPARE(editor->Content(), QStringLiteral("text"));
    window.Actions()->actEditPage->trigger();
    Activate(*editor);
    QTest::keyClick(editor->edtMain(), Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(editor->ReplaceDialog()->isVisible());
    // Closed again so that the last check can tell whether the second key press opened it.
    editor->ReplaceDialog()->close();

    // Set up after the press in the editor, so it counts only the one in the main window.
    QSignalSpy reload(window.Actions()->mniHiddenCtrlR, &QAction::triggered);
    Activate(window);
    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(reload.count(), 1);
    QVERIFY(!editor->ReplaceDialog()->isVisible());
  }
};

BRISKO_GUI_TEST_MAIN(EditorTest)
#include "tst_editor.moc"
