#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QWebEngineView>
#include <functional>
#include <set>

#include "GuiTestSupport.h"
#include "app/MainActions.h"
#include "editor/EditorForm.h"
#include "io/FileImporter.h"
#include "ui/dialogs/ExportExtensionForm.h"
#include "ui/dialogs/FileExporterForm.h"
#include "ui/dialogs/FileImporterForm.h"
#include "ui/dialogs/IoProgressDialog.h"
#include "wiki/SessionAttachments.h"

using namespace brisko;
using namespace brisko::test;

namespace {

void WriteText(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::vector<std::string> ListTitles(TfrmMain& window) {
  std::vector<std::string> titles;
  QAbstractItemModel* model = window.lsbTitle()->model();
  for (int row = 0; row < model->rowCount(); ++row)
    titles.push_back(model->index(row, 0).data().toString().toStdString());
  return titles;
}

QString LastMessage(const TMessageLog& log) {
  return log.Messages.empty() ? QString() : log.Messages.back().Text;
}

// Every path below `root` with the size of each file; the wiki, which the program writes itself, is
// listed without its size, and the settings and state folders, where the web engine keeps caches and
// the daily backup is made in the background, are left out.
QStringList Tree(const QString& root) {
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString name = QDir(root).relativeFilePath(info.filePath());
    if (name == QStringLiteral("config") || name.startsWith(QStringLiteral("config/")) ||
        name == QStringLiteral("state") || name.startsWith(QStringLiteral("state/")))
      continue;
    if (name.startsWith(QStringLiteral("io.wiki")))
      entries << name;
    else
      entries << name + (info.isFile() ? QStringLiteral(" %1").arg(info.size()) : QStringLiteral("/"));
  }
  entries.sort();
  return entries;
}

struct TOpenWiki {
  TSandbox Sandbox;
  TMessageLog Log;
  TfrmMain Window;
  QString Wiki;

  void Open(const std::vector<TPageSpec>& pages, const std::string& lastPage = {}) {
    Wiki = Sandbox.MakeWiki(QStringLiteral("io.wiki"), pages, lastPage);
    Window.resize(900, 600);
    ShowAndWait(Window);
    Window.OpenWiki(Wiki);
    QVERIFY(Window.Session().IsOpen());
  }
};

}  // namespace

class FileIoTest : public QObject {
  Q_OBJECT

 private slots:
  void importThroughTheDialog() {
    TOpenWiki w;
    w.Open({{"note", TNotation::Markdown, "old text\n"}, {"locked", TNotation::Markdown, "keep\n"}}, "note");
    TConnection connection;
    connection.Open(w.Wiki.toStdString(), TOpenMode::Existing);
    connection.Execute("UPDATE documents SET read_only = 1 WHERE title = 'locked';");
    connection.Close();
    w.Window.OpenWiki(w.Wiki);
    QCOMPARE(w.Window.CurrentDocument()->Title(), std::string("note"));

    const QString folder = w.Sandbox.Path(QStringLiteral("in"));
    QDir().mkpath(folder);
    WriteText(folder + "/note.txt", "new text\n");
    WriteText(folder + "/Zeta.md", "zeta\n");
    WriteText(folder + "/alpha.txt", "alpha\n");
    WriteText(folder + "/locked.txt", "changed\n");
    QStringList shownFiles;
    bool overrideWasChecked = false;
    WhenModal<TfrmFileImporter>([&](TfrmFileImporter* dialog) {
      overrideWasChecked = dialog->rdbPageOverride()->isChecked();
      QVERIFY(!dialog->btnImport()->isEnabled());
      dialog->SetFileChooser([&](QWidget*) {
        return QStringList{folder + "/note.txt", folder + "/Zeta.md", folder + "/alpha.txt",
                           folder + "/locked.txt"};
      });
      QTest::mouseClick(dialog->btnSelectFile(), Qt::LeftButton);
      for (int row = 0; row < dialog->lsbSelectedFiles()->count(); ++row)
        shownFiles << QFileInfo(dialog->lsbSelectedFiles()->item(row)->text()).fileName();
      dialog->cmbNotation()->setCurrentIndex(1);  // PukiWiki
      QTest::mouseClick(dialog->btnImport(), Qt::LeftButton);
    });
    w.Window.Actions()->actImportFiles->trigger();

    QVERIFY(overrideWasChecked);
    QCOMPARE(shownFiles, (QStringList{"alpha.txt", "locked.txt", "note.txt", "Zeta.md"}));
    QCOMPARE(LastMessage(w.Log), QStringLiteral("インポートしました。"));
    // New pages follow the existing ones in the order of the sorted list.
    QCOMPARE(ListTitles(w.Window), (std::vector<std::string>{"note", "locked", "alpha", "Zeta"}));
    QCOMPARE(StoredText(w.Wiki, "locked"), std::string("keep\n"));
    QCOMPARE(StoredText(w.Wiki, "Zeta"), std::string("zeta\n"));
    // The overwritten current page shows its new text in the editor.
    QCOMPARE(w.Window.Editor()->Content(), QStringLiteral("new text\n"));
    QCOMPARE(w.Window.CurrentDocument()->Notation(), TNotation::Pukiwiki);
    // The stored notation is the notation's value, not the drop-down index.
    const TImportChoices stored = TImportChoices::Load(w.Window.Settings());
    QCOMPARE(stored.Notation, TNotation::Pukiwiki);
    QCOMPARE(stored.Exists, TPageExists::Overwrite);
  }

