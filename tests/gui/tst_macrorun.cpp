// Macros on the window's text editor component: the same edits as on the headless editor, a
// syntax error that leaves the text alone, and an endless macro stopped from its progress window.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "macros/EditorCommands.h"
#include "macros/MacroRunner.h"
#include "macros/ui/EditorMacros.h"
#include "macros/ui/MacroMenus.h"
#include "macros/ui/MacroRunProgress.h"
#include "macros/ui/ScintillaMacroEditor.h"
#include "ui/MessageBoxes.h"

using namespace brisko;
using namespace brisko::macros;

// Each test gets a new editor component from init() and wraps it in a TScintillaMacroEditor,
// through which the macros make their edits.
class TestMacroRun : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this before every test function and every data row, so text and undo history
  // never carry over. The CR LF mode sets the line ends that the expected texts contain. In UTF-8
  // mode the component counts positions in bytes, which the rows with non-ASCII characters rely
  // on.
  void init() {
    edit_ = new QsciScintilla;
    edit_->setEolMode(QsciScintilla::EolWindows);
    edit_->setUtf8(true);
    edit_->show();
  }
  // Runs after the test function has returned, when the local objects that point to the editor are
  // already gone.
  void cleanup() { delete edit_; }

  // Each row gives a macro, the text it starts from and the text it must leave.
  void editsAsOnTheHeadlessEditor_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("SetLine beyond the end") << "Editor.SetLine(5, 'E');"
                                            << "a\r\nb\r\nc"
                                            << "a\r\nb\r\nc\r\n\r\nE";
    QTest::newRow("InsertLine 1") << "Editor.InsertLine(1, 'new');"
                                  << "a"
                                  << "new\r\na";
    QTest::newRow("AppendTextAtLine") << "Editor.MoveCaret(2, 1); Editor.AppendTextAtLine(1, '!');"
                                      << "abc\r\nd"
                                      << "abc!\r\nd";
    // The character after "a" takes two UTF-16 units, columns 2 and 3, so "b" is at column 4. The
    // macro inserts there and writes the column it read.
    QTest::newRow("UTF-16 columns") << "Editor.MoveCaret(1, 4); Editor.Insert('|' + IntToStr(Editor.CaretX));"
                                    << QString::fromUtf8(
                                           "a\xF0\x9D\x84\x9E"
                                           "b")
                                    << QString::fromUtf8("a\xF0\x9D\x84\x9E|4b");
    QTest::newRow("LF in inserted text becomes CR LF") << "Editor.SelText := 'x' + #10 + 'y';"
                                                       << ""
                                                       << "x\r\ny";
    // The commands go to the end, select "two" and turn it into upper case. ecString at the end
    // must leave the text as it is.
    QTest::newRow("commands")
        << "Editor.ExecuteCommand(ecEditorBottom); Editor.ExecuteCommand(ecSelWordLeft); "
           "Editor.ExecuteCommand(ecUpperCase); Editor.ExecuteCommand(ecString);"
        << "one two"
        << "one TWO";
    QTest::newRow("DeleteLine") << "Editor.DeleteLine(2);"
                                << "a\r\nb\r\nc"
                                << "a\r\nc";
    QTest::newRow("SelectRange and BlockEnd")
        << "Editor.SelectRange(2, 3, 1, 2); Editor.Text := IntToStr(Editor.BlockEnd.X) + Editor.SelText;"
        << "abc\r\ndef"
        << "3bc\r\nde";
  }
  // Runs one row through the component and compares the text, then undoes the run.
  void editsAsOnTheHeadlessEditor() {
    QFETCH(QString, code);
    QFETCH(QString, before);
    QFETCH(QString, after);
    edit_->setText(before);
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunResult result = runner.Run(code.toStdString(), TNotation::Markdown);
    // A failed run prints the runner's own messages.
    QVERIFY2(!result.Failed, result.Messages.c_str());
    QCOMPARE(edit_->text(), after);
    edit_->undo();  // a whole run undoes in one step
    QCOMPARE(edit_->text(), before);
  }

  // Rows hold a macro that calls undo itself, the text after the run, and the text after one more
  // undo by the user.
  void undoInsideARunTakesBackOnlyItsLastStep_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("afterRun");
    QTest::addColumn<QString>("afterOneUndo");
    // Every text starts as "a\r\nb" after the user typed "!" at its start.
    QTest::newRow("last single change")
        << "Editor.SetLine(1, 'x'); Editor.SetLine(2, 'y'); Editor.ExecuteCommand(ecUndo);"
        << "x\r\nb"
        << "!a\r\nb";
    QTest::newRow("last block")
        << "Editor.SetLine(2, 'y'); Editor.BeginUndoBlock; Editor.SetLine(1, 'x'); "
           "Editor.InsertLine(1, 'z'); Editor.EndUndoBlock; Editor.ExecuteCommand(ecUndo);"
        << "!a\r\ny"
        << "!a\r\nb";
    QTest::newRow("two steps") << "Editor.SetLine(1, 'x'); Editor.SetLine(2, 'y'); Editor.SetLine(1, 'w'); "
                                  "Editor.ExecuteCommand(ecUndo); Editor.ExecuteCommand(ecUndo);"
                               << "x\r\nb"
                               << "!a\r\nb";
    // The first undo comes before the run has changed anything and must not touch the user's "!".
    // As the run leaves no change behind, the user's own undo then removes the "!".
    QTest::newRow("never behind the run") << "Editor.ExecuteCommand(ecUndo); Editor.SetLine(2, 'y'); "
                                             "Editor.ExecuteCommand(ecUndo); Editor.ExecuteCommand(ecUndo);"
                                          << "!a\r\nb"
                                          << "a\r\nb";
    QTest::newRow("redo inside the run")
        << "Editor.SetLine(1, 'x'); Editor.ExecuteCommand(ecUndo); Editor.ExecuteCommand(ecRedo);"
        << "x\r\nb"
        << "!a\r\nb";
    QTest::newRow("nested blocks are one step")
        << "Editor.SetLine(1, 'x'); Editor.BeginUndoBlock; Editor.SetLine(2, 'y'); Editor.BeginUndoBlock; "
           "Editor.Insert('q'); Editor.EndUndoBlock; Editor.EndUndoBlock; Editor.ExecuteCommand(ecUndo);"
        << "x\r\nb"
        << "!a\r\nb";
    // The accented letters take two bytes each in UTF-8, so byte and character positions differ
    // while the steps are undone.
    QTest::newRow("many steps with a character of several bytes")
        << QString::fromUtf8("Editor.SetLine(1, '!\u00e9'); Editor.SetLine(2, '\u00e8');")
        << QString::fromUtf8("!\u00e9\r\n\u00e8") << "!a\r\nb";
  }
  void undoInsideARunTakesBackOnlyItsLastStep() {
    QFETCH(QString, code);
    QFETCH(QString, afterRun);
    QFETCH(QString, afterOneUndo);
    edit_->setText("a\r\nb");
    // Clears the history left by setText, so the "!" typed next is the only step that belongs to
    // the user.
    edit_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    edit_->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    // With nothing selected this inserts at the caret, which was just moved to the start.
    edit_->replaceSelectedText("!");
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunResult result = runner.Run(code.toStdString(), TNotation::Text);
    QVERIFY2(!result.Failed, result.Messages.c_str());
    QCOMPARE(edit_->text(), afterRun);
    // One undo takes back what is left of the whole run; the next one the user's own typing.
    edit_->undo();
    QCOMPARE(edit_->text(), afterOneUndo);
    // Skipped for the row where the first undo has already removed the "!".
    if (afterOneUndo == QStringLiteral("!a\r\nb")) {
      edit_->undo();
      QCOMPARE(edit_->text(), QStringLiteral("a\r\nb"));
    }
    // In every row the history must now be empty, so the run has left no extra steps.
    QVERIFY(!edit_->isUndoAvailable());
  }

  // A macro that does not compile must not run at all, so there is neither a change nor an undo
  // step.
  void syntaxErrorLeavesTheTextAlone() {
    edit_->setText("text");
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunResult result =
        runner.Run("begin\r\n  Editor.Insert('x')\r\n  Editor.Insert('y');\r\nend.", TNotation::Text);
    QVERIFY(!result.Compiled);
    QVERIFY2(result.Messages.find("[line: 3, column: 3]") != std::string::npos, result.Messages.c_str());
    QCOMPARE(edit_->text(), QString("text"));
    QVERIFY(!edit_->isUndoAvailable());
  }

  // Run() returns only when the macro has ended, and this one never ends by itself. The Stop click
  // therefore has to come from the handler, which runs while the macro is still going.
  void endlessMacroStopsFromItsProgressWindow() {
    edit_->setText("start");
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunProgress progress(edit_);
    bool shown = false;
    // The connection must be made before Run() is called, as the signal is sent during the run.
    connect(&progress, &TMacroRunProgress::progressShown, this, [&](QProgressDialog* dialog) {
      shown = true;
      QVERIFY(dialog->isVisible());
      QPushButton* stop = dialog->findChild<QPushButton*>();
      QVERIFY(stop);
      QTest::mouseClick(stop, Qt::LeftButton);
    });
    TMacroRunResult result =
        progress.Run(runner, "while True do\r\n  Editor.InsertLine(1, 'x');\r\n", TNotation::Markdown);
    QVERIFY(shown);
    QVERIFY(!progress.IsRunning());
    QVERIFY2(result.Messages.find("Script stopped.") != std::string::npos, result.Messages.c_str());
    // How many lines were inserted before the stop depends on timing, so only their presence and
    // the end of the text are checked.
    QVERIFY(edit_->lines() > 1);
    QVERIFY(edit_->text().endsWith("x\r\nstart"));
    // A stopped run undoes in one step too, however many lines it had inserted.
    edit_->undo();
    QCOMPARE(edit_->text(), QString("start"));
  }

  // Loads three macro files and a shortcut file, then checks that both menus hold the same action
  // objects and that enabling and shortcuts work on them.
  void menusShareOneActionPerMacro() {
    QTemporaryDir dir;
    auto write = [&](const char* name, const std::string& bytes) {
      // The stream is a temporary, so the file is closed and complete at the end of the statement.
      std::ofstream(dir.filePath(name).toStdString(), std::ios::binary) << bytes;
    };
    // Builds a macro file from its parts. An empty category places the macro directly in the menu,
    // and an empty shortcut assigns none.
    auto macro = [](const std::string& id, const std::string& name, const std::string& category,
                    const std::string& notation, const std::string& shortcut) {
      return "# " + id + "\n## Name\n" + name + "\n## Category\n" + category + "\n## Notation\n" + notation +
             "\n## Shortcut\n" + shortcut + "\n## Code\n```\nbegin end;\n```\n";
    };
    write("1.md", macro("task", "Task", "", "- Markdown", "Ctrl+/"));
    write("2.md", macro("Bold", "Bold", "Format", "- All", "Ctrl+B"));
    // Repeats the id of the first file. The loader reports it and leaves this macro out, so only
    // two macros get a number.
    write("3.md", macro("task", "Second task", "", "- All", ""));
    // This entry replaces the Ctrl+B of the macro file. The id matches although the case differs.
    write("ShortCut.txt", "bold=Alt+B\n");

    QMainWindow window;
    QMenu* tool = window.menuBar()->addMenu("Tools");
    QMenu popup;
    TMacroMenus menus(tool, &popup);
    // An empty result means that the folder could be read; problems in single files are reported
    // through Error().
    QCOMPARE(menus.Load(dir.path().toStdString()), std::string());
    QVERIFY(menus.Error().find("Id duplicate[task]. ") == 0);

    // Category submenus first, then the macros without one, then "Show Error"; both menus alike.
    for (QMenu* menu : {tool, &popup}) {
      const QList<QAction*> items = menu->actions();
      QCOMPARE(items.size(), 3);
      QCOMPARE(items[0]->text(), QString("Format"));
      QVERIFY(items[0]->menu());
      // value(0) gives null on an empty submenu instead of failing. The pointer comparison shows
      // that both menus hold the same action.
      QCOMPARE(items[0]->menu()->actions().value(0), menus.Action(1));
      QCOMPARE(items[1], menus.Action(2));
      QCOMPARE(items[2]->text(), QString("Show Error"));
    }
    QCOMPARE(menus.Action(1)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_B));
    QCOMPARE(menus.Action(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Slash));

    // Bold is for all notations and stays enabled, while Task is for Markdown only and is turned
    // off.
    menus.SetEnabled(TNotation::Pukiwiki, false);
    QVERIFY(menus.Action(1)->isEnabled());
    QVERIFY(!menus.Action(2)->isEnabled());
    // With true as the second argument every macro is off, even those that fit the notation.
    menus.SetEnabled(TNotation::Markdown, true);
    QVERIFY(!menus.Action(1)->isEnabled());
    QVERIFY(!menus.Action(2)->isEnabled());
    // Enables the macros again, because the shortcut of a disabled action does not fire.
    menus.SetEnabled(TNotation::Markdown, false);

    QSignalSpy triggered(&menus, &TMacroMenus::macroTriggered);
    window.show();
    window.raise();
    window.activateWindow();
    // Shortcuts only work in an active window, so the key press has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Slash, Qt::ControlModifier);
    QCOMPARE(triggered.size(), 1);
    // The signal carries the macro's number, here 2 for Task.
    QCOMPARE(triggered.at(0).at(0).toInt(), 2);
  }

  // Runs macros from their menu actions and collects the message boxes in a list, whose length
  // after each run shows whether that run reported anything.
  void menuRunsShowMessagesInBoxes() {
    QTemporaryDir dir;
    auto write = [&](const char* name, const std::string& code) {
      std::ofstream(dir.filePath(QString(name) + ".md").toStdString(), std::ios::binary)
          << "# " << name << "\n## Name\n"
          << name << "\n## Notation\n- All\n## Code\n```\n"
          << code << "\n```\n";
    };
    write("broken", "begin\n  Editor.Insert('x')\n  Editor.Insert('y');\nend.");
    write("fails", "Editor.Insert('a');\nEditor.EndUndoBlock;");
    write("works", "Editor.Insert(IntToStr(Editor.Notation));");
    // A file without a name section is reported as an error and gets no number, so the three
    // macros above are 1, 2 and 3.
    std::ofstream(dir.filePath("noname.md").toStdString()) << "# x\n";
    std::vector<std::pair<TMessageKind, QString>> boxes;
    // The hook records each message and answers Ok, so no real box opens and stops the test.
    SetMessageHook([&](TMessageKind kind, const QString& text, QWidget*) {
      boxes.push_back({kind, text});
      return QMessageBox::Ok;
    });
    QWidget window;
    QMenu tool, popup;
    edit_->setText("text");
    TEditorMacros macros(&window, edit_, &tool, &popup);
    macros.LoadMacros(dir.path().toStdString());
    macros.SetMacroMenuEnabled(TNotation::Text, false);
    for (int tag : {1, 2, 3}) QVERIFY(macros.Menus().Action(tag) && macros.Menus().Action(tag)->isEnabled());

    macros.Menus().Action(1)->trigger();  // "broken": the compiler's message, the text untouched
    QCOMPARE(boxes.size(), std::size_t(1));
    QCOMPARE(boxes[0].first, TMessageKind::Error);
    QVERIFY2(boxes[0].second.contains("[line: 3, column: 3]"), qPrintable(boxes[0].second));
    QCOMPARE(edit_->text(), QString("text"));

    macros.Menus().Action(2)->trigger();  // "fails": the change before the error stays
    QCOMPARE(boxes.size(), std::size_t(2));
    // The macro ends an undo block that it never began, which is an error at run time and not at
    // compile time.
    QVERIFY(boxes[1].second.contains("Not begin undo block."));
    QCOMPARE(edit_->text(), QString("atext"));

    // Puts the caret at the start with nothing selected, so the next macro inserts in front of
    // "atext".
    edit_->SendScintilla(QsciScintilla::SCI_SETSEL, 0L, 0L);
    macros.Menus().Action(3)->trigger();  // "works": Text pages are notation 3 for scripts
    // The count is still 2, as a run that succeeds shows no box.
    QCOMPARE(boxes.size(), std::size_t(2));
    QCOMPARE(edit_->text(), QString("3atext"));

    // Shows the errors collected while loading, here the one for the file without a name.
    macros.MacroErrorMenuClick();
    QCOMPARE(boxes.size(), std::size_t(3));
    QCOMPARE(boxes[2].first, TMessageKind::Info);
    QVERIFY(boxes[2].second.startsWith("Name not defined. "));
    SetMessageHook(nullptr);
  }

  // Load reports a missing folder through its result, and not even a "Show Error" entry is added
  // to the menus.
  void missingFolderLeavesTheMenusEmpty() {
    QMenu tool, popup;
    TMacroMenus menus(&tool, &popup);
    QVERIFY(!menus.Load("/nonexistent/macro").empty());
    QVERIFY(tool.actions().isEmpty());
    QVERIFY(popup.actions().isEmpty());
  }

 private:
  // Created in init() and deleted in cleanup(); the macro editors only borrow it.
  QsciScintilla* edit_ = nullptr;
};

QTEST_MAIN(TestMacroRun)
#include "tst_macrorun.moc"
