#include <QMenu>
#include <QSignalSpy>
#include <functional>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/SearchTab.h"
#include "app/WikiEvents.h"
#include "editor/EditorForm.h"

using namespace brisko;
using namespace brisko::test;

Q_DECLARE_METATYPE(brisko::TWikiChanges)

namespace {

std::vector<TPageSpec> LinkedPages() {
  return {{"A", TNotation::Markdown, "# A\n"},
          {"B", TNotation::Markdown, "to [[A]]\n"},
          {"C", TNotation::Markdown, "to [[A]] and [[B]]\n"}};
}

QStringList Texts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QAction* MenuItem(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

TWikiChanges ChangesOf(const QSignalSpy& spy, qsizetype at) { return spy.at(at).at(0).value<TWikiChanges>(); }

}  // namespace

class WikiEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qRegisterMetaType<TWikiChanges>(); }

  // Each listener hears once per command, with everything the command changed.
  void aCommandIsToldOnceWithWhatItChanged() {
    using C = TWikiChange;
    struct TCase {
      const char* Name;
      std::function<void(TWikiSession&)> Command;
      TWikiChanges Expected;
    };
    const std::vector<TCase> cases = {
        {"create", [](TWikiSession& s) { s.CreatePage("New", TNotation::Markdown); },
         C::PageInserted | C::CurrentPage},
        {"copy", [](TWikiSession& s) { s.CopyPage("A copy"); }, C::PageInserted | C::CurrentPage},
        {"delete the current page", [](TWikiSession& s) { s.DeletePage(s.CurrentIndex()); },
         C::PageRemoved | C::CurrentPage},
        {"rename", [](TWikiSession& s) { s.RenamePage(0, "A2"); }, C::PageChanged},
        // Two other pages change with it: still one refresh.
        {"rename rewriting links", [](TWikiSession& s) { s.Links().RenamePageRewritingLinks(0, "A2"); },
         C::PageChanged},
        {"notation", [](TWikiSession& s) { s.SetNotation(0, TNotation::Text); }, C::PageChanged},
        {"move", [](TWikiSession& s) { s.MovePage(0, 2); }, C::PageMoved},
        {"sort", [](TWikiSession& s) { s.Sort(TSortKey::Title, true); }, C::PagesReset},
        {"another current page", [](TWikiSession& s) { s.SetCurrentIndex(1); }, C::CurrentPage},
        {"leave", [](TWikiSession& s) { s.Leave(); }, C::PagesReset | C::CurrentPage},
        {"a refused rename",
         [](TWikiSession& s) {
           try {
             s.RenamePage(0, "B");
           } catch (const std::exception&) {
           }
         },
         {}},
        {"nothing", [](TWikiSession&) {}, {}},
    };
    for (const TCase& test : cases) {
      TSandbox sandbox;
      TWikiSession session;
      session.Open(sandbox.MakeWiki(QStringLiteral("events.wiki"), LinkedPages()).toStdString());
      TWikiEvents events(session);
      events.Settle();
      QSignalSpy first(&events, &TWikiEvents::changed);
      QSignalSpy second(&events, &TWikiEvents::changed);
      test.Command(session);
      QVERIFY2(first.isEmpty(), test.Name);
      events.Settle();
      const int expected = test.Expected ? 1 : 0;
      QVERIFY2(first.size() == expected && second.size() == expected, test.Name);
      if (expected) {
        QVERIFY2(ChangesOf(first, 0) == test.Expected, test.Name);
        QVERIFY2(ChangesOf(second, 0) == test.Expected, test.Name);
      }
      // Told once: the command's changes are not told again when the loop turns.
      QCoreApplication::processEvents();
      QVERIFY2(first.size() == expected, test.Name);
    }
  }

  void changesNobodySettlesAreToldWhenTheLoopTurns() {
    TSandbox sandbox;
    TWikiSession session;
    session.Open(sandbox.MakeWiki(QStringLiteral("events.wiki"), LinkedPages()).toStdString());
    TWikiEvents events(session);
    events.Settle();
    QSignalSpy spy(&events, &TWikiEvents::changed);
    QSignalSpy rows(&events, &TWikiEvents::pageChanged);
    session.Links().RenamePageRewritingLinks(0, "A2");
    // The rows follow at once, each page of its own.
    QCOMPARE(rows.size(), 3);
    QVERIFY(spy.isEmpty());
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(ChangesOf(spy, 0), TWikiChanges(TWikiChange::PageChanged));
  }

  void whatTheCallerShowedItselfIsLeftOut() {
    TSandbox sandbox;
    TWikiSession session;
    session.Open(sandbox.MakeWiki(QStringLiteral("events.wiki"), LinkedPages()).toStdString());
    TWikiEvents events(session);
    events.Settle();
    QSignalSpy spy(&events, &TWikiEvents::changed);
    session.SetCurrentIndex(2);
    events.Settle(TWikiChange::CurrentPage);
    QVERIFY(spy.isEmpty());
    // The page left out counts as told.
    events.Settle();
    QVERIFY(spy.isEmpty());
    session.DeletePage(2);
    events.Settle(TWikiChange::CurrentPage);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(ChangesOf(spy, 0), TWikiChanges(TWikiChange::PageRemoved));
  }

  // One command, every part of the window follows it.
  void theWindowFollowsADeletedPage() {
    TSandbox sandbox;
    TMessageLog log;
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(sandbox.MakeWiki(QStringLiteral("events.wiki"), LinkedPages()));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("A")));
    TSearchTab* search = window.SearchTab();
    search->edtSearch()->setText(QStringLiteral("A"));
    search->actSearchPageExecute();
    QCOMPARE(Texts(search->lsbSearchResult()), (QStringList{"A", "B", "C"}));

    window.Actions()->actDeletePage->trigger();
    QCOMPARE(StoredText(window.OpenedWikiPath(), "A"), std::string("<no page>"));
    QCOMPARE(window.CurrentDocument()->Title(), std::string("B"));
    QCOMPARE(window.lsbTitle()->SelectedRow(), 0);
    QCOMPARE(Texts(search->lsbSearchResult()), (QStringList{"B", "C"}));
    QCOMPARE(window.Editor()->Content(), QStringLiteral("to [[A]]\n"));
    QVERIFY(window.Actions()->actDeletePage->isEnabled());
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("to")));
    QTRY_VERIFY(window.windowTitle().startsWith(QStringLiteral("B - events.wiki")));
    if (const QString folder = qEnvironmentVariable("BRISKO_SCREENSHOTS"); !folder.isEmpty())
      window.grab().save(QDir(folder).filePath(QStringLiteral("after-delete.png")));
  }

  // A choice the page follows is told once, as a settings change; choosing the current one tells nothing.
  void aDesignOrLanguageChoiceIsToldOnceAsASettingsChange() {
    struct TCase {
      const char* Name;
      QMenu* (*Menu)(TfrmMain&);
      const char* Item;
      int Expected;
    };
    const std::vector<TCase> cases = {
        {"another design", [](TfrmMain& w) { return w.Actions()->mniSettingsDesign; }, "dark", 1},
        {"the current design", [](TfrmMain& w) { return w.Actions()->mniSettingsDesign; }, "light", 0},
        {"another language", [](TfrmMain& w) { return w.Actions()->mniSettingsLanguage; }, "English [en]", 1},
    };
    for (const TCase& test : cases) {
      TSandbox sandbox;
      TMessageLog log;
      TfrmMain window;
      ShowAndWait(window);
      window.OpenWiki(sandbox.MakeWiki(QStringLiteral("events.wiki"), LinkedPages()));
      QVERIFY2(WaitForContent(window.brwMain(), QStringLiteral("A")), test.Name);
      QCoreApplication::processEvents();
      QSignalSpy spy(&window.Events(), &TWikiEvents::changed);
      QAction* item = MenuItem(test.Menu(window), QString::fromUtf8(test.Item));
      QVERIFY2(item, test.Name);
      item->trigger();
      QCoreApplication::processEvents();
      QVERIFY2(spy.size() == test.Expected, test.Name);
      if (test.Expected) QVERIFY2(ChangesOf(spy, 0) == TWikiChange::Settings, test.Name);
    }
  }

  // A change told while a click on the page list waits to be chosen does not take the click's row.
  void aClickWaitingToBeChosenKeepsItsRow() {
    TSandbox sandbox;
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(sandbox.MakeWiki(QStringLiteral("events.wiki"), LinkedPages()));
    QCOMPARE(window.CurrentIndex(), 0);
    // A change nobody settles, as a dialog's own write makes.
    window.Session().RenamePage(2, "C2");
    window.SelectPageByIndex(1);
    QTRY_COMPARE(window.CurrentIndex(), 1);
    QCOMPARE(window.lsbTitle()->SelectedRow(), 1);
    QCOMPARE(window.lsbTitle()->model()->index(2, 0).data().toString(), QStringLiteral("C2"));
  }
};

BRISKO_GUI_TEST_MAIN(WikiEventsTest)
#include "tst_wikievents.moc"
