// Macros on the window's text editor component: the same edits as on the headless editor, a
// syntax error that leaves the text alone, and an endless macro stopped from its progress window.

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include "macros/EditorCommands.h"
#include "macros/MacroRunner.h"
#include "macros/ui/MacroRunProgress.h"
#include "macros/ui/ScintillaMacroEditor.h"

using namespace brisko;
using namespace brisko::macros;

class TestMacroRun : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    edit_ = new QsciScintilla;
    edit_->setEolMode(QsciScintilla::EolWindows);
    edit_->setUtf8(true);
    edit_->show();
  }
  void cleanup() { delete edit_; }

  void editsAsOnTheHeadlessEditor_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("SetLine beyond the end") << "Editor.SetLine(5, 'E');" << "a\r\nb\r\nc" << "a\r\nb\r\nc\r\n\r\nE";
    QTest::newRow("InsertLine 1") << "Editor.InsertLine(1, 'new');" << "a" << "new\r\na";
    QTest::newRow("AppendTextAtLine") << "Editor.MoveCaret(2, 1); Editor.AppendTextAtLine(1, '!');" << "abc\r\nd"
                                      << "abc!\r\nd";
    QTest::newRow("UTF-16 columns") << "Editor.MoveCaret(1, 4); Editor.Insert('|' + IntToStr(Editor.CaretX));"
                                    << QString::fromUtf8("a\xF0\x9D\x84\x9E" "b")
                                    << QString::fromUtf8("a\xF0\x9D\x84\x9E|4b");
    QTest::newRow("LF in inserted text becomes CR LF") << "Editor.SelText := 'x' + #10 + 'y';" << "" << "x\r\ny";
    QTest::newRow("commands") << "Editor.ExecuteCommand(ecEditorBottom); Editor.ExecuteCommand(ecSelWordLeft); "
                                 "Editor.ExecuteCommand(ecUpperCase); Editor.ExecuteCommand(ecString);"
                              << "one two" << "one TWO";
    QTest::newRow("DeleteLine") << "Editor.DeleteLine(2);" << "a\r\nb\r\nc" << "a\r\nc";
    QTest::newRow("SelectRange and BlockEnd")
        << "Editor.SelectRange(2, 3, 1, 2); Editor.Text := IntToStr(Editor.BlockEnd.X) + Editor.SelText;"
        << "abc\r\ndef" << "3bc\r\nde";
  }
  void editsAsOnTheHeadlessEditor() {
    QFETCH(QString, code);
    QFETCH(QString, before);
    QFETCH(QString, after);
    edit_->setText(before);
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunResult result = runner.Run(code.toStdString(), TNotation::Markdown);
    QVERIFY2(!result.Failed, result.Messages.c_str());
    QCOMPARE(edit_->text(), after);
    edit_->undo();  // a whole run undoes in one step
    QCOMPARE(edit_->text(), before);
  }

  void syntaxErrorLeavesTheTextAlone() {
    edit_->setText("text");
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunResult result = runner.Run("begin\r\n  Editor.Insert('x')\r\n  Editor.Insert('y');\r\nend.", TNotation::Text);
    QVERIFY(!result.Compiled);
    QVERIFY2(result.Messages.find("[line: 3, column: 3]") != std::string::npos, result.Messages.c_str());
    QCOMPARE(edit_->text(), QString("text"));
    QVERIFY(!edit_->isUndoAvailable());
  }

  void endlessMacroStopsFromItsProgressWindow() {
    edit_->setText("start");
    TScintillaMacroEditor editor(edit_);
    TMacroRunner runner(editor, nullptr);
    TMacroRunProgress progress(edit_);
    bool shown = false;
    connect(&progress, &TMacroRunProgress::progressShown, this, [&](QProgressDialog* dialog) {
      shown = true;
      QVERIFY(dialog->isVisible());
      QPushButton* stop = dialog->findChild<QPushButton*>();
      QVERIFY(stop);
      QTest::mouseClick(stop, Qt::LeftButton);
    });
    TMacroRunResult result = progress.Run(runner, "while True do\r\n  Editor.InsertLine(1, 'x');\r\n", TNotation::Markdown);
    QVERIFY(shown);
    QVERIFY(!progress.IsRunning());
    QVERIFY2(result.Messages.find("Script stopped.") != std::string::npos, result.Messages.c_str());
    QVERIFY(edit_->lines() > 1);
    QVERIFY(edit_->text().endsWith("x\r\nstart"));
    edit_->undo();
    QCOMPARE(edit_->text(), QString("start"));
  }

 private:
  QsciScintilla* edit_ = nullptr;
};

QTEST_MAIN(TestMacroRun)
#include "tst_macrorun.moc"
