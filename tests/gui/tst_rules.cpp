// Rules of the web view that need Qt but no window.
#include <QtTest>
#include <fstream>

#include "app/BrowserScheme.h"

using namespace brisko;

namespace {

// Parent folders are made first because std::ofstream creates none, and the write would then be
// lost without an error.
void WriteFile(const QString& path, const std::string& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

}  // namespace

class RulesTest : public QObject {
  Q_OBJECT

 private slots:
  void servedFilesStayInsideTheirFolder() {
    QTemporaryDir dir;
    WriteFile(dir.filePath("root/a b.css"), "x");
    WriteFile(dir.filePath("secret.txt"), "s");
    // The link's own path is inside root but its target is not, so comparing path text alone would
    // accept it.
    QFile::link(dir.filePath("secret.txt"), dir.filePath("root/link.txt"));
    const QString root = dir.filePath("root");
    QCOMPARE(TBrowserSchemeHandler::ResolveServedFile(root, "/a b.css"),
             QFileInfo(dir.filePath("root/a b.css")).canonicalFilePath());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/../secret.txt").isEmpty());
    // The first ".." cancels "x" and the second leaves root, landing on the existing secret.txt.
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/x/../../secret.txt").isEmpty());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/link.txt").isEmpty());
    // The root itself is a folder, not a file to serve.
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(root, "/").isEmpty());
    QVERIFY(TBrowserSchemeHandler::ResolveServedFile(QString(), "/a b.css").isEmpty());
  }
};

QTEST_GUILESS_MAIN(RulesTest)
#include "tst_rules.moc"
