#include "GuiTestSupport.h"
#include "app/StartupArguments.h"
#include "storage/Settings.h"
#include "storage/WikiSettings.h"

using namespace brisko;
using namespace brisko::test;

class StartupArgumentsTest : public QObject {
  Q_OBJECT

 private slots:
  // Names are files of the sandbox; "@" before a name passes its absolute path, otherwise
  // the path is relative to the current folder. "last.wiki" is the wiki of the last run.
  void opensTheWikiGivenOnTheCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QString>("message");
    QTest::newRow("absolute path") << QStringList{"@given.wiki"} << "given.wiki" << QStringList{"given.wiki"}
                                   << "";
    QTest::newRow("relative path") << QStringList{"given.wiki"} << "given.wiki" << QStringList{"given.wiki"}
                                   << "";
    QTest::newRow("file url") << QStringList{"url:given.wiki"} << "given.wiki" << QStringList{"given.wiki"}
                              << "";
    QTest::newRow("first wiki of several") << QStringList{"@notes.txt", "@given.wiki", "@last.wiki"}
                                           << "given.wiki" << QStringList{"given.wiki"} << "";
    QTest::newRow("no argument") << QStringList{} << "last.wiki" << QStringList{"last.wiki"} << "";
    QTest::newRow("not a wiki file") << QStringList{"@notes.txt"} << "last.wiki" << QStringList{"last.wiki"}
                                     << "";
    QTest::newRow("missing wiki") << QStringList{"@gone.wiki"} << "last.wiki" << QStringList{"last.wiki"}
                                  << "ファイルが見つかりません。[%1]";
    QTest::newRow("broken wiki") << QStringList{"@broken.wiki"} << "last.wiki" << QStringList{"last.wiki"}
                                 << "読み込み中にエラーが発生しました。[%1]";
  }
  void opensTheWikiGivenOnTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    QFETCH(QStringList, recent);
    QFETCH(QString, message);
    TSandbox sandbox;
    TMessageLog log;
    const QString last = sandbox.MakeWiki(QStringLiteral("last.wiki"), {{"L", TNotation::Markdown, "last"}});
    sandbox.MakeWiki(QStringLiteral("given.wiki"), {{"G", TNotation::Markdown, "given"}});
    for (const char* name : {"notes.txt", "broken.wiki"}) {
      QFile file(sandbox.Path(QString::fromLatin1(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(4096, 'x'));
    }
    {
      TWikiSettings settings;
      settings.OpenDefault();
      settings.SetLastOpenWiki(last.toStdString());
    }
    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(sandbox.Dir.path()));

    QStringList passed;
    for (const QString& argument : arguments) {
      if (argument.startsWith('@')) {
        passed << sandbox.Path(argument.mid(1));
      } else if (argument.startsWith(QLatin1String("url:"))) {
        passed << QUrl::fromLocalFile(sandbox.Path(argument.mid(4))).toString();
      } else {
        passed << argument;
      }
    }
    TfrmMain window;
    window.show();
    OpenStartupArguments(window, passed);
    // Queued after the arguments' work, so its turn means that work is done.
    bool done = false;
    QTimer::singleShot(0, &window, [&done] { done = true; });
    QTRY_VERIFY(done);
    QVERIFY(QDir::setCurrent(previousFolder));

    QCOMPARE(window.OpenedWikiPath(), opened.isEmpty() ? QString() : sandbox.Path(opened));
    QStringList recentPaths;
    for (const std::string& file : window.RecentFiles().Files()) recentPaths << QString::fromStdString(file);
    QStringList expectedRecent;
    for (const QString& name : recent) expectedRecent << sandbox.Path(name);
    QCOMPARE(recentPaths, expectedRecent);
    if (message.isEmpty()) {
      QVERIFY(log.Messages.empty());
    } else {
      QCOMPARE(log.Messages.size(), std::size_t{1});
      QCOMPARE(log.Messages[0].Text, message.arg(passed.first()));
    }
    window.close();
  }

  // The last wiki is not touched when a named one opens: a missing last wiki says nothing.
  void aNamedWikiIsOpenedInsteadOfTheLast() {
    TSandbox sandbox;
    TMessageLog log;
    const QString given =
        sandbox.MakeWiki(QStringLiteral("given.wiki"), {{"G", TNotation::Markdown, "given"}});
    {
      TWikiSettings settings;
      settings.OpenDefault();
      settings.SetLastOpenWiki(sandbox.Path(QStringLiteral("gone.wiki")).toStdString());
    }
    TfrmMain window;
    window.show();
    OpenStartupArguments(window, {given});
    QTRY_COMPARE(window.OpenedWikiPath(), given);
    QVERIFY(log.Messages.empty());
    window.close();
  }
};

BRISKO_GUI_TEST_MAIN(StartupArgumentsTest)
#include "tst_startuparguments.moc"