  void cancelledImportKeepsTheWholePagesWritten() {
    TOpenWiki w;
    w.Open({{"first", TNotation::Markdown, "x\n"}});
    const QString folder = w.Sandbox.Path(QStringLiteral("many"));
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
      const QString name = QStringLiteral("page%1").arg(i, 2, 10, QLatin1Char('0'));
      WriteText(folder + "/" + name + ".txt", QStringLiteral("text of %1\n").arg(name).toUtf8());
      paths << folder + "/" + name + ".txt";
    }
    bool stillOpen = true;
    WhenModal<TfrmFileImporter>([&](TfrmFileImporter* dialog) {
      dialog->SetSelectedFiles(paths);
      QObject::connect(dialog, &TfrmFileImporter::importStarted, dialog, [](TIoProgressDialog* progress) {
        QObject::connect(progress, &TIoProgressDialog::progressed, progress, [progress](int done, int) {
          if (done == 7) progress->Dialog()->cancel();
        });
      });
      QTest::mouseClick(dialog->btnImport(), Qt::LeftButton);
      stillOpen = dialog->isVisible();
    });
    w.Window.Actions()->actImportFiles->trigger();

    QVERIFY(!stillOpen);
    QCOMPARE(LastMessage(w.Log), QStringLiteral("インポートを中止しました。7 件のページを書き込みました。"));
    const std::vector<std::string> titles = ListTitles(w.Window);
    QCOMPARE(titles.size(), std::size_t(8));
    for (int i = 0; i < 7; ++i) {
      const std::string name = QStringLiteral("page%1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
      QCOMPARE(titles[static_cast<std::size_t>(i) + 1], name);
      QCOMPARE(StoredText(w.Wiki, name), "text of " + name + "\n");
    }
    QCOMPARE(StoredText(w.Wiki, "page07"), std::string("<no page>"));
  }

