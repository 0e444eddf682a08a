#include <Qsci/qsciscintilla.h>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTextCharFormat>

#include "GuiTestSupport.h"
#include "app/CalendarTab.h"
#include "app/JournalCommands.h"
#include "app/TemplatePageForm.h"
#include "editor/EditorForm.h"
#include "ui/Captions.h"

using namespace brisko;
using namespace brisko::test;

namespace {

QString TodaysTitle() {
  return QStringLiteral("Journal/") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString CurrentTitle(TfrmMain& window) {
  return window.CurrentDocument() ? Q(window.CurrentDocument()->Title()) : QString();
}

long CaretPosition(TfrmMain& window) {
  return window.Editor()->edtMain()->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
}

void PressTodayKey(TfrmMain& window) {
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.lsbTitle(), Qt::Key_D, Qt::ControlModifier);
}

// Clicks the cell of `day` of the shown month (days 15 to 21 show only once in the grid).
void ClickDay(QCalendarWidget* calendar, int day) {
  auto* view = calendar->findChild<QTableView*>();
  QVERIFY(view);
  QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int column = 0; column < model->columnCount(); ++column) {
      const QModelIndex index = model->index(row, column);
      if (index.data().toString() != QString::number(day)) continue;
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
      return;
    }
  }
  QFAIL("no such day shown");
}

bool Marked(QCalendarWidget* calendar, const QDate& day) {
  return calendar->dateTextFormat(day).fontWeight() == QFont::Bold;
}

}  // namespace

class JournalTest : public QObject {
  Q_OBJECT

