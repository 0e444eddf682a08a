#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <functional>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/RecoveryController.h"
#include "editor/EditorForm.h"
#include "ui/dialogs/HistoryForm.h"
#include "ui/dialogs/OutsideChangeForm.h"
#include "ui/dialogs/RecoveryForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Another program (brisko-cli) sets a page's text.
void SetWithCli(const QString& wiki, const QString& title, const QByteArray& text) {
  QProcess cli;
  cli.start(QStringLiteral(BRISKO_CLI_PATH), {QStringLiteral("set"), wiki, title, QStringLiteral("--text")});
  QVERIFY(cli.waitForStarted());
  cli.write(text);
  cli.closeWriteChannel();
  QVERIFY(cli.waitForFinished(30000));
  QCOMPARE(cli.exitCode(), 0);
}

// Types into the editor as a user would, so that the text counts as changed.
void Type(TfrmMain& window, const QString& text) {
  if (!window.Editor()->isVisible()) window.Actions()->actEditPage->trigger();
  QsciScintilla* edit = window.Editor()->edtMain();
  edit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  QTest::keyClicks(edit, text);
  QVERIFY(window.Editor()->Modified());
}

void Activate(TfrmMain& window) {
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activate);
}

// The journal lies in the sandbox, not in the user's state folder.
struct TStateFolder {
  explicit TStateFolder(const TSandbox& sandbox) {
    qputenv("XDG_STATE_HOME", sandbox.Path(QStringLiteral("state")).toUtf8());
  }
};

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

 private slots:
  // A window that ends without saving (as in a crash) leaves the typed text in the journal; the
  // next open offers it, and restore puts it into the editor unsaved while discard drops it.
  void recoveryIsOfferedAndRestoredOrDiscarded() {
    TSandbox sandbox;
    TStateFolder state(sandbox);
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("r.wiki"), {{"A", TNotation::Text, "stored A\n"},
                                                                     {"B", TNotation::Text, "stored B\n"}});
    for (const bool restore : {true, false}) {
      {
        // Ends without being closed, as in a crash: nothing is saved.
        TfrmMain window;
        ShowAndWait(window);
        window.OpenWiki(wiki);
        window.SelectPageByIndex(1);
        QTRY_COMPARE(window.CurrentIndex(), 1);
        Type(window, QStringLiteral("typed words"));
        const TRecoveryJournal& journal = window.Recovery()->Journal();
        QTRY_VERIFY_WITH_TIMEOUT(
            journal.Read(window.Session().Recovery().Identity(), window.CurrentDocument()->Id()).has_value(),
            10000);
      }
      QCOMPARE(StoredText(wiki, "B"), std::string("stored B\n"));

      TfrmMain window;
      ShowAndWait(window);
      QString shownDiff, shownMessage;
      WhenModal<TfrmRecovery>([&](TfrmRecovery* dialog) {
        shownDiff = dialog->txtDiff()->toPlainText();
        shownMessage = dialog->lblMessage()->text();
        (restore ? dialog->btnRestore() : dialog->btnDiscard())->click();
      });
      window.OpenWiki(wiki);
      QVERIFY(shownDiff.contains(QStringLiteral("stored B")));
      QVERIFY(shownDiff.contains(QStringLiteral("typed words")));
      // When the text was written: a moment ago.
      QVERIFY2(shownMessage.contains(QStringLiteral("書かれた日時: ") +
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd"))),
               qPrintable(shownMessage));
      const std::int32_t id = window.CurrentDocument()->Id();
      if (restore) {
        QCOMPARE(window.CurrentDocument()->Title(), std::string("B"));
        QCOMPARE(window.Editor()->Content(), QStringLiteral("stored B\ntyped words"));
        QVERIFY(window.Editor()->Modified());
        // The view shows the restored text at once, not the stored one.
        QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("typed words")));
        QCOMPARE(StoredText(wiki, "B"), std::string("stored B\n"));
        // Saved as any edit: the journal entry goes with the save.
        window.WriteContent();
        QCOMPARE(StoredText(wiki, "B"), std::string("stored B\ntyped words"));
        QVERIFY(!window.Recovery()->Journal().Read(window.Session().Recovery().Identity(), id));
        // Back for the discard round.
        SetWithCli(wiki, QStringLiteral("B"), "stored B\n");
      } else {
        QVERIFY(!window.Editor()->Modified());
        QCOMPARE(StoredText(wiki, "B"), std::string("stored B\n"));
        QVERIFY(window.Recovery()->Journal().Orphans(window.Session().Recovery().Identity()).empty());
      }
      QVERIFY(log.Messages.empty());
    }
  }

  void historyWindowListsDiffsAndRestoresVersions() {
    TSandbox sandbox;
    TStateFolder state(sandbox);
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("h.wiki"),
                         {{"A", TNotation::Text, "one two\nkeep\n"}, {"B", TNotation::Text, "page B\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    for (const char* text : {"one three\nkeep\n", "one four\nkeep\nmore\n"}) {
      window.Editor()->SetContent(QString::fromUtf8(text));
      window.Editor()->SetModified(true);
      window.WriteContent();
    }
    QVERIFY(window.Recovery()->actPageHistory()->isEnabled());

    int listed = -1;
    QString diff;
    WhenModal<TfrmHistory>([&](TfrmHistory* dialog) {
      listed = dialog->lsvVersions()->topLevelItemCount();
      // The oldest, "one two", against the current text; lines changed of the newest kept version.
      dialog->lsvVersions()->setCurrentItem(dialog->lsvVersions()->topLevelItem(listed - 1));
      diff = dialog->txtDiff()->toHtml();
      dialog->btnRestore()->click();
      listed = dialog->lsvVersions()->topLevelItemCount();
      dialog->accept();
    });
    window.Recovery()->actPageHistory()->trigger();
    QVERIFY(diff.contains(QStringLiteral("two")));
    QVERIFY(diff.contains(QStringLiteral("four")));
    QVERIFY(diff.contains(QStringLiteral("more")));
    QCOMPARE(StoredText(wiki, "A"), std::string("one two\nkeep\n"));
    QCOMPARE(window.Editor()->Content(), QStringLiteral("one two\nkeep\n"));
    QVERIFY(!window.Editor()->Modified());
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("one two")));
    // The restore is a version of its own: the replaced text is kept.
    QCOMPARE(listed, 3);
    QCOMPARE(VersionTexts(wiki, "A"),
             (std::vector<std::string>{"one two\nkeep\n", "one three\nkeep\n", "one four\nkeep\nmore\n"}));

    // Unsaved text in the editor is saved before a restore, so it too stays in the history.
    window.Editor()->SetContent(QStringLiteral("unsaved"));
    window.Editor()->SetModified(true);
    WhenModal<TfrmHistory>([&](TfrmHistory* dialog) {
      dialog->lsvVersions()->setCurrentItem(dialog->lsvVersions()->topLevelItem(0));
      dialog->btnRestore()->click();
      dialog->accept();
    });
    window.Recovery()->actPageHistory()->trigger();
    QCOMPARE(StoredText(wiki, "A"), std::string("one four\nkeep\nmore\n"));
    QCOMPARE(VersionTexts(wiki, "A").back(), std::string("unsaved"));

    // A deleted page comes back with its text; a taken title gets a number.
    window.SelectPageByIndex(1);
    QTRY_COMPARE(window.CurrentIndex(), 1);
    window.Actions()->actDeletePage->trigger();
    QCOMPARE(StoredText(wiki, "B"), std::string("<no page>"));
    window.CreateNewPage("B");
    QString shownText;
    WhenModal<TfrmDeletedPages>([&](TfrmDeletedPages* dialog) {
      QCOMPARE(dialog->lsvPages()->topLevelItemCount(), 1);
      shownText = dialog->txtText()->toPlainText();
      dialog->btnRestore()->click();
      QCOMPARE(dialog->lsvPages()->topLevelItemCount(), 0);
      dialog->accept();
    });
    window.Recovery()->actDeletedPages()->trigger();
    QCOMPARE(shownText, QStringLiteral("page B\n"));
    QCOMPARE(StoredText(wiki, "B (2)"), std::string("page B\n"));
    QCOMPARE(window.CurrentDocument()->Title(), std::string("B (2)"));
    QCOMPARE(window.Editor()->Content(), QStringLiteral("page B\n"));
    for (const TMessageLog::TEntry& message : log.Messages) QCOMPARE(message.Kind, TMessageKind::Confirm);
  }

  // Another program changes the shown page while nothing is edited: activation shows its text.
  void anOutsideChangeRefreshesWhatIsShown() {
    TSandbox sandbox;
    TStateFolder state(sandbox);
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("o.wiki"), {{"A", TNotation::Text, "mine A\n"}, {"B", TNotation::Text, "mine B\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("mine A")));
    SetWithCli(wiki, QStringLiteral("A"), "their A\n");
    Activate(window);
    QTRY_COMPARE(window.Editor()->Content(), QStringLiteral("their A\n"));
    QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("their A")));
    QVERIFY(!window.Editor()->Modified());

    // A sync service puts a copy in its place: another file under the same name.
    const QString copy = sandbox.Path(QStringLiteral("copy.wiki"));
    QVERIFY(QFile::copy(wiki, copy));
    {
      TConnection connection;
      connection.Open(copy.toStdString(), TOpenMode::Existing);
      connection.Execute(
          "UPDATE contents SET content = 'synced A' WHERE id = (SELECT id FROM documents WHERE title = "
          "'A');");
      connection.Execute("UPDATE documents SET title = 'B2' WHERE title = 'B';");
    }
    QVERIFY(::rename(copy.toLocal8Bit().constData(), wiki.toLocal8Bit().constData()) == 0);
    Activate(window);
    QTRY_COMPARE(window.Editor()->Content(), QStringLiteral("synced A"));
    QCOMPARE(window.lsbTitle()->model()->index(1, 0).data().toString(), QStringLiteral("B2"));
    // Saving goes to the new file.
    Type(window, QStringLiteral(" edited"));
    window.WriteContent();
    QCOMPARE(StoredText(wiki, "A"), std::string("synced A edited"));
    QVERIFY(log.Messages.empty());
  }

  // The edited page changed outside: asked at activation or at the save, each answer does what it
  // says and neither text is lost.
  // Deleted outside while edited: the question names the page; keeping mine makes it again.
  void aPageDeletedWhileEditedIsNamedAndMadeAgain() {
    TSandbox sandbox;
    TStateFolder state(sandbox);
    TMessageLog log;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("d.wiki"),
                         {{"Kept", TNotation::Text, "k\n"}, {"Gone", TNotation::Markdown, "base\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    window.SelectPageByTitle("Gone");
    QTRY_COMPARE(window.CurrentDocument()->Title(), std::string("Gone"));
    Type(window, QStringLiteral("mine"));
    QProcess cli;
    cli.start(QStringLiteral(BRISKO_CLI_PATH), {QStringLiteral("delete"), wiki, QStringLiteral("Gone")});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QString message;
    WhenModal<TfrmOutsideChange>([&](TfrmOutsideChange* dialog) {
      for (QLabel* label : dialog->findChildren<QLabel*>()) message += label->text();
      dialog->btnKeepMine()->click();
    });
    window.WriteContent();
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains(QStringLiteral("Gone")), qPrintable(message));
    QCOMPARE(StoredText(wiki, "Gone"), std::string("base\nmine"));
    QVERIFY(log.Messages.empty());
  }

  void anOutsideChangeOfTheEditedPageAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("atSave");
    QTest::newRow("keep mine, at activation") << int(TfrmOutsideChange::TAnswer::KeepMine) << false;
    QTest::newRow("keep mine, at save") << int(TfrmOutsideChange::TAnswer::KeepMine) << true;
    QTest::newRow("take theirs") << int(TfrmOutsideChange::TAnswer::TakeTheirs) << true;
    QTest::newRow("keep both") << int(TfrmOutsideChange::TAnswer::KeepBoth) << false;
  }
  void anOutsideChangeOfTheEditedPageAsks() {
    QFETCH(int, answer);
    QFETCH(bool, atSave);
    TSandbox sandbox;
    TStateFolder state(sandbox);
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("e.wiki"), {{"A", TNotation::Text, "base\n"}, {"B", TNotation::Text, "page B\n"}});
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    Type(window, QStringLiteral("mine"));
    SetWithCli(wiki, QStringLiteral("A"), "theirs\n");

    bool asked = false;
    QString diff;
    WhenModal<TfrmOutsideChange>([&](TfrmOutsideChange* dialog) {
      asked = true;
      diff = dialog->txtDiff()->toPlainText();
      const auto chosen = static_cast<TfrmOutsideChange::TAnswer>(answer);
      (chosen == TfrmOutsideChange::TAnswer::KeepMine     ? dialog->btnKeepMine()
       : chosen == TfrmOutsideChange::TAnswer::TakeTheirs ? dialog->btnTakeTheirs()
                                                          : dialog->btnKeepBoth())
          ->click();
    });
    if (atSave) {
      window.WriteContent();
    } else {
      Activate(window);
    }
    QTRY_VERIFY(asked);
    QVERIFY(diff.contains(QStringLiteral("theirs")) && diff.contains(QStringLiteral("mine")));
    QVERIFY(!window.Editor()->Modified());
    switch (static_cast<TfrmOutsideChange::TAnswer>(answer)) {
      case TfrmOutsideChange::TAnswer::KeepMine:
        QCOMPARE(StoredText(wiki, "A"), std::string("base\nmine"));
        QCOMPARE(VersionTexts(wiki, "A"), (std::vector<std::string>{"base\n", "theirs\n"}));
        break;
      case TfrmOutsideChange::TAnswer::TakeTheirs:
        QCOMPARE(StoredText(wiki, "A"), std::string("theirs\n"));
        QCOMPARE(window.Editor()->Content(), QStringLiteral("theirs\n"));
        QCOMPARE(VersionTexts(wiki, "A").back(), std::string("base\nmine"));
        break;
      case TfrmOutsideChange::TAnswer::KeepBoth:
        QCOMPARE(StoredText(wiki, "A"), std::string("theirs\n"));
        QCOMPARE(StoredText(wiki, "A (2)"), std::string("base\nmine"));
        QCOMPARE(window.CurrentDocument()->Title(), std::string("A (2)"));
        QCOMPARE(window.lsbTitle()->SelectedRow(), window.CurrentIndex());
        break;
    }
    // Later saves need no question.
    Type(window, QStringLiteral(" again"));
    window.WriteContent();
    QCOMPARE(StoredText(wiki, window.CurrentDocument()->Title()), window.Editor()->Content().toStdString());
    QVERIFY(log.Messages.empty());
  }
};

BRISKO_GUI_TEST_MAIN(HistoryTest)
#include "tst_history.moc"