  void importErrorStopsAtTheFileAndKeepsTheDialogOpen() {
    TOpenWiki w;
    w.Open({});
    const QString folder = w.Sandbox.Path(QStringLiteral("broken"));
    // A file that went away after it was chosen cannot be read; a folder would be left out.
    QDir().mkpath(folder);
    WriteText(folder + "/a.txt", "a\n");
    WriteText(folder + "/c.txt", "c\n");
    bool stillOpen = false;
    WhenModal<TfrmFileImporter>([&](TfrmFileImporter* dialog) {
      dialog->SetSelectedFiles({folder + "/c.txt", folder + "/b.txt", folder + "/a.txt"});
      QTest::mouseClick(dialog->btnImport(), Qt::LeftButton);
      stillOpen = dialog->isVisible();
      dialog->reject();
    });
    w.Window.Actions()->actImportFiles->trigger();

    QVERIFY(stillOpen);
    QCOMPARE(w.Log.Messages.size(), std::size_t(1));
    QCOMPARE(w.Log.Messages.back().Kind, TMessageKind::Error);
    QVERIFY2(LastMessage(w.Log).contains(folder + "/b.txt"), qPrintable(LastMessage(w.Log)));
    QCOMPARE(ListTitles(w.Window), std::vector<std::string>{"a"});
    QCOMPARE(StoredText(w.Wiki, "c"), std::string("<no page>"));
  }

  void exportThroughTheDialogKeepsItOpen() {
    TOpenWiki w;
    w.Open({{"Mark", TNotation::Markdown, "one\ntwo"},
            {"Puki", TNotation::Pukiwiki, "*head\n"},
            {"a/b:c?", TNotation::Text, ""}},
           "Mark");
    // Unsaved editor text goes out with the export.
    w.Window.Editor()->SetContent(QStringLiteral("edited\nlines"));
    w.Window.Editor()->SetModified(true);
    const QString out = w.Sandbox.Path(QStringLiteral("out"));
    QDir().mkpath(out);

    bool openAfterExport = false;
    bool extensionButtonEnabled = false;
    QStringList selectedAtShow;
    QString emptyFolderMessage;
    WhenModal<TfrmFileExporter>([&](TfrmFileExporter* dialog) {
      for (QListWidgetItem* item : dialog->lsbSpecifiedFiles()->selectedItems())
        selectedAtShow << item->text();
      dialog->edtDestinationFolder()->clear();
      QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
      emptyFolderMessage = LastMessage(w.Log);
      dialog->SetFolderChooser([&](const QString&, QWidget*) { return out; });
      QTest::mouseClick(dialog->btnSelectFolder(), Qt::LeftButton);
      dialog->rdbFormatText()->click();
      extensionButtonEnabled = dialog->btnExtension()->isEnabled() && !dialog->ckbPageLink()->isEnabled();
      // The extension typed without a dot is kept as typed.
      QObject::connect(dialog, &TfrmFileExporter::extensionDialogShown, dialog,
                       [](TfrmExportExtension* extension) {
                         extension->edtPukiwiki()->setText(QStringLiteral("wiki.txt"));
                         QMetaObject::invokeMethod(extension, &QDialog::accept, Qt::QueuedConnection);
                       });
      QTest::mouseClick(dialog->btnExtension(), Qt::LeftButton);
      QSignalSpy finished(dialog, &TfrmFileExporter::exportFinished);
      QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
      QCOMPARE(finished.count(), 1);
      QCOMPARE(finished.first().first().toBool(), true);
      openAfterExport = dialog->isVisible();
      dialog->btnClose()->click();
    });
    w.Window.Actions()->actExportFiles->trigger();

    QCOMPARE(selectedAtShow, QStringList{"Mark"});
    QCOMPARE(emptyFolderMessage, QStringLiteral("出力先フォルダーを入力してください。"));
    QVERIFY(extensionButtonEnabled);
    QVERIFY(openAfterExport);
    QCOMPARE(LastMessage(w.Log), QStringLiteral("ファイルを出力しました。"));
    QCOMPARE(ReadBytes(out + "/Mark.txt"), QByteArray("edited\r\nlines\r\n"));
    // "Puki" + "wiki.txt": the extension was appended as typed.
    QCOMPARE(ReadBytes(out + "/Pukiwiki.txt"), QByteArray("*head\r\n"));
    QCOMPARE(ReadBytes(out + "/a b c.txt"), QByteArray(""));
    QCOMPARE(StoredSetting(w.Wiki, "ExportFolder"), out.toStdString());
    QCOMPARE(StoredSetting(w.Wiki, "ExtensionPukiwiki"), std::string("wiki.txt"));
  }

