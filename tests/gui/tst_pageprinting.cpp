#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>

#include "GuiTestSupport.h"
#include "app/print/PagePrinter.h"

using namespace brisko;
using namespace brisko::test;

namespace {

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) return QStringLiteral("<%1 did not finish>").arg(program);
  return QString::fromUtf8(process.readAllStandardOutput());
}

std::string ManyLines(int count, const std::string& last) {
  std::string text = "# Heading\n\n";
  for (int line = 0; line < count; ++line) text += "Line " + std::to_string(line) + " of the body.\n\n";
  return text + last + "\n";
}

struct TOpenPage {
  TSandbox Sandbox;
  TMessageLog Log;
  TfrmMain Window;
  std::unique_ptr<TPagePrinter> Printer;

  bool Open(const std::string& title, const std::string& text, const QString& needle) {
    const QString wiki = Sandbox.MakeWiki(QStringLiteral("print.wiki"), {{title, TNotation::Markdown, text}});
    Window.resize(900, 600);
    Window.show();
    if (!QTest::qWaitForWindowExposed(&Window)) return false;
    Window.OpenWiki(wiki);
    Printer = std::make_unique<TPagePrinter>(Window.Session(), Window.brwMain(), &Window);
    return WaitForContent(Window.brwMain(), needle);
  }
};

}  // namespace

class PagePrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void pdfMarginsFollowTheWikiSettings_data() {
    QTest::addColumn<bool>("headerFooter");
    QTest::addColumn<int>("headerType");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("titleInHeader");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("defaults") << true << 0 << 0 << true << false;
    QTest::newRow("fixed empty header") << true << 1 << 0 << false << false;
    QTest::newRow("no header and footer") << false << 0 << 0 << false << false;
    QTest::newRow("landscape") << true << 0 << 1 << true << true;
  }

  void pdfMarginsFollowTheWikiSettings() {
    QFETCH(bool, headerFooter);
    QFETCH(int, headerType);
    QFETCH(int, orientation);
    QFETCH(bool, titleInHeader);
    QFETCH(bool, landscape);
    TOpenPage open;
    QVERIFY(open.Open("印刷する頁", ManyLines(90, "日本語の最後の行"), QStringLiteral("日本語の最後の行")));
    TSchemaSettings settings(open.Window.Session().File());
    settings.SetPrintPDFHeaderFooter(headerFooter);
    settings.SetPDFHeaderType(headerType);
    settings.SetPDFHeaderString("");
    settings.SetPDFOrientation(orientation);

    const QString path = open.Sandbox.Path(QStringLiteral("saved.pdf"));
    QSignalSpy saved(open.Printer.get(), &TPagePrinter::pdfSaved);
    QVERIFY(open.Printer->IsBusy() == false);
    open.Printer->SavePdfTo(path);
    QVERIFY(open.Printer->IsBusy());
    QVERIFY(saved.wait(60000));
    QCOMPARE(saved.first().at(1).toBool(), true);
    QVERIFY(!open.Printer->IsBusy());
    QVERIFY(open.Log.Messages.empty());

    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    const int count = pages.captured(1).toInt();
    QVERIFY(count >= 2);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    QVERIFY(size.hasMatch());
    QCOMPARE(size.captured(1).toDouble() > size.captured(2).toDouble(), landscape);

    const QString text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Header glyphs shared by an ideograph and its radical come back as the radical: compare
    // compatibility-folded text.
    const QStringList pageTexts = text.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\f'));
    QVERIFY(pageTexts.size() >= count);
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (int page = 0; page < count; ++page) {
      const QStringList lines = pageTexts[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QVERIFY(lines.size() > 2);
      const QString header = lines.first();
      const QString footer = lines.last();
      const QString both = header + QStringLiteral(" | ") + footer;
      QVERIFY2(header.contains(date) == headerFooter, qPrintable(both));
      QVERIFY2(header.contains(QStringLiteral("印刷する頁")) == titleInHeader, qPrintable(both));
      const QString pageNumbers = QStringLiteral("%1/%2").arg(page + 1).arg(count);
      QVERIFY2((footer.simplified().remove(QLatin1Char(' ')) == pageNumbers) == headerFooter,
               qPrintable(both));
      if (headerFooter && !titleInHeader) QCOMPARE(header.trimmed(), date);
    }
    // The page's own Japanese text stays extractable.
    QVERIFY2(text.contains(QStringLiteral("日本語の最後の行")), qPrintable(text.right(400)));
  }

  void pngHoldsTheWholePage() {
    TOpenPage open;
    QVERIFY(open.Open("Long", ManyLines(150, "The last line."), QStringLiteral("The last line.")));
    QWebEngineView* view = open.Window.brwMain();
    Evaluate(view, QStringLiteral("document.body.insertAdjacentHTML('afterbegin', '<div id=\"first\" "
                                  "style=\"height:40px;background:#0000ff\"></div>');"
                                  "document.body.insertAdjacentHTML('beforeend', '<div id=\"last\" "
                                  "style=\"height:40px;background:#ff0000\"></div>');"));
    const int scrollHeight =
        Evaluate(view, QStringLiteral(
                           "Math.max(document.documentElement.scrollHeight, document.body.scrollHeight)"))
            .toInt();
    const int viewport = Evaluate(view, QStringLiteral("window.innerHeight")).toInt();
    QVERIFY2(scrollHeight >= 3 * viewport,
             qPrintable(QStringLiteral("%1 / %2").arg(scrollHeight).arg(viewport)));
    const double dpr = view->devicePixelRatioF();
    const int firstTop =
        Evaluate(view, QStringLiteral(
                           "document.getElementById('first').getBoundingClientRect().top + window.scrollY"))
            .toInt();
    const int lastTop =
        Evaluate(view, QStringLiteral(
                           "document.getElementById('last').getBoundingClientRect().top + window.scrollY"))
            .toInt();

    // Two captures asked one after the other each land in their own file.
    const QString first = open.Sandbox.Path(QStringLiteral("first.png"));
    const QString second = open.Sandbox.Path(QStringLiteral("second.png"));
    QSignalSpy saved(open.Printer.get(), &TPagePrinter::pngSaved);
    open.Printer->SavePngTo(first);
    open.Printer->SavePngTo(second);
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 60000);
    QCOMPARE(saved.at(0).at(0).toString(), first);
    QCOMPARE(saved.at(1).at(0).toString(), second);
    QVERIFY(saved.at(0).at(1).toBool() && saved.at(1).at(1).toBool());
    QVERIFY(open.Log.Messages.empty());

    for (const QString& path : {first, second}) {
      const QImage image(path);
      QVERIFY(!image.isNull());
      QCOMPARE(image.height(), qRound(scrollHeight * dpr));
      const int x = image.width() / 3;
      QCOMPARE(QColor(image.pixel(x, qRound((firstTop + 20) * dpr))), QColor(Qt::blue));
      QCOMPARE(QColor(image.pixel(x, qRound((lastTop + 20) * dpr))), QColor(Qt::red));
    }
  }

  void unwritableTargetsShowAnErrorAndLeaveNoFile_data() {
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("target");
    // Root writes anywhere: a parent that is a file, and a target that is a folder, fail for it too.
    QTest::newRow("pdf under a file") << true << QStringLiteral("plain.txt/out.pdf");
    QTest::newRow("pdf onto a folder") << true << QStringLiteral("taken");
    QTest::newRow("png under a file") << false << QStringLiteral("plain.txt/out.png");
    QTest::newRow("png onto a folder") << false << QStringLiteral("taken");
  }

  void unwritableTargetsShowAnErrorAndLeaveNoFile() {
    QFETCH(bool, pdf);
    QFETCH(QString, target);
    TOpenPage open;
    QVERIFY(open.Open("Page", "# Page\n\nsome text\n", QStringLiteral("some text")));
    QDir folder(open.Sandbox.Path(QStringLiteral("out")));
    QVERIFY(folder.mkpath(QStringLiteral("taken")));
    QFile plain(folder.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const QString path = folder.filePath(target);
    QSignalSpy pdfSaved(open.Printer.get(), &TPagePrinter::pdfSaved);
    QSignalSpy pngSaved(open.Printer.get(), &TPagePrinter::pngSaved);
    if (pdf)
      open.Printer->SavePdfTo(path);
    else
      open.Printer->SavePngTo(path);
    QSignalSpy& saved = pdf ? pdfSaved : pngSaved;
    QVERIFY(saved.wait(60000));
    QCOMPARE(saved.first().at(1).toBool(), false);
    QCOMPARE(open.Log.Messages.size(), size_t{1});
    QCOMPARE(open.Log.Messages.front().Kind, TMessageKind::Error);
    QVERIFY2(open.Log.Messages.front().Text.contains(QDir::toNativeSeparators(path)),
             qPrintable(open.Log.Messages.front().Text));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QVERIFY(QDir(folder.filePath(QStringLiteral("taken"))).isEmpty());
    QVERIFY(!open.Printer->IsBusy());
  }

  void saveDialogsAskWithTheirSuffixAndFilter() {
    TOpenPage open;
    QVERIFY(open.Open("Page", "# Page\n\nsome text\n", QStringLiteral("some text")));
    std::vector<TSaveDialogSpec> asked;
    open.Printer->SetFileChooser([&asked](const TSaveDialogSpec& spec, QWidget*) {
      asked.push_back(spec);
      return QString();
    });
    QSignalSpy busy(open.Printer.get(), &TPagePrinter::busyChanged);
    open.Printer->SavePdf();
    open.Printer->SavePng();
    QCOMPARE(asked.size(), size_t{2});
    QCOMPARE(asked[0].DefaultSuffix, QStringLiteral("pdf"));
    QCOMPARE(asked[0].Filter, QStringLiteral("PDFファイル (*.pdf)"));
    QCOMPARE(asked[1].DefaultSuffix, QStringLiteral("png"));
    QCOMPARE(asked[1].Filter, QStringLiteral("PNGファイル (*.png)"));
    // Cancel does nothing at all.
    QCOMPARE(busy.size(), 0);
    QVERIFY(open.Log.Messages.empty());
  }
};

BRISKO_GUI_TEST_MAIN(PagePrintingTest)
#include "tst_pageprinting.moc"
