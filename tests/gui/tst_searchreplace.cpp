#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/SearchTab.h"
#include "editor/EditorForm.h"
#include "ui/dialogs/ReplacePagesForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

QStringList Titles(QListWidget* list) {
  QStringList titles;
  for (int row = 0; row < list->count(); ++row)
    titles << list->item(row)->text() + QLatin1Char('=') +
                  QString::number(list->item(row)->data(TSearchTab::kMatchCountRole).toInt());
  return titles;
}

// Waits until the search started by typing has shown its results.
void WaitForTypedSearch(TSearchTab* search, QSignalSpy& finished) {
  QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 && !search->Searching(), 20000);
  finished.clear();
}

}  // namespace

class SearchReplaceTest : public QObject {
  Q_OBJECT

 private slots:
  void typingSearchesWithoutTheButton() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("type.wiki"), {{"Apples", TNotation::Markdown, "red fruit, red skin\r\nno\r\nred end"},
                                      {"Bananas", TNotation::Markdown, "yellow"},
                                      {"Red list", TNotation::Markdown, "one red"},
                                      {"Cherries", TNotation::Markdown, "  Red too"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.pgcSide()->setCurrentIndex(2);
    TSearchTab* search = window.SearchTab();
    QSignalSpy finished(search, &TSearchTab::searchFinished);
    QTest::keyClicks(search->edtSearch(), QStringLiteral("red"));
    WaitForTypedSearch(search, finished);
    QListWidget* results = search->lsbSearchResult();
    QCOMPARE(Titles(results), (QStringList{"Apples=3", "Red list=2", "Cherries=1"}));
    const QVariantList lines = results->item(0)->data(TSearchTab::kMatchLinesRole).toList();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].toMap().value("text").toString(), QStringLiteral("red fruit, red skin"));
    QCOMPARE(lines[0].toMap().value("marks").toList().size(), 2);
    QCOMPARE(lines[1].toMap().value("text").toString(), QStringLiteral("red end"));
    QCOMPARE(results->item(2)->data(TSearchTab::kMatchLineRole).toString(), QStringLiteral("Red too"));

    // The sort choice: title matches first, then by the number of matches.
    search->cmbSearchOrder()->setCurrentIndex(1);
    WaitForTypedSearch(search, finished);
    QCOMPARE(Titles(results), (QStringList{"Red list=2", "Apples=3", "Cherries=1"}));

    // A result opens its page at the first match, as before.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(results->item(1)).center());
    QTRY_COMPARE(window.CurrentIndex(), 0);

    // A pattern being typed that does not compile is told under the field, not in a box.
    search->cmbSearchOrder()->setCurrentIndex(0);
    search->ckbRegex()->setChecked(true);
    WaitForTypedSearch(search, finished);
    QTest::keyClicks(search->edtSearch(), QStringLiteral("("));
    WaitForTypedSearch(search, finished);
    QVERIFY(search->lblSearchError()->isVisibleTo(search->tbsSearch()));
    QVERIFY(search->lblSearchError()->text().contains(QStringLiteral("閉じかっこ")));
    QVERIFY(log.Messages.empty());
    QTest::keyClick(search->edtSearch(), Qt::Key_Backspace);
    WaitForTypedSearch(search, finished);
    QVERIFY(!search->lblSearchError()->isVisibleTo(search->tbsSearch()));
    QCOMPARE(results->count(), 3);

    // The button still searches as it always did, with its message box for a bad pattern.
    search->edtSearch()->setText(QStringLiteral("yel+ow"));
    search->actSearchPageExecute();
    QCOMPARE(Titles(results), (QStringList{"Bananas=1"}));
    search->edtSearch()->setText(QStringLiteral("["));
    search->actSearchPageExecute();
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(results->count(), 0);
  }

  void replacePreviewApplyAndUndo() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("replace.wiki"),
                                          {{"Home", TNotation::Markdown, "Ann Lee wrote to Ann."},
                                           {"Other", TNotation::Markdown, "nothing"},
                                           {"Notes", TNotation::Markdown, "ask Ann"},
                                           {"Locked", TNotation::Markdown, "Ann too"}},
                                          "Home");
    {
      TWikiFile file;
      file.Open(wiki.toStdString());
      file.Connection().Execute("UPDATE documents SET read_only = 1 WHERE title = 'Locked';");
    }
    const std::vector<std::string> titles = {"Home", "Other", "Notes", "Locked"};
    std::vector<std::string> before;
    for (const std::string& title : titles) before.push_back(StoredText(wiki, title));

    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QAction* replace = window.SearchTab()->actReplaceInPages();
    QVERIFY(replace->isEnabled());
    bool inWikiMenu = false;
    for (QAction* menu : window.menuBar()->actions())
      if (menu->menu() && menu->menu()->actions().contains(replace)) inWikiMenu = true;
    QVERIFY(inWikiMenu);
    window.SearchTab()->edtSearch()->setText(QStringLiteral("Ann"));

    bool ran = false;
    WhenModal<TfrmReplacePages>([&](TfrmReplacePages* form) {
      ran = true;
      QCOMPARE(form->edtSearchText()->text(), QStringLiteral("Ann"));
      form->edtReplaceText()->setText(QStringLiteral("Bo"));
      QTest::mouseClick(form->btnPreview(), Qt::LeftButton);
      QTreeWidget* pages = form->lsvPages();
      QCOMPARE(pages->topLevelItemCount(), 3);
      QCOMPARE(pages->topLevelItem(0)->text(0), QStringLiteral("Home"));
      QCOMPARE(pages->topLevelItem(0)->childCount(), 2);
      QCOMPARE(pages->topLevelItem(1)->text(0), QStringLiteral("Notes"));
      QCOMPARE(pages->topLevelItem(2)->text(0), QStringLiteral("Locked"));
      QVERIFY(pages->topLevelItem(2)->isDisabled());
      QVERIFY(form->txtDiff()->toPlainText().contains(QStringLiteral("Bo Lee")));
      // Leaving out the second match of Home and the whole of Notes.
      pages->topLevelItem(0)->child(1)->setCheckState(0, Qt::Unchecked);
      pages->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
      QTest::mouseClick(form->btnApply(), Qt::LeftButton);
      QCOMPARE(StoredText(wiki, "Home"), std::string("Bo Lee wrote to Ann."));
      QCOMPARE(StoredText(wiki, "Notes"), before[2]);
      QCOMPARE(StoredText(wiki, "Locked"), before[3]);
      // The page shown follows.
      QCOMPARE(window.Editor()->edtMain()->text(), QStringLiteral("Bo Lee wrote to Ann."));
      QVERIFY(form->btnUndo()->isEnabled());
      QTest::mouseClick(form->btnUndo(), Qt::LeftButton);
      for (std::size_t i = 0; i < titles.size(); ++i) QCOMPARE(StoredText(wiki, titles[i]), before[i]);
      QVERIFY(!form->btnUndo()->isEnabled());
      form->accept();
    });
    replace->trigger();
    QVERIFY(ran);
    for (std::size_t i = 0; i < titles.size(); ++i) QCOMPARE(StoredText(wiki, titles[i]), before[i]);
    QCOMPARE(window.Editor()->edtMain()->text(), QString::fromStdString(before[0]));
    QVERIFY(log.Messages.empty());
  }
};

BRISKO_GUI_TEST_MAIN(SearchReplaceTest)
#include "tst_searchreplace.moc"