  void markdownFolderExportThroughTheDialog() {
    TOpenWiki w;
    w.Open({{"Home", TNotation::Markdown, "old\n"},
            {"Projects/Brisko", TNotation::Markdown, "back [[Home]]\n"},
            {"Puki", TNotation::Pukiwiki, "*head\n"}},
           "Home");
    TSessionAttachments& attachments = w.Window.Session().Attachments();
    attachments.Attach(w.Window.Session().IndexOfTitle("Home"), "logo.png", "png bytes");
    attachments.Attach(w.Window.Session().IndexOfTitle("Projects/Brisko"), "spare.md", "not a note\n");
    // Unsaved editor text goes out with the export.
    w.Window.Editor()->SetContent(QStringLiteral("to [[Projects/Brisko]] ![](logo.png)\n"));
    w.Window.Editor()->SetModified(true);
    const QString out = w.Sandbox.Path(QStringLiteral("vault"));
    const QString cancelled = w.Sandbox.Path(QStringLiteral("cancelled"));
    QDir().mkpath(out);
    QDir().mkpath(cancelled);

    bool htmlChoicesOff = false;
    QString nothingSelected, exported, stopped;
    bool exportedOk = false, stoppedOk = true;
    WhenModal<TfrmFileExporter>([&](TfrmFileExporter* dialog) {
      dialog->edtDestinationFolder()->setText(out);
      dialog->rdbFormatMarkdownFolder()->click();
      htmlChoicesOff = !dialog->btnExtension()->isEnabled() && !dialog->ckbPageLink()->isEnabled() &&
                       !dialog->ckbCopyFolder()->isEnabled();
      dialog->rdbSpecifiedPages()->click();
      dialog->lsbSpecifiedFiles()->clearSelection();
      QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
      nothingSelected = LastMessage(w.Log);
      dialog->rdbAllPages()->click();
      QSignalSpy finished(dialog, &TfrmFileExporter::exportFinished);
      QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
      QCOMPARE(finished.count(), 1);
      exportedOk = finished.first().first().toBool();
      exported = LastMessage(w.Log);
      // Cancelled after the first note: that note is whole, nothing follows it.
      dialog->edtDestinationFolder()->setText(cancelled);
      QObject::connect(dialog, &TfrmFileExporter::exportStarted, dialog, [](TIoProgressDialog* progress) {
        QObject::connect(progress, &TIoProgressDialog::progressed, progress, [progress](int done, int) {
          if (done == 1) progress->Dialog()->cancel();
        });
      });
      QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
      QCOMPARE(finished.count(), 2);
      stoppedOk = finished.last().first().toBool();
      stopped = LastMessage(w.Log);
      dialog->btnClose()->click();
    });
    w.Window.Actions()->actExportFiles->trigger();

    QVERIFY(htmlChoicesOff);
    QCOMPARE(nothingSelected, QStringLiteral("ページが選択されていないため、ファイルを出力しませんでした。"));
    QVERIFY(exportedOk);
    QCOMPARE(exported, QStringLiteral("3 ページ、添付ファイル 2 件をエクスポートしました。"));
    QCOMPARE(ReadBytes(out + "/Home.md"), QByteArray("to [[Projects/Brisko]] ![](logo.png)\n"));
    QCOMPARE(ReadBytes(out + "/logo.png"), QByteArray("png bytes"));
    QCOMPARE(ReadBytes(out + "/Projects/Brisko.md"), QByteArray("back [[Home]]\n"));
    QCOMPARE(ReadBytes(out + "/Projects/Brisko files/spare.md"), QByteArray("not a note\n"));
    QCOMPARE(ReadBytes(out + "/Puki.md"), QByteArray("*head\n"));
    QVERIFY(!stoppedOk);
    QVERIFY2(stopped.startsWith(QStringLiteral("エクスポートを中止しました。1 件")), qPrintable(stopped));
    QCOMPARE(Tree(cancelled), (QStringList{"Home.md 37", "logo.png 9"}));
    // The stored choices are still those of a text or HTML export.
    QCOMPARE(StoredSetting(w.Wiki, "ExportFolder"), std::string());
  }

