// Two window processes on one wiki, the same page edited in both: the second saves, the first is
// killed (SIGKILL) after that, and the restart must offer what the first had typed.
// BRISKO_TWO_WINDOW_ROUNDS sets the rounds of the random kills (scripts/kill-test.sh runs many).
#include <Qsci/qsciscintilla.h>
#include <signal.h>
#include <unistd.h>

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <chrono>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/RecoveryController.h"
#include "editor/EditorForm.h"
#include "ui/dialogs/OutsideChangeForm.h"
#include "ui/dialogs/RecoveryForm.h"
#include "wiki/WikiSession.h"

using namespace brisko;
using namespace brisko::test;

namespace {

const std::string kBase = "base\n";

// The n-th key each window types in the random rounds: the first lower case, the second upper.
char KeyAt(std::size_t n, bool upper) {
  const char key = "abcdefghij klmnopqrstuvwxyz"[n % 27];
  return upper && key != ' ' ? static_cast<char>(key - 'a' + 'A') : key;
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A line to the test, written at once so that a kill loses none that was written.
void Say(const QByteArray& line) {
  const QByteArray whole = '@' + line + '\n';
  if (::write(1, whole.data(), static_cast<std::size_t>(whole.size())) < 0) std::abort();
}

// The child: the real window on the wiki, its editor open on the first page, driven by lines on
// stdin and telling what happened on stdout:
//   type TEXT      types TEXT; "journaled" once the journal holds the editor's text
//   save           saves; "saved"
//   keys U N       types a key every few milliseconds (upper case when U is 1), saving after
//                  every N keys when N > 0; "key COUNT MS" after each, "saved COUNT" after a save
//   answer A       answers the outside-change question with mine, theirs or both; "answered"
// and, unasked, "ready" once the wiki is open, "asked" when the outside-change question shows
// and "message TEXT" for every message box.
class TChildWindow : public QObject {
 public:
  explicit TChildWindow(const QString& wiki) {
    SetMessageHook([](TMessageKind, const QString& text, QWidget*) {
      Say("message " + text.toUtf8());
      return QMessageBox::Ok;
    });
    FWindow.show();
    FWindow.OpenWiki(wiki);
    FWindow.Actions()->actEditPage->trigger();
    connect(&FInput, &QSocketNotifier::activated, this, &TChildWindow::ReadInput);
    FPoll.setInterval(10);
    connect(&FPoll, &QTimer::timeout, this, &TChildWindow::Poll);
    FPoll.start();
    FKeys.setInterval(15);
    connect(&FKeys, &QTimer::timeout, this, &TChildWindow::TypeKey);
    Say("ready");
  }

 private:
  QsciScintilla* Edit() const { return FWindow.Editor()->edtMain(); }

  void ReadInput() {
    char buffer[4096];
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n <= 0) {
      FInput.setEnabled(false);
      return;
    }
    FPending.append(buffer, n);
    for (qsizetype end; (end = FPending.indexOf('\n')) >= 0;) {
      const QByteArray line = FPending.left(end);
      FPending.remove(0, end + 1);
      Run(line);
    }
  }

  void Run(const QByteArray& line) {
    const qsizetype space = line.indexOf(' ');
    const QByteArray command = space < 0 ? line : line.left(space);
    const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
    if (command == "type") {
      Edit()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
      QTest::keyClicks(Edit(), QString::fromUtf8(argument));
      FAwaitJournal = true;
    } else if (command == "save") {
      FWindow.WriteContent();
      Say(FWindow.Editor()->Modified() ? "unsaved" : "saved");
    } else if (command == "keys") {
      const QList<QByteArray> fields = argument.split(' ');
      FUpper = fields.value(0) == "1";
      FSaveEvery = fields.value(1).toInt();
      Edit()->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
      FKeys.start();
    } else if (command == "answer") {
      FAnswer = argument;
    }
  }

  void TypeKey() {
    // No one types into a window behind a question.
    if (QApplication::activeModalWidget()) return;
    QTest::keyClick(Edit(), KeyAt(FTyped, FUpper));
    ++FTyped;
    Say("key " + QByteArray::number(static_cast<qulonglong>(FTyped)) + ' ' + QByteArray::number(NowMs()));
    if (FSaveEvery > 0 && FTyped % static_cast<std::size_t>(FSaveEvery) == 0) {
      FWindow.WriteContent();
      Say("saved " + QByteArray::number(static_cast<qulonglong>(FTyped)));
    }
  }

  void Poll() {
    auto* question = qobject_cast<TfrmOutsideChange*>(QApplication::activeModalWidget());
    if (question && question != FAsked) {
      FAsked = question;
      Say("asked");
    }
    if (question && !FAnswer.isEmpty()) {
      (FAnswer == "mine"     ? question->btnKeepMine()
       : FAnswer == "theirs" ? question->btnTakeTheirs()
                             : question->btnKeepBoth())
          ->click();
      FAnswer.clear();
      FAnswering = true;
    }
    if (FAnswering && !QApplication::activeModalWidget() && !FWindow.Editor()->Modified()) {
      FAnswering = false;
      Say("answered");
    }
    if (FAwaitJournal && FWindow.CurrentDocument()) {
      const auto written = FWindow.Recovery()->Journal().Read(FWindow.Session().Recovery().Identity(),
                                                              FWindow.CurrentDocument()->Id());
      if (written && QString::fromStdString(written->Text) == FWindow.Editor()->Content()) {
        FAwaitJournal = false;
        Say("journaled");
      }
    }
  }

  TfrmMain FWindow;
  QSocketNotifier FInput{0, QSocketNotifier::Read};
  QByteArray FPending;
  QTimer FPoll;
  QTimer FKeys;
  std::size_t FTyped = 0;
  bool FUpper = false;
  int FSaveEvery = 0;
  bool FAwaitJournal = false;
  QPointer<TfrmOutsideChange> FAsked;
  QByteArray FAnswer;
  bool FAnswering = false;
};

int RunChild(int argc, char** argv) {
  RegisterBrowserSchemes();
  QApplication app(argc, argv);
  TChildWindow child(QString::fromLocal8Bit(argv[2]));
  return app.exec();
}

// A child window process as the test sees it: what it was told and what it said.
class TChild {
 public:
  TChild(const TSandbox& sandbox, const QString& wiki) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both windows share the settings and the state folder, as two windows of one user do.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.Path(QStringLiteral("windows-config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), sandbox.Path(QStringLiteral("state")));
    FProcess.setProcessEnvironment(env);
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&FProcess, &QProcess::readyReadStandardOutput, [this] { ReadOutput(); });
    FProcess.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), wiki});
  }
  ~TChild() { Kill(); }

  void Tell(const QByteArray& command) { FProcess.write(command + '\n'); }
  // The lines said so far that start with `word`.
  QList<QByteArray> Said(const QByteArray& word) const {
    QList<QByteArray> found;
    for (const QByteArray& line : FLines)
      if (line == word || line.startsWith(word + ' ')) found.push_back(line);
    return found;
  }
  bool Has(const QByteArray& word) const { return !Said(word).isEmpty(); }
  QByteArray All() const { return FLines.join('\n'); }
  // The process as a string of the journal's writer names starts.
  QByteArray ProcessPrefix() const { return QByteArray::number(FPid) + '.'; }
  void Kill() {
    if (FProcess.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(FProcess.processId()), SIGKILL);
    FProcess.waitForFinished(30000);
    ReadOutput();
  }
  bool WaitStarted() {
    if (!FProcess.waitForStarted(30000)) return false;
    FPid = FProcess.processId();
    return true;
  }

 private:
  void ReadOutput() {
    FPartial += FProcess.readAllStandardOutput();
    for (qsizetype end; (end = FPartial.indexOf('\n')) >= 0;) {
      const QByteArray line = FPartial.left(end);
      FPartial.remove(0, end + 1);
      if (line.startsWith('@')) FLines.push_back(line.mid(1));
    }
  }

  QProcess FProcess;
  qint64 FPid = 0;
  QByteArray FPartial;
  QList<QByteArray> FLines;
};