 private slots:
  void ctrlDTwiceOnOneDayOpensTheSamePage() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("journal ゴ.wiki"),
                         {{"Start", TNotation::Markdown, "start"},
                          {"Templates/Journal", TNotation::Pukiwiki, "* {{title}}\n{{cursor}}\n"}});
    TfrmMain window;
    ShowAndWait(window);
    // Without a wiki there is no day to open.
    QVERIFY(!window.Journal()->actTodaysPage()->isEnabled());
    QVERIFY(!window.Journal()->CalendarTab()->calMonth()->isEnabled());
    window.OpenWiki(wiki);
    QVERIFY(window.Journal()->CalendarTab()->calMonth()->isEnabled());
    QCOMPARE(CurrentTitle(window), QStringLiteral("Start"));
    QVERIFY(window.Journal()->actTodaysPage()->isEnabled());
    QCOMPARE(window.Journal()->actTodaysPage()->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    PressTodayKey(window);
    QTRY_COMPARE(CurrentTitle(window), TodaysTitle());
    QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Pukiwiki);
    QCOMPARE(StoredText(wiki, TodaysTitle().toStdString()), "* " + TodaysTitle().toStdString() + "\n\n");
    QVERIFY(window.Editor()->isVisible());
    QCOMPARE(CaretPosition(window), long(TodaysTitle().toUtf8().size() + 3));

    window.SelectPageByIndex(0);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Start"));
    PressTodayKey(window);
    QTRY_COMPARE(CurrentTitle(window), TodaysTitle());
    QCOMPARE(window.DocumentList().size(), std::size_t{3});
    QVERIFY(log.Messages.empty());
  }

  void calendarMarksTheDaysWithPagesAndAClickOnAnEmptyDayCreatesIt() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("calendar.wiki"),
                         {{"Journal/2024-03-05", TNotation::Markdown, "fifth"},
                          {"Journal/2024-03-20", TNotation::Markdown, "twentieth"},
                          {"Journal/2024-04-16", TNotation::Markdown, "april"},
                          {"Templates/Journal", TNotation::Markdown, "# {{title}}\n\n- {{cursor}}\n"}});
    TfrmMain window;
    window.resize(1000, 700);
    ShowAndWait(window);
    window.OpenWiki(wiki);
    TCalendarTab* tab = window.Journal()->CalendarTab();
    QCalendarWidget* calendar = tab->calMonth();
    window.pgcSide()->setCurrentWidget(tab);
    QSignalSpy refreshed(tab, &TCalendarTab::refreshed);
    calendar->setCurrentPage(2024, 3);
    QVERIFY(refreshed.count() > 0);
    QVERIFY(Marked(calendar, QDate(2024, 3, 5)));
    QVERIFY(Marked(calendar, QDate(2024, 3, 20)));
    QVERIFY(!Marked(calendar, QDate(2024, 3, 16)));
    QVERIFY(!Marked(calendar, QDate(2024, 3, 6)));
    QCOMPARE(calendar->locale().language(), QLocale::Japanese);
    // Kept for a look when asked for; the test does not depend on it.
    if (const QString folder = qEnvironmentVariable("BRISKO_SCREENSHOTS"); !folder.isEmpty())
      window.grab().save(QDir(folder).filePath(QStringLiteral("calendar-ja.png")));

    QSignalSpy opened(window.Journal(), &TJournalCommands::dayOpened);
    ClickDay(calendar, 16);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened[0][0].toDate(), QDate(2024, 3, 16));
    QCOMPARE(opened[0][1].toBool(), true);
    QCOMPARE(CurrentTitle(window), QStringLiteral("Journal/2024-03-16"));
    QCOMPARE(StoredText(wiki, "Journal/2024-03-16"), std::string("# Journal/2024-03-16\n\n- \n"));
    QVERIFY(window.Editor()->isVisible());
    QCOMPARE(CaretPosition(window), long(std::string("# Journal/2024-03-16\n\n- ").size()));
    QVERIFY(Marked(calendar, QDate(2024, 3, 16)));

    // A day that has its page opens it.
    window.activateWindow();
    ClickDay(calendar, 20);
    QTRY_COMPARE(opened.count(), 2);
    QCOMPARE(opened[1][1].toBool(), false);
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Journal/2024-03-20"));
    QCOMPARE(window.DocumentList().size(), std::size_t{5});

    // Previous and next walk the days that have pages, across months.
    window.Journal()->actNextDay()->trigger();
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Journal/2024-04-16"));
    window.Journal()->actPreviousDay()->trigger();
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Journal/2024-03-20"));
    window.Journal()->actPreviousDay()->trigger();
    QTRY_COMPARE(CurrentTitle(window), QStringLiteral("Journal/2024-03-16"));
    QVERIFY(log.Messages.empty());
  }

  void newPageFromTemplateListsTheTemplatesAndFillsTheChosenOne() {
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("templates.wiki"),
                         {{"Home", TNotation::Markdown, "home"},
                          {"Templates/Meeting", TNotation::Pukiwiki, "* {{title}}\n{{date:yyyy}} {{x}}"},
                          {"Templates/Plain", TNotation::Text, "plain {{cursor}}"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QAction* action = window.Journal()->actNewPageFromTemplate();
    QVERIFY(action->isEnabled());
    QStringList listed;
    WhenModal<TfrmTemplatePage>([&](TfrmTemplatePage* dialog) {
      for (int i = 0; i < dialog->lsbTemplates()->count(); ++i)
        listed << dialog->lsbTemplates()->item(i)->text();
      dialog->lsbTemplates()->setCurrentRow(0);
      dialog->edtName()->setText(QStringLiteral("Weekly & ゴ"));
      dialog->accept();
    });
    action->trigger();
    QCOMPARE(listed, (QStringList{QStringLiteral("Templates/Meeting"), QStringLiteral("Templates/Plain")}));
    QCOMPARE(CurrentTitle(window), QStringLiteral("Weekly & ゴ"));
    QCOMPARE(window.CurrentIndex(), 1);
    QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Pukiwiki);
    QCOMPARE(StoredText(wiki, "Weekly & ゴ"),
             "* Weekly & ゴ\n" + std::to_string(QDate::currentDate().year()) + " {{x}}");

    // A taken name is refused with the window's own message, and nothing is made.
    window.Journal()->CreateFromTemplate("Home", "Templates/Plain");
    QCOMPARE(log.Messages.size(), std::size_t{1});
    QCOMPARE(log.Messages[0].Text,
             QStringLiteral("ページ名「Home」は存在しています。ほかの名称にしてください。"));
    QCOMPARE(window.DocumentList().size(), std::size_t{4});
  }
};

BRISKO_GUI_TEST_MAIN(JournalTest)
#include "tst_journal.moc"
