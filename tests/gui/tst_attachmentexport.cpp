#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrl>
#include <QWebEngineView>

#include "AttachmentTestSupport.h"
#include "GuiTestSupport.h"
#include "io/FileExporter.h"
#include "storage/Attachments.h"
#include "wiki/AppFolder.h"
#include "wiki/WikiSession.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Once every image of the document has loaded or failed: each image's address and natural width
// (0 for one that failed), and the resolved address of every link.
QJsonObject ImagesAndLinks(QWebEngineView* view) {
  const QString script = QStringLiteral(
      "(function(){var i=[].slice.call(document.images);"
      "if(!i.every(function(e){return e.complete;}))return null;"
      "return JSON.stringify({images:i.map(function(e){return {src:e.src,width:e.naturalWidth};}),"
      "links:[].slice.call(document.querySelectorAll('a[href]')).map(function(a){return a.href;})});})()");
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 20000) {
    const QVariant result = Evaluate(view, script);
    if (!result.isNull()) return QJsonDocument::fromJson(result.toString().toUtf8()).object();
    QTest::qWait(50);
  }
  return {};
}

}  // namespace

class AttachmentExportTest : public QObject {
  Q_OBJECT

 private slots:
  void anExportedSiteShowsItsImagesAndReachesItsFilesFromDisk() {
    TSandbox sandbox;
    // Titles and names with characters a file address must escape.
    const QString wiki = sandbox.MakeWiki(
        QStringLiteral("export.wiki"),
        {{"Notes #1: 100%", TNotation::Markdown, "![](a%20one.png)\n\n[the manual](manual%20v%231.pdf)\n"},
         {"Notes two?", TNotation::Markdown, "Text ![shot](a%20one.png) and [[Notes #1: 100%]]\n"},
         {"Puki & one", TNotation::Pukiwiki, "#ref(b.png)\n\nText &ref(c 100%.png); &ref(manual v#1.pdf);\n"},
         {"Puki two", TNotation::Pukiwiki, "&ref(c 100%.png);\n#ref(b.png)\n#ref(manual v#1.pdf)\n"}});
    {
      TWikiFile file;
      file.Open(wiki.toStdString());
      TAttachments files(file);
      for (std::int32_t page : {1, 2}) files.Attach(page, "a one.png", PngBytes(30, 20, Qt::darkGreen));
      for (std::int32_t page : {3, 4}) {
        files.Attach(page, "b.png", PngBytes(41, 10, Qt::darkGreen));
        files.Attach(page, "c 100%.png", PngBytes(12, 12, Qt::darkGreen));
      }
      for (std::int32_t page : {1, 3, 4}) files.Attach(page, "manual v#1.pdf", "%PDF-1.4 tiny");
    }

    TWikiSession session;
    session.Open(wiki.toStdString());
    session.LoadPlugins(AppFolder() / "plugin");
    TExportRequest request;
    request.Settings = TExportSettings::Load(session);
    request.Settings.Folder = sandbox.Path(QStringLiteral("site")).toStdString();
    QVERIFY(QDir().mkpath(sandbox.Path(QStringLiteral("site"))));
    request.Settings.Format = TExportFormat::Html;
    request.Settings.Target = TExportTarget::AllPages;
    request.Settings.CopyFolder = true;
    request.TemplateFolder = AppFolder() / "template" / "default";
    request.DesignsFolder = AppFolder() / "css";
    request.DesignName = "light";
    request.RememberChoices = false;
    TFileExporter exporter(session);
    const TExportResult result = exporter.Export(request);
    QVERIFY2(!result.IsError(), result.Message.c_str());
    QCOMPARE(result.Files.size(), std::size_t(4));

    // Per page in sort order: the natural widths of its images and how many links reach an attachment.
    const std::vector<std::pair<QString, int>> expected = {{QStringLiteral("30"), 1},
                                                           {QStringLiteral("30"), 0},
                                                           {QStringLiteral("41,12"), 1},
                                                           {QStringLiteral("12,41"), 1}};
    for (std::size_t index = 0; index < result.Files.size(); ++index) {
      const QString file = QString::fromStdString(result.Files[index].string());
      QWebEngineView view;
      view.resize(800, 600);
      view.show();
      QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
      view.load(QUrl::fromLocalFile(file));
      QVERIFY(loaded.wait(20000));
      QVERIFY2(loaded.first().first().toBool(), qPrintable(file));
      const QJsonObject found = ImagesAndLinks(&view);
      QVERIFY2(!found.isEmpty(), qPrintable(file));

      QStringList widths;
      for (const QJsonValue& image : found.value(QStringLiteral("images")).toArray()) {
        const QJsonObject object = image.toObject();
        QVERIFY2(object.value(QStringLiteral("width")).toInt() > 0,
                 qPrintable(file + QStringLiteral(": ") + object.value(QStringLiteral("src")).toString()));
        widths << QString::number(object.value(QStringLiteral("width")).toInt());
      }
      QCOMPARE(widths.join(QLatin1Char(',')), expected[index].first);

      // Every link to a file on disk (attachments, other pages) names one that exists.
      int attachmentLinks = 0;
      for (const QJsonValue& link : found.value(QStringLiteral("links")).toArray()) {
        const QUrl url(link.toString());
        if (!url.isLocalFile()) continue;
        const QString target = url.toLocalFile();
        QVERIFY2(QFileInfo(target).isFile(), qPrintable(file + QStringLiteral(" -> ") + link.toString()));
        if (QFileInfo(target).absolutePath().endsWith(QStringLiteral(".files"))) {
          ++attachmentLinks;
          QFile pdf(target);
          QVERIFY(pdf.open(QIODevice::ReadOnly));
          QCOMPARE(pdf.readAll(), QByteArray("%PDF-1.4 tiny"));
        }
      }
      QCOMPARE(attachmentLinks, expected[index].second);
    }
    session.Leave();
  }
};

BRISKO_GUI_TEST_MAIN(AttachmentExportTest)
#include "tst_attachmentexport.moc"