QByteArray Messages(const TChild& child) { return child.Said("message").join('\n'); }

// What the restarted window offered: each recovery dialog's page and diff; the one whose diff
// holds `restore` is restored, the others are left for later.
struct TOffer {
  QString Message;
  QString Diff;
};

QTimer* AnswerOffers(std::vector<TOffer>& offers, const QString& restore) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [&offers, restore] {
    auto* dialog = qobject_cast<TfrmRecovery*>(QApplication::activeModalWidget());
    if (!dialog || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    offers.push_back({dialog->lblMessage()->text(), dialog->txtDiff()->toPlainText()});
    (offers.back().Diff.contains(restore) ? dialog->btnRestore() : dialog->btnLater())->click();
  });
  poll->start();
  return poll;
}

}  // namespace

class TwoWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The first window's text is journaled, the second saves its own on the same page, then the
  // first is killed: while it asks about the outside change, as soon as the second saved, or
  // after it answered. An unanswered question leaves the text for the restart; an answer keeps it
  // in the wiki.
  void theFirstKilledAfterTheSecondSavedLosesNothing_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("awaitQuestion");
    QTest::newRow("killed while it asks") << QByteArray() << true;
    QTest::newRow("killed as soon as the second saved") << QByteArray() << false;
    QTest::newRow("killed after taking theirs") << QByteArray("theirs") << true;
    QTest::newRow("killed after keeping both") << QByteArray("both") << true;
  }
  void theFirstKilledAfterTheSecondSavedLosesNothing() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, awaitQuestion);
    TSandbox sandbox;
    TMessageLog log;
    const QString wiki = sandbox.MakeWiki(QStringLiteral("two.wiki"),
                                          {{"A", TNotation::Markdown, kBase}, {"B", TNotation::Text, "b\n"}});
    const std::string firstText = kBase + "words of the first";
    const std::string secondText = kBase + "words of the second";
    TChild first(sandbox, wiki);
    TChild second(sandbox, wiki);
    QVERIFY(first.WaitStarted() && second.WaitStarted());
    QTRY_VERIFY_WITH_TIMEOUT(first.Has("ready") && second.Has("ready"), 60000);
    first.Tell("type words of the first");
    QTRY_VERIFY_WITH_TIMEOUT(first.Has("journaled"), 30000);
    second.Tell("type words of the second");
    second.Tell("save");
    QTRY_VERIFY2_WITH_TIMEOUT(second.Has("saved"), second.All().constData(), 30000);
    QCOMPARE(QString::fromStdString(StoredText(wiki, "A")), QString::fromStdString(secondText));
    if (awaitQuestion) QTRY_VERIFY_WITH_TIMEOUT(first.Has("asked"), 30000);
    if (!answer.isEmpty()) {
      first.Tell("answer " + answer);
      QTRY_VERIFY_WITH_TIMEOUT(first.Has("answered"), 30000);
    }
    first.Kill();
    second.Kill();
    QVERIFY2(Messages(first).isEmpty(), Messages(first).constData());
    QVERIFY2(Messages(second).isEmpty(), Messages(second).constData());
    QCOMPARE(IntegrityCheck(wiki), std::string("ok"));

    std::vector<TOffer> offers;
    std::unique_ptr<QTimer> poll(AnswerOffers(offers, QStringLiteral("words of the first")));
    TfrmMain window;
    ShowAndWait(window);
    window.OpenWiki(wiki);
    if (answer.isEmpty()) {
      QCOMPARE(offers.size(), std::size_t{1});
      QVERIFY2(offers[0].Diff.contains(QStringLiteral("words of the second")), qPrintable(offers[0].Diff));
      QCOMPARE(window.CurrentDocument()->Title(), std::string("A"));
      QCOMPARE(window.CurrentDocument()->Notation(), TNotation::Markdown);
      QCOMPARE(window.Editor()->Content(), QString::fromStdString(firstText));
      QVERIFY(window.Editor()->Modified());
      QVERIFY(WaitForContent(window.brwMain(), QStringLiteral("words of the first")));
      QCOMPARE(StoredText(wiki, "A"), secondText);
      window.WriteContent();
      QVERIFY(!window.Editor()->Modified());
      QCOMPARE(StoredText(wiki, "A"), firstText);
      QVERIFY(window.Recovery()->Journal().Orphans(window.Session().Recovery().Identity()).empty());
    } else {
      // Nothing was left unsaved: the answer put the text into the wiki.
      QCOMPARE(offers.size(), std::size_t{0});
      QCOMPARE(StoredText(wiki, "A"), secondText);
      if (answer == "theirs")
        QCOMPARE(VersionTexts(wiki, "A").back(), firstText);
      else
        QCOMPARE(StoredText(wiki, "A (2)"), firstText);
    }
    QVERIFY(log.Messages.empty());
  }

  // Both windows type on the same page, the second saving now and then; the second is killed at
  // a random moment, then the first. The restart offers every key the first typed, short of the
  // last second's.
  void twoWindowsKilledAtRandomLoseNoWordOfTheFirst() {
    const int rounds = qEnvironmentVariableIsSet("BRISKO_TWO_WINDOW_ROUNDS")
                           ? qEnvironmentVariableIntValue("BRISKO_TWO_WINDOW_ROUNDS")
                           : 3;
    QVERIFY(rounds > 0);
    // As in the single window's kill test: the journal is written a second after the first
    // unwritten key, the margin is for the timer's coarseness.
    constexpr std::int64_t kMayLoseMs = 1000 + 300;
    int asked = 0;
    for (int round = 1; round <= rounds; ++round) {
      const QByteArray name = "round " + QByteArray::number(round);
      TSandbox sandbox;
      const QString wiki = sandbox.MakeWiki(QStringLiteral("r.wiki"), {{"A", TNotation::Text, kBase}});
      TChild first(sandbox, wiki);
      TChild second(sandbox, wiki);
      QVERIFY(first.WaitStarted() && second.WaitStarted());
      QTRY_VERIFY_WITH_TIMEOUT(first.Has("ready") && second.Has("ready"), 60000);
      first.Tell("keys 0 0");
      second.Tell("keys 1 100");
      QTRY_VERIFY_WITH_TIMEOUT(first.Has("key") && second.Has("key"), 30000);
      // The random moments of the kills count from the first keys.
      QTest::qWait(QRandomGenerator::global()->bounded(100, 4000));
      second.Kill();
      QTest::qWait(QRandomGenerator::global()->bounded(0, 2000));
      first.Kill();
      if (first.Has("asked")) ++asked;
      QVERIFY2(Messages(first).isEmpty(), Messages(first).constData());
      QVERIFY2(Messages(second).isEmpty(), Messages(second).constData());
      QCOMPARE(IntegrityCheck(wiki), std::string("ok"));

      std::vector<std::int64_t> times;
      for (const QByteArray& line : first.Said("key")) times.push_back(line.split(' ').value(2).toLongLong());
      TRecoveryJournal journal(TRecoveryJournal::DefaultFolder());
      TWikiSession session;
      session.Recovery().SetRecoveryJournal(&journal);
      session.Open(wiki.toStdString());
      std::string typed;
      for (const TPendingRecovery& pending : session.Recovery().PendingRecoveries())
        if (QByteArray::fromStdString(pending.Recovery.Process).startsWith(first.ProcessPrefix())) {
          QVERIFY2(pending.Recovery.Text.rfind(kBase, 0) == 0, name.constData());
          typed = pending.Recovery.Text.substr(kBase.size());
        }
      session.Leave();
      for (std::size_t n = 0; n < typed.size(); ++n) QCOMPARE(typed[n], KeyAt(n, false));
      QVERIFY2(typed.size() <= times.size() + 1, name.constData());
      std::size_t due = 0;
      while (due < times.size() && times[due] < times.back() - kMayLoseMs) ++due;
      QVERIFY2(typed.size() >= due, qPrintable(QStringLiteral("%1: %2 keys offered, %3 typed more than %4 ms "
                                                              "before the last")
                                                   .arg(QString::fromLatin1(name))
                                                   .arg(typed.size())
                                                   .arg(due)
                                                   .arg(kMayLoseMs)));
    }
    qInfo("%d of %d rounds killed the first window while it asked about the second's save", asked, rounds);
  }
};

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return RunChild(argc, argv);
  qunsetenv("LC_ALL");
  qputenv("LC_MESSAGES", "ja_JP.UTF-8");
  brisko::RegisterBrowserSchemes();
  QApplication app(argc, argv);
  TwoWindowsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_twowindows.moc"
