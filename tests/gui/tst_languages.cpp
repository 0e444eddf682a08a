#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QWebEnginePage>
#include <functional>
#include <map>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/NotationForm.h"
#include "editor/EditorFindDialog.h"
#include "editor/EditorForm.h"
#include "editor/EditorReplaceDialog.h"
#include "editor/EditorSettings.h"
#include "editor/ReplaceConfirmDialog.h"
#include "language/Caption.h"
#include "language/Language.h"
#include "storage/PageSearcher.h"
#include "storage/WikiSettings.h"
#include "ui/dialogs/ExportExtensionForm.h"
#include "ui/dialogs/FileExporterForm.h"
#include "ui/dialogs/FileImporterForm.h"
#include "ui/dialogs/PageInformationForm.h"
#include "ui/dialogs/PageSortForm.h"
#include "ui/dialogs/WikiSettingsForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Kana, kanji and full-width forms: a text holding any of them is Japanese.
bool IsJapanese(const QString& text) {
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(japanese);
}

// Every text a user reads on `root` and the widgets and actions below it, by where it shows.
using TTexts = std::map<QString, QString>;

// The macro menus list the macros' own names, which come with the macro files.
bool IsMacroEntry(const QObject* object) {
  for (const QObject* up = object->parent(); up; up = up->parent()) {
    if (up->objectName() == QLatin1String("mniToolMacro") || up->objectName() == QLatin1String("mniMacro"))
      return true;
  }
  return false;
}

void CollectTexts(QWidget* root, const QString& prefix, TTexts& texts) {
  auto name = [&](const QObject* object, const QString& what) {
    return prefix + QLatin1Char('/') + QString::fromLatin1(object->metaObject()->className()) +
           QLatin1Char('#') + QString::number(reinterpret_cast<quintptr>(object), 16) + QLatin1Char('.') +
           what;
  };
  texts[prefix + QStringLiteral(".title")] = root->windowTitle();
  for (QAction* action : root->findChildren<QAction*>()) {
    // An action on no widget is shown nowhere (a replaced one waiting for deletion).
    if (action->isSeparator() || IsMacroEntry(action) || action->associatedObjects().isEmpty()) continue;
    texts[name(action, QStringLiteral("text"))] = action->text();
    texts[name(action, QStringLiteral("tip"))] = action->toolTip();
  }
  for (QLabel* label : root->findChildren<QLabel*>())
    texts[name(label, QStringLiteral("text"))] = label->text();
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    texts[name(button, QStringLiteral("text"))] = button->text();
    texts[name(button, QStringLiteral("tip"))] = button->toolTip();
  }
  for (QGroupBox* box : root->findChildren<QGroupBox*>())
    texts[name(box, QStringLiteral("title"))] = box->title();
  for (QTabBar* bar : root->findChildren<QTabBar*>()) {
    for (int i = 0; i < bar->count(); ++i) texts[name(bar, QString::number(i))] = bar->tabText(i);
  }
  for (QComboBox* combo : root->findChildren<QComboBox*>()) {
    if (combo->isEditable()) continue;  // typed values, not captions
    for (int i = 0; i < combo->count(); ++i) texts[name(combo, QString::number(i))] = combo->itemText(i);
  }
  for (QMenu* menu : root->findChildren<QMenu*>()) {
    if (!IsMacroEntry(menu)) texts[name(menu, QStringLiteral("title"))] = menu->title();
  }
  for (QDialog* dialog : root->findChildren<QDialog*>())
    texts[name(dialog, QStringLiteral("title"))] = dialog->windowTitle();
}

TTexts WindowTexts(TfrmMain& window) {
  TTexts texts;
  CollectTexts(&window, QStringLiteral("main"), texts);
  CollectTexts(window.Editor(), QStringLiteral("editor"), texts);
  CollectTexts(window.Notation(), QStringLiteral("notation"), texts);
  return texts;
}

// The dialogs made for one use take the language current when they are made.
TTexts DialogTexts(TfrmMain& window) {
  TTexts texts;
  TfrmPageSort sort(window.Session(), &window);
  CollectTexts(&sort, QStringLiteral("sort"), texts);
  TfrmWikiSettings settings(window.Session(), &window);
  CollectTexts(&settings, QStringLiteral("settings"), texts);
  TfrmPageInformation information(window.Session(), &window);
  CollectTexts(&information, QStringLiteral("information"), texts);
  TfrmFileImporter importer(window.Session(), &window);
  CollectTexts(&importer, QStringLiteral("importer"), texts);
  TfrmFileExporter exporter(window.Session(), {}, &window);
  CollectTexts(&exporter, QStringLiteral("exporter"), texts);
  TfrmExportExtension extension(&window);
  CollectTexts(&extension, QStringLiteral("extension"), texts);
  TfrmEditorSettings editorSettings(window.Editor());
  editorSettings.SetCaptions();
  CollectTexts(&editorSettings, QStringLiteral("editorSettings"), texts);
  return texts;
}

