// Folding by headings on a real page, and the editor settings dialog.
#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

#include "EditorTestSupport.h"
#include "app/MainActions.h"
#include "app/PageView.h"
#include "editor/EditorActions.h"
#include "editor/EditorFolding.h"
#include "editor/EditorForm.h"
#include "editor/EditorSettings.h"
#include "storage/WikiSettings.h"

using namespace brisko;
using namespace brisko::test;

namespace {

using Sci = QsciScintillaBase;

// Lines count from 0, as Scintilla counts them. The message tells whether folding hides a line,
// not whether it is scrolled into view, so a test need not scroll first.
bool LineVisible(TfrmEditor& editor, int line) {
  return editor.edtMain()->SendScintilla(Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0;
}

// Asks the widget itself which lines are fold points, so the result shows what folding really set
// there and not a heading list kept elsewhere.
QList<int> HeaderLines(TfrmEditor& editor) {
  QList<int> lines;
  for (int line = 0; line < editor.edtMain()->lines(); ++line) {
    const long level =
        editor.edtMain()->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
    // A fold level packs a depth number and flag bits into one value, so the header bit has to be
    // masked out.
    if (level & Sci::SC_FOLDLEVELHEADERFLAG) lines.append(line);
  }
  return lines;
}

// Reducing the headings to their captions lets one QCOMPARE check their number, order and text.
QStringList Captions(const std::vector<THeaderItem>& headings) {
  QStringList captions;
  for (const THeaderItem& heading : headings) captions.append(QString::fromStdString(heading.Caption));
  return captions;
}

}  // namespace

// QTest runs the private slots as separate tests. The class has no fields: each test builds its
// own sandbox or standalone editor, so none depends on what an earlier one left behind.
class EditorFoldingTest : public QObject {
  Q_OBJECT

