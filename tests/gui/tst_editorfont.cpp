// The editor settings' font dialog: it starts on the stored style, and OK without a change
// leaves the stored font as it was, also when its family is not installed.
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>

#include "GuiTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/EditorForm.h"
#include "editor/EditorSettings.h"
#include "storage/Settings.h"
#include "storage/WikiSettings.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// The settings store holds the font before the editor reads it.
struct TStoredFont {
  TStoredFont(const std::string& name, int size, int style) {
    Settings.OpenDefault();
    Settings.SetFontName(name);
    Settings.SetFontSize(size);
    Settings.SetFontStyle(style);
  }
  ~TStoredFont() { Settings.Close(); }
  TWikiSettings Settings;
};

struct TFontDialogRun {
  bool Seen = false;
  QFont Offered;
};

// Opens the editor settings, then the font dialog; `choose` may change the dialog's font
// before its OK is pressed, then the settings are confirmed.
TFontDialogRun RunFontDialog(TfrmEditor& editor, std::function<void(QFontDialog*)> choose) {
  TFontDialogRun run;
  WhenModal<TfrmEditorSettings>([&run, choose](TfrmEditorSettings* settings) {
    WhenModal<QFontDialog>([&run, choose](QFontDialog* fonts) {
      run.Seen = true;
      run.Offered = fonts->currentFont();
      if (choose) choose(fonts);
      fonts->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    settings->btnFont->click();
    settings->btnOK->click();
  });
  editor.Actions()->actSettings->trigger();
  return run;
}

// The font the editor's highlighter gives plain text.
QFont ShownFont(TfrmEditor& editor) {
  QsciLexer* lexer = editor.edtMain()->lexer();
  return lexer ? lexer->font(0) : QFont();
}

}  // namespace

class EditorFontTest : public QObject {
  Q_OBJECT

 private slots:
  void okWithoutChangeKeepsTheStoredFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("offeredBold");
    QTest::addColumn<bool>("offeredItalic");
    QTest::newRow("regular, family not installed") << QStringLiteral("BIZ UDゴシック") << 0 << false << false;
    QTest::newRow("bold, family not installed") << QStringLiteral("BIZ UDゴシック") << 1 << true << false;
    // Its regular style is named "Book", and its italic ones sort first.
    QTest::newRow("regular, installed family") << QStringLiteral("DejaVu Sans Mono") << 0 << false << false;
    QTest::newRow("italic, installed family") << QStringLiteral("DejaVu Sans Mono") << 2 << false << true;
    QTest::newRow("bold and underlined") << QStringLiteral("BIZ UDゴシック") << 5 << true << false;
  }
  void okWithoutChangeKeepsTheStoredFont() {
    QFETCH(QString, name);
    QFETCH(int, style);
    QFETCH(bool, offeredBold);
    QFETCH(bool, offeredItalic);
    TSandbox sandbox;
    TStoredFont stored(name.toStdString(), 11, style);
    TMessageLog log;
    TfrmEditor editor(stored.Settings);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const TFontDialogRun run = RunFontDialog(editor, nullptr);

    QVERIFY(run.Seen);
    QCOMPARE(run.Offered.bold(), offeredBold);
    QCOMPARE(run.Offered.italic(), offeredItalic);
    QCOMPARE(run.Offered.underline(), (style & 4) != 0);
    QCOMPARE(stored.Settings.FontName(), name.toStdString());
    QCOMPARE(stored.Settings.FontSize(), 11);
    QCOMPARE(stored.Settings.FontStyle(), style);
    QCOMPARE(editor.EditorFont().family(), name);
    QVERIFY(editor.edtMain()->lexer());
    QCOMPARE(ShownFont(editor).italic(), (style & 2) != 0);
    QCOMPARE(ShownFont(editor).bold(), (style & 1) != 0);
    QCOMPARE(log.Messages.size(), std::size_t{0});
  }

  void aChosenStyleIsStored() {
    TSandbox sandbox;
    TStoredFont stored("BIZ UDゴシック", 11, 0);
    TMessageLog log;
    TfrmEditor editor(stored.Settings);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const TFontDialogRun run = RunFontDialog(editor, [](QFontDialog* fonts) {
      QFont bold = fonts->currentFont();
      bold.setStyleName(QString());
      bold.setBold(true);
      bold.setPointSize(14);
      fonts->setCurrentFont(bold);
    });

    QVERIFY(run.Seen);
    QCOMPARE(stored.Settings.FontName(), run.Offered.family().toStdString());
    QCOMPARE(stored.Settings.FontSize(), 14);
    QCOMPARE(stored.Settings.FontStyle(), 1);
    QVERIFY(ShownFont(editor).bold());
    QVERIFY(!ShownFont(editor).italic());
  }
};

BRISKO_GUI_TEST_MAIN(EditorFontTest)
#include "tst_editorfont.moc"