// The language menu names each language in its own words, whatever the interface's language.
QStringList JapaneseTexts(const TTexts& texts) {
  const QString languageItem = QStringLiteral("日本語 [ja]");
  QStringList found;
  for (const auto& [where, text] : texts) {
    if (IsJapanese(text) && text != languageItem) found << where + QStringLiteral(" = ") + text;
  }
  return found;
}

// The texts shown in one state and not the other; replaced controls count by their texts alone.
QStringList Differences(const TTexts& before, const TTexts& after) {
  QStringList a, b;
  for (const auto& [where, text] : before) a << text;
  for (const auto& [where, text] : after) b << text;
  a.sort();
  b.sort();
  QStringList out;
  for (const QString& text : a) {
    if (!b.removeOne(text)) out << QStringLiteral("lost: ") + text;
  }
  for (const QString& text : b) out << QStringLiteral("new: ") + text;
  return out;
}

QAction* MenuItem(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// The texts of a macro menu and its submenus.
QStringList MacroMenuTexts(TfrmMain& window) {
  QStringList out;
  auto* macros = window.Editor()->findChild<QMenu*>(QStringLiteral("mniToolMacro"));
  if (!macros) return out;
  for (QAction* action : macros->actions()) {
    out << action->text();
    if (QMenu* sub = action->menu())
      for (QAction* inner : sub->actions()) out << inner->text();
  }
  return out;
}

QString DocumentLanguage(TfrmMain& window) {
  return Evaluate(window.brwMain(), QStringLiteral("document.documentElement.lang")).toString();
}

}  // namespace

class LanguagesTest : public QObject {
  Q_OBJECT

 private slots:
  void switchingLanguageRecaptionsEveryWindowAndRendersAgain() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("lang.wiki"), {{"Home", TNotation::Markdown, "# Heading\n\nbody"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("body")));
    QCOMPARE(DocumentLanguage(window), QStringLiteral("ja"));
    // The editor's dialogs exist hidden; they must follow too.
    window.Editor()->show();
    window.Notation()->show();
    QTRY_VERIFY(window.Notation()->brwNotation()->url().path().endsWith(QStringLiteral("notation/ja.html")));
    const TTexts japanese = WindowTexts(window);
    const TTexts japaneseDialogs = DialogTexts(window);
    QVERIFY(!JapaneseTexts(japanese).isEmpty());
    QVERIFY(!JapaneseTexts(japaneseDialogs).isEmpty());

    window.Editor()->activateWindow();
    QTRY_VERIFY(MacroMenuTexts(window).contains(QStringLiteral("書式")));
    QVERIFY(MacroMenuTexts(window).contains(QStringLiteral("太字(&B)")));
    QMenu* languages = window.Actions()->mniSettingsLanguage;
    QVERIFY(languages->menuAction()->isEnabled());
    QAction* english = MenuItem(languages, QStringLiteral("English [en]"));
    QAction* nihongo = MenuItem(languages, QStringLiteral("日本語 [ja]"));
    QVERIFY(english && nihongo);
    QVERIFY(nihongo->isChecked() && !english->isChecked());