 private slots:
  void foldsAndUnfoldsThePageSections() {
    TSandbox sandbox;
    TMessageLog log;
    // Headings at lines 1, 3, 6 and 9 of ten lines, levels 1, 2, 2, 1.
    const std::string page = "# A\r\ntext\r\n## B\r\nb1\r\nb2\r\n## C\r\nc1\r\nc2\r\n# D\r\nd1";
    const QString wiki = sandbox.MakeWiki(QStringLiteral("fold.wiki"), {{"Page", TNotation::Markdown, page}});
    TfrmMain window;
    ShowAndWait(window);
    window.Settings().SetCodeFolding(true);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    // The text may reach the editor after OpenWiki returns, so this polls until the ten lines are
    // there.
    QTRY_COMPARE(editor->edtMain()->lines(), 10);
    // The page is loaded but not yet being edited, so folding is still off in spite of the
    // setting; starting the edit turns it on.
    QVERIFY(!editor->Actions()->actFoldAll->isEnabled());
    window.Actions()->actEditPage->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(editor->Folding()->Enabled());
    QVERIFY(editor->Actions()->actFoldAll->isEnabled());
    QVERIFY(editor->Actions()->actFoldAll->statusTip().isEmpty());
    QVERIFY(editor->edtMain()->marginWidth(TEditorFolding::kFoldMargin) > 0);

    editor->Actions()->actFoldAll->trigger();
    for (const int line : {0, 8}) QVERIFY(LineVisible(*editor, line));
    for (const int line : {1, 2, 5, 7, 9})
      QVERIFY2(!LineVisible(*editor, line), qPrintable(QString::number(line)));
    editor->Actions()->actUnfoldAll->trigger();
    for (int line = 0; line < 10; ++line) QVERIFY(LineVisible(*editor, line));

    // The nearest section is the one around the caret: B (lines 3 to 5).
    editor->edtMain()->setCursorPosition(3, 0);
    editor->Actions()->actFoldNearest->trigger();
    QVERIFY(!LineVisible(*editor, 3));
    QVERIFY(!LineVisible(*editor, 4));
    QVERIFY(LineVisible(*editor, 5));
    // CaretLine counts from 1, so 3 is the line "## B" (0-based 2). The caret stood on b1, which
    // is now hidden, and moved up to the heading.
    QCOMPARE(editor->CaretLine(), 3);
    editor->Actions()->actUnfoldNearest->trigger();
    QVERIFY(LineVisible(*editor, 3));

    // The second shortcuts as a US keyboard sends them: Shift turns the brackets into braces.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    editor->edtMain()->setFocus();
    // Folding moved the caret to the heading, so it is put back inside B before the shortcut is
    // tried.
    editor->edtMain()->setCursorPosition(3, 0);
    QTest::keyClick(editor->edtMain(), Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!LineVisible(*editor, 3));
    QVERIFY(LineVisible(*editor, 5));
    QTest::keyClick(editor->edtMain(), Qt::Key_BraceRight, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(LineVisible(*editor, 3));
    // An unchanged length shows that the shortcuts were taken as commands and typed no brace into
    // the text.
    QCOMPARE(editor->edtMain()->text().size(), QString::fromStdString(page).size());

    // A new heading typed into the text takes part at once.
    editor->edtMain()->setCursorPosition(9, 2);
    editor->edtMain()->insert(QStringLiteral("\r\n## E\r\ne1"));
    editor->Actions()->actFoldAll->trigger();
    QVERIFY(!LineVisible(*editor, 11));

    // Closing turns folding off and shows every line.
    QVERIFY(editor->close());
    QVERIFY(!editor->Folding()->Enabled());
    for (QAction* action : {editor->Actions()->actFoldNearest, editor->Actions()->actFoldAll,
                            editor->Actions()->actUnfoldNearest, editor->Actions()->actUnfoldAll}) {
      QVERIFY(!action->isEnabled());
      // The tip tells the user to turn folding on in the editor settings; it was empty while the
      // actions were enabled.
      QCOMPARE(action->statusTip(), QStringLiteral("折りたたみはエディター設定で有効にします。"));
    }
    for (int line = 0; line < editor->edtMain()->lines(); ++line) QVERIFY(LineVisible(*editor, line));
  }

  // The view renders the stored page while folding scans the edited text: each keeps the
  // headings of its own text, whichever ran last.
  void viewAndFoldingKeepTheirOwnHeadings() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("both.wiki"), {{"Page", TNotation::Markdown, "# A\r\ntext\r\nmore\r\n## B\r\nb"}});
    TfrmMain window;
    ShowAndWait(window);
    window.Settings().SetCodeFolding(true);
    window.Settings().SetScrollMainView(true);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    QTRY_COMPARE(editor->lsbToc()->count(), 2);
    window.Actions()->actEditPage->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QVERIFY(editor->Folding()->Enabled());

    editor->SetContent(QStringLiteral("x\r\n# C\r\n# D\r\n# E\r\ny"));
    // Scan, render, check, then scan and check again: each side gets a turn at running last.
    editor->Folding()->Rescan();
    window.PageView()->ReloadContent();
    const QStringList page{QStringLiteral("A"), QStringLiteral("B")};
    QCOMPARE(Captions(window.PageView()->Headings()), page);
    editor->Folding()->Rescan();
    QCOMPARE(HeaderLines(*editor), QList<int>({1, 2, 3}));
    QCOMPARE(Captions(window.PageView()->Headings()), page);
    // The editor's Headings() are those of the rendered page; C, D and E show up only as fold
    // points.
    QCOMPARE(Captions(editor->Headings()), page);
    QCOMPARE(window.PageView()->lsbToc()->count(), 2);

