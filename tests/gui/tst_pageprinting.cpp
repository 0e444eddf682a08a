/*
 * Drives TPagePrinter against a page shown in a real main window and checks what it writes: PDF
 * through the pdfinfo and pdftotext programs, PNG pixel by pixel. The test methods start from a
 * TOpenPage, which builds a sandbox wiki, opens it and waits until the page's text is there. Saves
 * and prints finish later through signals, so a spy is set up before the call and the event loop
 * runs until it fires. The print dialog and the file chooser are replaced by callbacks, which
 * record what was offered and answer in the user's place. The message log must stay empty unless a
 * test expects a failure.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>

#include "GuiTestSupport.h"
#include "app/print/PagePrinter.h"

using namespace brisko;
using namespace brisko::test;

namespace {

// Returns the program's standard output. A program that cannot start, or runs past 60 seconds,
// gives a marker text instead, which then fails the caller's pattern and shows up in its message.
// Exit code and error output are not looked at.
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

// Members are destroyed in reverse order: Printer goes before the Window whose session and view it
// was given, and Log and Sandbox outlive both. Keep this order when adding members.
struct TOpenPage {
  TSandbox Sandbox;
  TMessageLog Log;
  TfrmMain Window;
  std::unique_ptr<TPagePrinter> Printer;

  // The needle should be text from the end of the page, so that finding it means the content has
  // arrived down to there. On false the page is not ready, and Printer may still be null, so
  // callers stop at once.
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
  // The title is missing from the header in two rows for different reasons: header type 1 leaves
  // the date alone there, while without header and footer there is no header line at all.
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
    QVERIFY(
        open.Open("日本語の頁を印刷", ManyLines(90, "日本語の最後の行"), QStringLiteral("日本語の最後の行")));
    // The settings are written after Open has built the printer, so the save has to work with
    // values changed since then.
    TSchemaSettings settings(open.Window.Session().File());
    settings.SetPrintPDFHeaderFooter(headerFooter);
    settings.SetPDFHeaderType(headerType);
    settings.SetPDFHeaderString("");
    settings.SetPDFOrientation(orientation);

    const QString path = open.Sandbox.Path(QStringLiteral("saved.pdf"));
    QSignalSpy saved(open.Printer.get(), &TPagePrinter::pdfSaved);
    // Busy must be false before the call, true as soon as it returns, and false again once the
    // signal has arrived. wait() counts new emissions, so a signal sent from inside SavePdfTo
    // itself would make it time out.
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
    // Ninety paragraphs must spill onto a second page, otherwise the page numbers below would be
    // tried on a single page.
    QVERIFY(count >= 2);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    QVERIFY(size.hasMatch());
    // The first number is the width, so a page wider than it is high is landscape.
    QCOMPARE(size.captured(1).toDouble() > size.captured(2).toDouble(), landscape);

    const QString text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The header's ideographs extract as typed (a font glyph they share with their radicals must
    // not come back as the radical).
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so the split can leave an empty piece after the
    // last page; hence at least count, not exactly.
    QVERIFY(pageTexts.size() >= count);
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (int page = 0; page < count; ++page) {
      const QStringList lines = pageTexts[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      // More than two lines keeps the first and the last apart, with body text between them.
      // Without header and footer both are body lines, and the checks below then demand that date
      // and page number are absent.
      QVERIFY(lines.size() > 2);
      const QString header = lines.first();
      const QString footer = lines.last();
      const QString both = header + QStringLiteral(" | ") + footer;
      QVERIFY2(header.contains(date) == headerFooter, qPrintable(both));
      QVERIFY2(header.contains(QStringLiteral("日本語の頁を印刷")) == titleInHeader, qPrintable(both));
      const QString pageNumbers = QStringLiteral("%1/%2").arg(page + 1).arg(count);
      // Comparing with headerFooter tests both directions. The spacing that -layout adds is
      // stripped first: on the first of three pages " 1 / 3" becomes "1/3".
      QVERIFY2((footer.simplified().remove(QLatin1Char(' ')) == pageNumbers) == headerFooter,
               qPrintable(both));
      if (headerFooter && !titleInHeader) QCOMPARE(header.trimmed(), date);
    }
    // The page's own Japanese text stays extractable.
    QVERIFY2(text.contains(QStringLiteral("日本語の最後の行")), qPrintable(text.right(400)));
  }

  // The page is a column of blocks of distinct colours many screens high: the picture must show
  // each block once, whole and in order, and nothing of the scroll bar or the capture's marks.
  void pngHoldsTheWholePage() {
    TOpenPage open;
    QVERIFY(open.Open("Long", ManyLines(10, "The last line."), QStringLiteral("The last line.")));
    QWebEngineView* view = open.Window.brwMain();
    constexpr int kBlocks = 40;
    constexpr int kBlockHeight = 130;
    std::vector<QColor> colours;
    QString blocks;
    for (int i = 0; i < kBlocks; ++i) {
      // Hues climb in steps of about 9 degrees and end at 350, short of wrapping round to the
      // first. Saturation and brightness change with i as well, which sets neighbours further
      // apart for blockOf.
      colours.push_back(QColor::fromHsv(i * 359 / kBlocks, i % 2 ? 255 : 160, i % 3 ? 230 : 140));
      blocks += QStringLiteral("<div style=\"height:%1px;background:%2\"></div>")
                    .arg(kBlockHeight)
                    .arg(colours.back().name());
    }
    // Margins, padding and minimum height are cleared so that the blocks alone make up the page
    // height. The closing 1 is the script's result, in place of the long HTML string.
    Evaluate(view,
             QStringLiteral("document.documentElement.style.cssText = document.body.style.cssText = "
                            "'margin:0;padding:0;border:0;min-height:0'; document.body.innerHTML = '%1'; 1")
                 .arg(blocks));
    const int scrollHeight =
        Evaluate(view, QStringLiteral(
                           "Math.max(document.documentElement.scrollHeight, document.body.scrollHeight)"))
            .toInt();
    const int viewport = Evaluate(view, QStringLiteral("window.innerHeight")).toInt();
    // 40 blocks of 130 pixels give 5200, so the next check holds for a viewport of up to 1040
    // pixels and the picture has to cover at least five screens.
    QCOMPARE(scrollHeight, kBlocks * kBlockHeight);
    QVERIFY2(scrollHeight >= 5 * viewport,
             qPrintable(QStringLiteral("%1 / %2").arg(scrollHeight).arg(viewport)));
    // The window must be wider than its content area, which means a scroll bar takes up room.
    // Without one, the column checked near the right edge would prove nothing.
    QVERIFY(
        Evaluate(view, QStringLiteral("window.innerWidth > document.documentElement.clientWidth")).toBool());
    // A position away from the top, so that a capture which scrolls and fails to return is noticed
    // at the end.
    Evaluate(view, QStringLiteral("window.scrollTo(0, 777); 1"));
    const double dpr = view->devicePixelRatioF();

    // Two captures asked one after the other each land in their own file.
    const QString first = open.Sandbox.Path(QStringLiteral("first.png"));
    const QString second = open.Sandbox.Path(QStringLiteral("second.png"));
    QSignalSpy saved(open.Printer.get(), &TPagePrinter::pngSaved);
    // The second request comes before the event loop has run again, so it has to wait its turn or
    // be kept apart from the first. The results must arrive in the order asked.
    open.Printer->SavePngTo(first);
    open.Printer->SavePngTo(second);
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 2, 120000);
    QCOMPARE(saved.at(0).at(0).toString(), first);
    QCOMPARE(saved.at(1).at(0).toString(), second);
    QVERIFY(saved.at(0).at(1).toBool() && saved.at(1).at(1).toBool());
    QVERIFY(open.Log.Messages.empty());
    // The view is as it was: scroll bar and position back, no trace of the capture left.
    QCOMPARE(
        Evaluate(view, QStringLiteral("document.querySelectorAll('[id^=brisko-capture]').length")).toInt(),
        0);
    // Rounded because scrollY can be fractional on scaled screens.
    QCOMPARE(Evaluate(view, QStringLiteral("Math.round(window.scrollY)")).toInt(), 777);

    // Gives the index of the first block whose colour is within 3 per channel, which allows for
    // small colour shifts, or -1 for a pixel that belongs to no block.
    auto blockOf = [&colours](QRgb pixel) {
      for (size_t i = 0; i < colours.size(); ++i) {
        const QColor c = colours[i];
        if (std::abs(qRed(pixel) - c.red()) <= 3 && std::abs(qGreen(pixel) - c.green()) <= 3 &&
            std::abs(qBlue(pixel) - c.blue()) <= 3)
          return static_cast<int>(i);
      }
      return -1;
    };
    for (const QString& path : {first, second}) {
      const QImage image(path);
      QVERIFY(!image.isNull());
      // The picture is in device pixels: at a ratio of 1.5 the 5200 page pixels become 7800 rows.
      QCOMPARE(image.height(), qRound(scrollHeight * dpr));
      // Runs of equal colour down the middle, and down the column where a scroll bar would be.
      for (const int x : {image.width() / 2, image.width() - 6}) {
        // Pairs of block index and number of rows, from top to bottom.
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < image.height(); ++y) {
          const int block = blockOf(image.pixel(x, y));
          QVERIFY2(block >= 0, qPrintable(QStringLiteral("%1: row %2 at %3 is %4")
                                              .arg(path)
                                              .arg(y)
                                              .arg(x)
                                              .arg(QColor(image.pixel(x, y)).name())));
          if (runs.empty() || runs.back().first != block)
            runs.emplace_back(block, 1);
          else
            ++runs.back().second;
        }
        // A strip repeated across a block border would add runs, and a lost block would remove
        // one. Rows repeated or lost inside a block show in its length instead, where one row is
        // allowed for rounding: at a ratio of 1.25 a block is 162.5 rows high.
        QCOMPARE(runs.size(), size_t{kBlocks});
        for (int i = 0; i < kBlocks; ++i) {
          QCOMPARE(runs[static_cast<size_t>(i)].first, i);
          QVERIFY(std::abs(runs[static_cast<size_t>(i)].second - qRound(kBlockHeight * dpr)) <= 1);
        }
      }
    }
  }

  // Printing to a file takes the PDF path: real text with the header, only the pages asked for,
  // and the next print offers the same folder under the page's name.
  void printToFileKeepsTextAndPageRange() {
    TOpenPage open;
    QVERIFY(open.Open("日本語の頁", ManyLines(150, "日本語の最後の行"), QStringLiteral("日本語の最後の行")));
    const QString path = open.Sandbox.Path(QStringLiteral("printed/out.pdf"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    int pages = 0;
    QString offered;
    QStringList disabled;
    // The callback takes the place of running the dialog: true accepts it, false cancels. It
    // writes to the locals above by reference, so they must live until the print has ended.
    open.Printer->SetPrintDialogRunner([&](QPrintDialog& dialog) {
      pages = dialog.maxPage();
      offered = dialog.printer()->outputFileName();
      // The range fields follow their choice.
      if (auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange")))
        range->setChecked(true);
      for (const char* name : {"printRange", "from", "to"}) {
        // A field that cannot be found counts as disabled. isEnabledTo leaves the dialog's own
        // state out of the question.
        QWidget* field = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        if (!field || !field->isEnabledTo(&dialog)) disabled << QString::fromLatin1(name);
      }
      dialog.printer()->setOutputFileName(path);
      dialog.printer()->setPrintRange(QPrinter::PageRange);
      // Pages count from 1 and both ends are included, so this asks for two pages.
      dialog.printer()->setFromTo(2, 3);
      return true;
    });
    QSignalSpy finished(open.Printer.get(), &TPagePrinter::printFinished);
    open.Printer->Print();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(open.Log.Messages.empty());
    QVERIFY2(disabled.isEmpty(), qPrintable(disabled.join(QLatin1Char(' '))));
    // With four pages or more, the range 2 to 3 leaves something out at both ends.
    QVERIFY(pages >= 4);
    // Nothing has been printed to a file yet, so no name is proposed.
    QVERIFY(offered.isEmpty());

    const QString info = Run(QStringLiteral("pdfinfo"), {path});
    // The line break in the pattern keeps a count such as 20 from passing as 2.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
    const QStringList pageTexts =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    QVERIFY(pageTexts.size() >= 2);
    for (int page = 0; page < 2; ++page) {
      const QStringList lines = pageTexts[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QVERIFY(lines.size() > 2);
      QVERIFY2(lines.first().contains(QStringLiteral("日本語の頁")), qPrintable(lines.first()));
      // The printed pages keep their numbers from the whole document: with five pages in all they
      // read "2/5" and "3/5", not "1/2" and "2/2".
      QCOMPARE(lines.last().simplified().remove(QLatin1Char(' ')),
               QStringLiteral("%1/%2").arg(page + 2).arg(pages));
      QVERIFY(pageTexts[page].contains(QStringLiteral("of the body.")));
    }

    // Emptied so that the last check counts signals from the cancelled print alone.
    finished.clear();
    open.Printer->SetPrintDialogRunner([&](QPrintDialog& dialog) {
      offered = dialog.printer()->outputFileName();
      return false;
    });
    open.Printer->Print();
    QTRY_VERIFY_WITH_TIMEOUT(!open.Printer->IsBusy(), 60000);
    QCOMPARE(offered, open.Sandbox.Path(QStringLiteral("printed/日本語の頁.pdf")));
    QCOMPARE(finished.size(), 0);
  }

  void unwritableTargetsShowAnErrorAndLeaveNoFile_data() {
    // Targets are relative to the "out" folder, where the test creates the file plain.txt and the
    // folder taken.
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
    // Hidden entries are listed too, so that a temporary file with a leading dot left behind by a
    // failed save would show in the comparison.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    const QString path = folder.filePath(target);
    QSignalSpy pdfSaved(open.Printer.get(), &TPagePrinter::pdfSaved);
    QSignalSpy pngSaved(open.Printer.get(), &TPagePrinter::pngSaved);
    if (pdf)
      open.Printer->SavePdfTo(path);
    else
      open.Printer->SavePngTo(path);
    // Both spies exist before the save starts; the row picks the one to wait on. Failure has to be
    // reported through the same signal as success, with false as its second argument.
    QSignalSpy& saved = pdf ? pdfSaved : pngSaved;
    QVERIFY(saved.wait(60000));
    QCOMPARE(saved.first().at(1).toBool(), false);
    // Exactly one message, so the same failure must not be reported twice.
    QCOMPARE(open.Log.Messages.size(), size_t{1});
    QCOMPARE(open.Log.Messages.front().Kind, TMessageKind::Error);
    QVERIFY2(open.Log.Messages.front().Text.contains(QDir::toNativeSeparators(path)),
             qPrintable(open.Log.Messages.front().Text));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // The listing above does not look inside the folder, so leftovers written there need their own
    // check.
    QVERIFY(QDir(folder.filePath(QStringLiteral("taken"))).isEmpty());
    QVERIFY(!open.Printer->IsBusy());
  }

  void saveDialogsAskWithTheirSuffixAndFilter() {
    TOpenPage open;
    QVERIFY(open.Open("A/B: page", "# Page\n\nsome text\n", QStringLiteral("some text")));
    std::vector<TSaveDialogSpec> asked;
    // The chooser keeps a copy of each request and returns an empty path, which stands for Cancel.
    // Both requests must have been made by the time the two calls return, as nothing here waits
    // for them.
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
    // The page's title in the wiki's folder, with the characters a file name cannot hold replaced.
    const QString folder = QFileInfo(open.Sandbox.Path(QStringLiteral("print.wiki"))).absolutePath();
    // The slash and the colon each become a space. The colon already had a space after it, hence
    // the two spaces before "page".
    QCOMPARE(asked[0].Suggested, QDir(folder).filePath(QStringLiteral("A B  page.pdf")));
    QCOMPARE(asked[1].Suggested, QDir(folder).filePath(QStringLiteral("A B  page.png")));
    // Cancel does nothing at all.
    QCOMPARE(busy.size(), 0);
    QVERIFY(open.Log.Messages.empty());
  }
};

// The class is defined in a .cpp file, so its generated meta-object code has to be included below.
BRISKO_GUI_TEST_MAIN(PagePrintingTest)
#include "tst_pageprinting.moc"
