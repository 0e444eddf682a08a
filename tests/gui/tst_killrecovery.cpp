// The window is killed (SIGKILL) at random moments while text is typed into its editor; each
// restart must offer what was typed, short of at most the last second's typing, and the wiki file
// must stay sound. BRISKO_KILL_ROUNDS sets the number of rounds (scripts/kill-test.sh runs many).
#include <Qsci/qsciscintilla.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QRandomGenerator>
#include <chrono>
#include <cstdio>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "app/RecoveryController.h"
#include "editor/EditorForm.h"
#include "wiki/WikiSession.h"

using namespace brisko;
using namespace brisko::test;

namespace {

const std::string kBase = "base text\n";

// What the child types: its n-th key is always the same character.
char KeyAt(std::size_t n) { return "abcdefghij klmnopqrstuvwxyz"[n % 27]; }

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The child: the real window on `wiki`, the editor open, a key every few milliseconds and a save
// now and then; after each key, the count and the time go to `log` (unbuffered, so a kill loses
// no line that was written).
int RunChild(int argc, char** argv) {
  RegisterBrowserSchemes();
  QApplication app(argc, argv);
  const QString wiki = QString::fromLocal8Bit(argv[2]);
  const int log = ::open(argv[3], O_WRONLY | O_CREAT | O_APPEND, 0644);
  TfrmMain window;
  window.show();
  window.OpenWiki(wiki);
  window.Actions()->actEditPage->trigger();
  QsciScintilla* edit = window.Editor()->edtMain();
  edit->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
  std::size_t typed = 0;
  QTimer keys;
  keys.setInterval(15);
  QObject::connect(&keys, &QTimer::timeout, [&] {
    QTest::keyClick(edit, KeyAt(typed));
    ++typed;
    const std::string line = std::to_string(typed) + ' ' + std::to_string(NowMs()) + '\n';
    if (::write(log, line.data(), line.size()) < 0) std::abort();
    if (typed % 250 == 0) window.WriteContent();
  });
  keys.start();
  return app.exec();
}

struct TKeyLog {
  std::size_t Count = 0;
  std::vector<std::int64_t> Times;  // of key n+1 at n
};

TKeyLog ReadLog(const QString& path) {
  TKeyLog log;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return log;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 2) continue;
    log.Times.push_back(fields[1].toLongLong());
    log.Count = fields[0].toULongLong();
  }
  return log;
}

}  // namespace

class KillRecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void typedTextSurvivesAKill() {
    const int rounds = qEnvironmentVariableIsSet("BRISKO_KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("BRISKO_KILL_ROUNDS")
                           : 20;
    QVERIFY(rounds > 0);
    // The journal is written a second after the first unwritten key, by a timer of the loop that
    // types; so every key typed more than that before the last key the loop typed is kept,
    // however busy the machine (the margin is for the timer's coarseness).
    constexpr std::int64_t kMayLoseMs = 1000 + 300;
    for (int round = 0; round < rounds; ++round) {
      TSandbox sandbox;
      const QString wiki = sandbox.MakeWiki(QStringLiteral("k.wiki"), {{"A", TNotation::Text, kBase}});
      const QString logPath = sandbox.Path(QStringLiteral("keys.log"));
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), sandbox.Path(QStringLiteral("config")));
      env.insert(QStringLiteral("XDG_STATE_HOME"), sandbox.Path(QStringLiteral("state")));
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), wiki, logPath});
      QVERIFY(child.waitForStarted());
      // The random moment counts from the first key.
      QTRY_VERIFY_WITH_TIMEOUT(ReadLog(logPath).Count > 0, 60000);
      QTest::qWait(QRandomGenerator::global()->bounded(100, 5000));
      ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
      QVERIFY(child.waitForFinished(30000));
      const TKeyLog keys = ReadLog(logPath);

      QCOMPARE(IntegrityCheck(wiki), std::string("ok"));
      // The restart: what is offered, else what is stored.
      qputenv("XDG_STATE_HOME", sandbox.Path(QStringLiteral("state")).toUtf8());
      TRecoveryJournal journal;
      TWikiSession session;
      session.Recovery().SetRecoveryJournal(&journal);
      session.Open(wiki.toStdString());
      std::string offered = session.Outside().StoredText(0);
      for (const TPendingRecovery& pending : session.Recovery().PendingRecoveries()) {
        QCOMPARE(pending.Index, 0);
        offered = pending.Recovery.Text;
      }
      session.Leave();

      QVERIFY2(offered.rfind(kBase, 0) == 0, offered.c_str());
      const std::string typed = offered.substr(kBase.size());
      for (std::size_t n = 0; n < typed.size(); ++n) QCOMPARE(typed[n], KeyAt(n));
      // Keys can be typed after the last logged line (the kill fell between key and line), not more.
      QVERIFY2(typed.size() <= keys.Count + 1, qPrintable(QStringLiteral("round %1").arg(round)));
      std::size_t due = 0;
      while (due < keys.Times.size() && keys.Times[due] < keys.Times.back() - kMayLoseMs) ++due;
      QVERIFY2(typed.size() >= due, qPrintable(QStringLiteral("round %1: %2 keys offered, %3 typed more than "
                                                              "%4 ms before the last")
                                                   .arg(round)
                                                   .arg(typed.size())
                                                   .arg(due)
                                                   .arg(kMayLoseMs)));
    }
  }
};

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argc, argv);
  brisko::RegisterBrowserSchemes();
  QApplication app(argc, argv);
  KillRecoveryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_killrecovery.moc"