  void exportedHtmlLinksResolveInTheBrowser() {
    TOpenWiki w;
    const std::vector<std::string> targets = {"My Page", "C# notes 100%", "日本語のページ", "a?b"};
    std::string links;
    for (const std::string& title : targets) links += "[[" + title + "]]\n\n";
    std::vector<TPageSpec> pages = {{"Home", TNotation::Markdown, "# Home\n\n" + links}};
    for (const std::string& title : targets)
      pages.push_back({title, TNotation::Markdown, "# " + title + "\n\n[[Home]]\n"});
    w.Open(pages, "Home");
    const QString out = w.Sandbox.Path(QStringLiteral("site"));
    QDir().mkpath(out);
    WhenModal<TfrmFileExporter>([&](TfrmFileExporter* dialog) {
      dialog->edtDestinationFolder()->setText(out);
      dialog->rdbFormatHtml()->click();
      dialog->ckbPageLink()->setChecked(true);
      dialog->ckbCopyFolder()->setChecked(false);
      dialog->rdbAllPages()->click();
      QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
      dialog->reject();
    });
    w.Window.Actions()->actExportFiles->trigger();
    QCOMPARE(LastMessage(w.Log), QStringLiteral("ファイルを出力しました。"));

    const QStringList files = QDir(out).entryList({QStringLiteral("*.html")}, QDir::Files);
    QCOMPARE(files.size(), int(pages.size()));
    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    std::set<QString> reached;
    for (const QString& name : files) {
      QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
      view.load(QUrl::fromLocalFile(out + "/" + name));
      QVERIFY2(loaded.wait(30000), qPrintable(name));
      QVERIFY2(loaded.first().first().toBool(), qPrintable(name));
      // A style sheet that failed to load has no sheet object.
      const QVariant styled =
          Evaluate(&view, QStringLiteral("(function(){var l=document.querySelector('link[rel=stylesheet]');"
                                         "return !!(l && l.sheet && l.sheet.cssRules.length > 0);})()"));
      QVERIFY2(styled.toBool(), qPrintable(name));
      const QStringList hrefs =
          Evaluate(
              &view,
              QStringLiteral(
                  "Array.from(document.querySelectorAll('#content a')).map(function(a){return a.href;})"))
              .toStringList();
      QVERIFY2(!hrefs.isEmpty(), qPrintable(name));
      for (const QString& href : hrefs) {
        const QUrl url(href);
        QVERIFY2(url.isLocalFile(), qPrintable(href));
        QVERIFY2(QFileInfo::exists(url.toLocalFile()), qPrintable(name + " -> " + href));
        reached.insert(QFileInfo(url.toLocalFile()).fileName());
      }
    }
    // Every exported page is the target of some link.
    QCOMPARE(reached.size(), std::size_t(files.size()));
  }