    english->trigger();
    QVERIFY(english->isChecked() && !nihongo->isChecked());
    const TTexts englishTexts = WindowTexts(window);
    const QStringList left = JapaneseTexts(englishTexts) + JapaneseTexts(DialogTexts(window));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    QCOMPARE(window.Actions()->actCreateNewPage->text(), QStringLiteral("&New Page..."));
    // Loaded before the switch, the macro menus follow it.
    const QStringList macros = MacroMenuTexts(window);
    QVERIFY2(macros.contains(QStringLiteral("Format")) && macros.contains(QStringLiteral("&Bold")),
             qPrintable(macros.join(QLatin1Char('|'))));
    // The web views' own menus too.
    QCOMPARE(window.brwMain()->pageAction(QWebEnginePage::Copy)->text(), QStringLiteral("Copy"));
    QCOMPARE(window.Notation()->brwNotation()->pageAction(QWebEnginePage::Back)->text(),
             QStringLiteral("Back"));
    QTRY_COMPARE(DocumentLanguage(window), QStringLiteral("en"));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("body")));
    QTRY_VERIFY(window.Notation()->brwNotation()->url().path().endsWith(QStringLiteral("notation/en.html")));
    QVERIFY(log.Messages.empty());

    // Back again: every caption is what it was at the start, none keeps the English text.
    nihongo->trigger();
    const QStringList changed =
        Differences(japanese, WindowTexts(window)) + Differences(japaneseDialogs, DialogTexts(window));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    QTRY_COMPARE(DocumentLanguage(window), QStringLiteral("ja"));
    QCOMPARE(window.brwMain()->pageAction(QWebEnginePage::Copy)->text(), QStringLiteral("コピー"));
    window.close();
    QCOMPARE(window.Settings().Language(), std::string("ja"));
  }

  void theCheckedItemDoesNothingAndTheStyleWaitsForTheNextStart() {
    TSandbox sandbox;
    TMessageLog log;
    TfrmMain window;
    ShowAndWait(window);
    QMenu* styles = window.Actions()->mniSettingsStyle;
    QStringList names;
    for (QAction* item : styles->actions()) names << item->text();
    QCOMPARE(names, (QStringList{QStringLiteral("Windows11 Modern Dark"),
                                 QStringLiteral("Windows11 Modern Light")}));
    QAction* light = styles->actions().at(1);
    QAction* dark = styles->actions().at(0);
    QVERIFY(light->isChecked());

    light->trigger();
    QVERIFY(light->isChecked());
    QVERIFY(log.Messages.empty());
    QCOMPARE(window.Settings().Style(), std::string("Windows11 Modern Light"));

    dark->trigger();
    QVERIFY(dark->isChecked() && !light->isChecked());
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("設定は次回起動時から有効になります。"));
    QCOMPARE(window.Settings().Style(), std::string("Windows11 Modern Dark"));
    // Still the light colours until the next start.
    QVERIFY(window.palette().color(QPalette::Window).lightness() > 128);

    QAction* ja = MenuItem(window.Actions()->mniSettingsLanguage, QStringLiteral("日本語 [ja]"));
    QVERIFY(ja && ja->isChecked());
    const QString before = window.Actions()->actCreateNewPage->text();
    ja->trigger();
    QCOMPARE(window.Actions()->actCreateNewPage->text(), before);
    QCOMPARE(log.Messages.size(), std::size_t{1});
  }

  void anotherDesignSavesThePageAndRendersWithItsStyleSheet() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("design.wiki"), {{"Home", TNotation::Markdown, "body"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("body")));
    const QString sheet = QStringLiteral("document.querySelector('link[rel=stylesheet]').href");
    QVERIFY(Evaluate(window.brwMain(), sheet).toString().contains(QStringLiteral("/css/light/")));
    QAction* light = MenuItem(window.Actions()->mniSettingsDesign, QStringLiteral("light"));
    QAction* dark = MenuItem(window.Actions()->mniSettingsDesign, QStringLiteral("dark"));
    QVERIFY(light && dark && light->isChecked());

    window.Editor()->SetContent(QStringLiteral("edited"));
    window.Editor()->SetModified(true);
    light->trigger();
    QCOMPARE(StoredText(wiki, "Home"), std::string("body"));
    QVERIFY(window.Editor()->Modified());

    dark->trigger();
    QVERIFY(dark->isChecked() && !light->isChecked());
    QCOMPARE(StoredText(wiki, "Home"), std::string("edited"));
    QTRY_VERIFY(Evaluate(window.brwMain(), sheet).toString().contains(QStringLiteral("/css/dark/")));
    window.close();
    QCOMPARE(window.Settings().Design(), std::string("dark"));
    QVERIFY(log.Messages.empty());
  }

  // The stored language reaches the editor's dialogs, which are made at start-up, not only after a
  // switch in the menu.
  void editorDialogsReadTheStoredLanguageAfterARestart() {
    TSandbox sandbox;
    {
      TfrmMain first;
      ShowAndWait(first);
      QAction* english = MenuItem(first.Actions()->mniSettingsLanguage, QStringLiteral("English [en]"));
      QVERIFY(english);
      english->trigger();
      first.close();
      QCOMPARE(first.Settings().Language(), std::string("en"));
    }

    TfrmMain window;
    ShowAndWait(window);
    TfrmEditorFindDialog* find = window.Editor()->FindDialog();
    TfrmEditorReplaceDialog* replace = window.Editor()->ReplaceDialog();
    TTexts texts;
    CollectTexts(find, QStringLiteral("find"), texts);
    CollectTexts(replace, QStringLiteral("replace"), texts);
    TfrmReplaceConfirmDialog confirm(window.Editor());
    CollectTexts(&confirm, QStringLiteral("confirm"), texts);
    const QStringList left = JapaneseTexts(texts);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(find->grbDirection->title(), QStringLiteral("Direction"));
    QCOMPARE(find->rdbUp->text(), QStringLiteral("&Up"));
    QCOMPARE(find->btnClose->text(), QStringLiteral("Close"));
    QCOMPARE(replace->windowTitle(), QStringLiteral("Replace"));
    QCOMPARE(replace->btnExecute->text(), QStringLiteral("R&eplace"));
    QCOMPARE(replace->btnCancel->text(), QStringLiteral("Cancel"));
    QStringList labels;
    for (QLabel* label : replace->findChildren<QLabel*>()) labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("Re&place with:")), qPrintable(labels.join(QLatin1Char('|'))));

    window.Editor()->show();
    window.Editor()->activateWindow();
    // The macro menus, filled at the editor's first activation, name the macros in English too.
    QTRY_VERIFY(MacroMenuTexts(window).contains(QStringLiteral("Format")));
    const QStringList macroTexts = MacroMenuTexts(window);
    QVERIFY2(macroTexts.contains(QStringLiteral("&Bold")), qPrintable(macroTexts.join(QLatin1Char('|'))));
    for (const QString& text : macroTexts) QVERIFY2(!IsJapanese(text), qPrintable(text));
    replace->ShowDialog();
    QVERIFY(QTest::qWaitForWindowExposed(replace));
    const QString shot = qEnvironmentVariable("BRISKO_SCREENSHOT_DIR");
    if (!shot.isEmpty()) replace->grab().save(shot + QStringLiteral("/replace-en.png"));
    replace->close();
    window.close();
  }

  // A key the new language lacks keeps the text of the language before it, not the built-in one.
  void aMissingKeyKeepsThePreviousLanguagesText() {
    QTemporaryDir dir;
    auto write = [&](const char* name, const char* text) {
      QFile file(dir.filePath(QString::fromUtf8(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    write("en_English.txt", "EditorFind.Item.Direction=Direction\nEditorFind.Button.Close=Close\n");
    write("de_Deutsch.txt", "EditorFind.Button.Close=Schließen\n");
    TLanguage language(dir.path().toStdString());
    SetCaptionLanguage(&language);
    language.Load("en");
    TfrmEditorFindDialog dialog(nullptr);
    QCOMPARE(dialog.grbDirection->title(), QStringLiteral("Direction"));
    language.Load("de");
    dialog.SetCaptions();
    QCOMPARE(dialog.btnClose->text(), QStringLiteral("Schließen"));
    QCOMPARE(dialog.grbDirection->title(), QStringLiteral("Direction"));
    // A dialog made now has no earlier text: the key it lacks shows the built-in one.
    TfrmEditorFindDialog fresh(nullptr);
    QCOMPARE(fresh.grbDirection->title(), QStringLiteral("検索する方向"));
    QCOMPARE(fresh.btnClose->text(), QStringLiteral("Schließen"));
    SetCaptionLanguage(nullptr);
  }

  // An error that ended a command reads in the language's words where the captions know it.
  void aSearchPatternErrorIsToldInWords() {
    TMessageLog log;
    ShowErrorMessage(ESearchPatternError("missing closing parenthesis"), nullptr);
    ShowErrorMessage(std::runtime_error("other"), nullptr);
    QCOMPARE(log.Messages.size(), std::size_t{2});
    QCOMPARE(log.Messages[0].Text, QStringLiteral("検索パターンが正しくありません: 閉じかっこがありません"));
    QCOMPARE(log.Messages[1].Text, QStringLiteral("other"));
  }

  // Qt's own buttons and dialogs read in the chosen language.
  void standardDialogsFollowTheLanguage() {
    TSandbox sandbox;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("qt.wiki"), {{"Gone", TNotation::Markdown, "x"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QCOMPARE(window.CurrentIndex(), 0);

    QString yes, no;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      yes = box->button(QMessageBox::Yes)->text();
      no = box->button(QMessageBox::No)->text();
      box->button(QMessageBox::No)->click();
    });
    window.Actions()->actDeletePage->trigger();
    QVERIFY2(yes.contains(QStringLiteral("はい")), qPrintable(yes));
    QVERIFY2(no.contains(QStringLiteral("いいえ")), qPrintable(no));
    QCOMPARE(window.Session().Pages().size(), std::size_t{1});

    QStringList buttons;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
        buttons << button->text();
      dialog->reject();
    });
    window.Actions()->actOpenWiki->trigger();
    QCOMPARE(buttons.size(), 2);
    for (const QString& text : buttons) QVERIFY2(IsJapanese(text), qPrintable(text));
  }
};

BRISKO_GUI_TEST_MAIN(LanguagesTest)

#include "tst_languages.moc"
