#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "ui/dialogs/PeerImporterForm.h"

using namespace brisko;
using namespace brisko::test;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

class PeerImportTest : public QObject {
  Q_OBJECT

 private slots:
  void importsAVaultThroughTheDialogAndShowsTheReport() {
    TSandbox sandbox;
    TMessageLog log;
    TfrmMain window;
    const QString wiki =
        sandbox.MakeWiki(QStringLiteral("peer.wiki"), {{"Home", TNotation::Markdown, "old home\n"}}, "Home");
    window.resize(900, 600);
    ShowAndWait(window);
    window.OpenWiki(wiki);
    QVERIFY(window.Actions()->actImportPeer->isEnabled());

    const QString vault = sandbox.Path(QStringLiteral("vault"));
    WriteBytes(vault + "/.obsidian/app.json", "{}");
    WriteBytes(vault + "/Home.md", "New home with [[Brisko]] and [[Nowhere]]\n");
    WriteBytes(vault + "/Projects/Brisko.md", "![[logo.png]]\n");
    WriteBytes(vault + "/files/logo.png", "logo");

    QString formatBefore, formatAfter, report;
    bool importEnabledBefore = true;
    WhenModal<TfrmPeerImporter>([&](TfrmPeerImporter* dialog) {
      importEnabledBefore = dialog->btnImport()->isEnabled();
      formatBefore = dialog->lblFormat()->text();
      dialog->SetSourceChooser([&](QWidget*, bool folder) { return folder ? vault : QString(); });
      QTest::mouseClick(dialog->btnFolder(), Qt::LeftButton);
      formatAfter = dialog->lblFormat()->text();
      dialog->rdbPageSkip()->setChecked(true);
      QSignalSpy finished(dialog, &TfrmPeerImporter::importFinished);
      QTest::mouseClick(dialog->btnImport(), Qt::LeftButton);
      QVERIFY(finished.count() == 1 || finished.wait(10000));
      report = dialog->memReport()->toPlainText();
      if (const QString folder = qEnvironmentVariable("BRISKO_SCREENSHOTS"); !folder.isEmpty())
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("peer-import-ja.png")));
      dialog->accept();
    });
    window.Actions()->actImportPeer->trigger();

    QVERIFY(!importEnabledBefore);
    QCOMPARE(formatBefore, QStringLiteral("形式: 読み込める形式ではありません"));
    QCOMPARE(formatAfter, QStringLiteral("形式: Markdown のフォルダー"));
    QCOMPARE(report, QStringLiteral("1 ページ、添付ファイル 1 件、リンク 0 件をインポートしました。\n"
                                    "既存のページ 1 件をスキップしました。"));
    QCOMPARE(StoredText(wiki, "Home"), std::string("old home\n"));
    QCOMPARE(StoredText(wiki, "Projects/Brisko"), std::string("![](logo.png)\n"));
    // The window shows the new page in its list.
    QAbstractItemModel* model = window.lsbTitle()->model();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Projects/Brisko"));
  }
};

BRISKO_GUI_TEST_MAIN(PeerImportTest)
#include "tst_peerimport.moc"