    // The editor's list goes to the rendered heading's line ("## B", 0-based 3).
    QListWidget* toc = editor->lsbToc();
    // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates.
    QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(toc->item(1)).center());
    QCOMPARE(editor->CaretLine(), 4);
    QCOMPARE(window.PageView()->lsbToc()->currentRow(), 1);
  }

  void textPagesHaveNoSections() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("text.wiki"), {{"Plain", TNotation::Text, "# not\r\nheading"}});
    TfrmMain window;
    ShowAndWait(window);
    window.Settings().SetCodeFolding(true);
    window.OpenWiki(wiki);
    TfrmEditor* editor = window.Editor();
    QTRY_COMPARE(editor->Content(), QStringLiteral("# not\r\nheading"));
    window.Actions()->actEditPage->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    editor->Actions()->actFoldAll->trigger();
    QVERIFY(LineVisible(*editor, 1));
    const long level = editor->edtMain()->SendScintilla(Sci::SCI_GETFOLDLEVEL, 0UL);
    QVERIFY(!(level & Sci::SC_FOLDLEVELHEADERFLAG));
  }

  void settingsDialogAppliesItsChoices() {
    TStandaloneEditor f;
    TfrmEditor& editor = f.Editor;
    TfrmEditorSettings dialog(&editor);
    editor.FillSettingsDialog(dialog);
    QCOMPARE(dialog.edtTabWidth->text(), QStringLiteral("4"));
    QVERIFY(dialog.ckbShowToc->isChecked());
    QCOMPARE(dialog.lsbSettings->currentRow(), 0);
    QCOMPARE(dialog.pgcEditorSettings->currentIndex(), 0);
    // The list drives the page stack: the chosen row is the index of the page shown.
    dialog.lsbSettings->setCurrentRow(1);
    QCOMPARE(dialog.pgcEditorSettings->currentIndex(), 1);

    // Wrapping at the right edge and folding exclude each other. With both checked, folding wins,
    // the wrap is dropped and one message says so.
    dialog.ckbOverflowWrap->setChecked(true);
    dialog.ckbCodeFolding->setChecked(true);
    dialog.ckbShowToc->setChecked(false);
    dialog.ckbShowLineNumber->setChecked(true);
    // 1000 is over the limit and comes out as 256, in the widget and in the stored setting alike.
    dialog.edtTabWidth->setText(QStringLiteral("1000"));
    dialog.ckbScrollToBottomMainView->setChecked(false);
    editor.ApplySettingsDialog(dialog);

    QCOMPARE(f.Log.Messages.size(), std::size_t{1});
    QCOMPARE(f.Log.Messages[0].Text,
             QStringLiteral("折りたたみを有効にすると右端で折り返すが無効になります。"));
    QVERIFY(!editor.OverflowWrap());
    QVERIFY(editor.CodeFolding());
    // isHidden reports the list's own state; isVisible would also depend on the editor window
    // being shown.
    QVERIFY(editor.lsbToc()->isHidden());
    QCOMPARE(editor.edtMain()->tabWidth(), 256);
    QVERIFY(editor.edtMain()->marginWidth(0) > 0);
    QVERIFY(!editor.ShouldScrollToBottom());
    QVERIFY(!f.Settings.ShowToc());
    QVERIFY(!f.Settings.ScrollToBottom());
    QVERIFY(f.Settings.CodeFolding());
    QCOMPARE(f.Settings.TabWidth(), 256);
    QVERIFY(f.Settings.ShowLineNumber());

    // A tab width that is not a number keeps the width; 0 gives 1.
    TfrmEditorSettings again(&editor);
    editor.FillSettingsDialog(again);
    // The dialog was just filled from the editor, where folding is on, so folding has to be
    // unchecked for the wrap to hold.
    again.ckbCodeFolding->setChecked(false);
    again.ckbOverflowWrap->setChecked(true);
    again.edtTabWidth->setText(QStringLiteral("wide"));
    again.ckbShowToc->setChecked(true);
    editor.ApplySettingsDialog(again);
    QCOMPARE(editor.edtMain()->tabWidth(), 256);
    QVERIFY(editor.OverflowWrap());
    QVERIFY(!editor.lsbToc()->isHidden());
    again.edtTabWidth->setText(QStringLiteral("0"));
    editor.ApplySettingsDialog(again);
    QCOMPARE(editor.edtMain()->tabWidth(), 1);
    // Still the one message of the first apply: a rejected or raised width is not reported, nor is
    // wrapping without folding.
    QCOMPARE(f.Log.Messages.size(), std::size_t{1});
  }

  void escapeCancelsTheSettingsDialog() {
    TStandaloneEditor f;
    TfrmEditorSettings dialog(&f.Editor);
    // exec() blocks, so the key is queued beforehand and sent once the dialog's event loop runs.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), static_cast<int>(QDialog::Rejected));
  }
};

BRISKO_GUI_TEST_MAIN(EditorFoldingTest)
#include "tst_editorfolding.moc"