  void hostileStoredNamesWriteOnlyInsideTheDestination() {
    // Titles and stored extensions that would climb out of the folder if joined as they are.
    const std::vector<std::pair<TNotation, std::vector<std::string>>> titles = {
        {TNotation::Markdown, {".", "..", "../x", "a/../../b"}},
        {TNotation::Pukiwiki, {"./.", "../..", "../y", "c/../../d"}},
        {TNotation::Text, {"...", "./..", "../z", "e/../../f"}}};
    const QStringList names = {".",    "..",        ".. x", "a .. .. b", ". .",  ".. ..",
                               ".. y", "c .. .. d", "...",  ". ..",      ".. z", "e .. .. f"};
    std::vector<TPageSpec> pages;
    for (const auto& [notation, list] : titles)
      for (const std::string& title : list) pages.push_back({title, notation, "text of " + title + "\n"});
    TOpenWiki w;
    w.Wiki = w.Sandbox.MakeWiki(QStringLiteral("io.wiki"), pages);
    TConnection connection;
    connection.Open(w.Wiki.toStdString(), TOpenMode::Existing);
    connection.Execute(
        "INSERT OR REPLACE INTO schemata (key, value) VALUES ('ExtensionMarkdown', '/../../../X'), "
        "('ExtensionPukiwiki', 'x/y'), ('ExtensionText', '..');");
    connection.Close();
    w.Window.resize(900, 600);
    ShowAndWait(w.Window);
    w.Window.OpenWiki(w.Wiki);
    QVERIFY(w.Window.Session().IsOpen());
    // A file of the name the first page would reach, at every level above the destination.
    const QString root = w.Sandbox.Dir.path();
    for (const QString& level : {QString(), QStringLiteral("d1/"), QStringLiteral("d1/d2/")}) {
      QDir().mkpath(root + "/" + level);
      WriteText(root + "/" + level + "X", "keep\n");
    }

    for (const bool html : {false, true}) {
      const QString format = html ? QStringLiteral("html") : QStringLiteral("text");
      const QString out = w.Sandbox.Path(QStringLiteral("d1/d2/d3/") + format);
      QDir().mkpath(out);
      const QString inside = QDir(root).relativeFilePath(out) + "/";
      const auto outside = [&inside](QStringList tree) {
        tree.removeIf([&](const QString& entry) { return entry.startsWith(inside); });
        return tree;
      };
      const QStringList before = outside(Tree(root));
      w.Log.Messages.clear();
      WhenModal<TfrmFileExporter>([&](TfrmFileExporter* dialog) {
        dialog->edtDestinationFolder()->setText(out);
        (html ? dialog->rdbFormatHtml() : dialog->rdbFormatText())->click();
        dialog->ckbCopyFolder()->setChecked(false);
        dialog->rdbAllPages()->click();
        QTest::mouseClick(dialog->btnExport(), Qt::LeftButton);
        dialog->btnClose()->click();
      });
      w.Window.Actions()->actExportFiles->trigger();

      // Outside the destination the tree is as it was.
      const QStringList after = outside(Tree(root));
      QStringList changed;
      for (const QString& entry : after)
        if (!before.contains(entry)) changed << "+" + entry;
      for (const QString& entry : before)
        if (!after.contains(entry)) changed << "-" + entry;
      QVERIFY2(changed.isEmpty(),
               qPrintable(format + ": changed outside the destination: " + changed.join(", ")));
      const QString extension = html ? QStringLiteral(".html") : QStringLiteral(".txt");
      QStringList expected;
      for (const QString& name : names) expected << name + extension;
      expected.sort();
      QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
      if (!html) QCOMPARE(ReadBytes(out + "/.. x.txt"), QByteArray("text of ../x\r\n"));

      QCOMPARE(w.Log.Messages.size(), std::size_t(1));
      const QString message = LastMessage(w.Log);
      QVERIFY2(message.startsWith(QStringLiteral("ファイルを出力しました。")), qPrintable(message));
      QVERIFY2(message.contains(QStringLiteral(
                   "拡張子の設定 ExtensionMarkdown が正しくないため \".txt\" を使いました。[/../../../X]")),
               qPrintable(message));
      QVERIFY2(message.contains(QStringLiteral("ExtensionPukiwiki")), qPrintable(message));
      QVERIFY2(message.contains(QStringLiteral("ExtensionText")), qPrintable(message));
    }
    for (const QString& level : {QString(), QStringLiteral("d1/"), QStringLiteral("d1/d2/")})
      QCOMPARE(ReadBytes(root + "/" + level + "X"), QByteArray("keep\n"));
  }
};

BRISKO_GUI_TEST_MAIN(FileIoTest)
#include "tst_fileio.moc"
