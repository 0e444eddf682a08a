#include "app/print/PagePrinter.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <cmath>

#include "app/MainActions.h"
#include "app/print/PdfStamp.h"
#include "language/Language.h"
#include "storage/Document.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/WikiSession.h"

namespace brisko {
namespace {

// Margins of a printed page in millimetres: the top and bottom bands hold header and footer.
constexpr double kSideMarginMm = 10;
constexpr double kBandMarginMm = 12;
constexpr double kPointsPerMm = 72.0 / 25.4;
// A tile that never shows up means the view is gone or stuck; the capture gives up then.
constexpr int kTileTimeoutMs = 10000;
constexpr int kPollMs = 30;
// During a capture a strip of this height (CSS pixels) at the bottom of the view shows a colour
// for each band; a spacer as high below the page lets its last rows scroll above the strip.
constexpr int kMarkHeight = 4;

// The scroll bar is hidden and smooth scrolling turned off while the page is captured.
constexpr char kCaptureBegin[] = R"JS((function () {
  var root = document.documentElement, x = window.scrollX, y = window.scrollY;
  ['brisko-capture-style', 'brisko-capture-spacer', 'brisko-capture-mark'].forEach(function (id) {
    var old = document.getElementById(id);
    if (old) old.remove();
  });
  var style = document.createElement('style');
  style.id = 'brisko-capture-style';
  style.textContent = 'html,body{scrollbar-width:none!important;scroll-behavior:auto!important}' +
      'html::-webkit-scrollbar,body::-webkit-scrollbar{display:none!important}';
  (document.head || root).appendChild(style);
  var height = Math.max(root.scrollHeight, document.body ? document.body.scrollHeight : 0);
  var spacer = document.createElement('div');
  spacer.id = 'brisko-capture-spacer';
  spacer.style.cssText = 'display:block;height:%1px;margin:0;padding:0;border:0';
  root.appendChild(spacer);
  var mark = document.createElement('div');
  mark.id = 'brisko-capture-mark';
  mark.style.cssText = 'display:block;position:fixed;left:0;right:0;bottom:0;height:%1px;margin:0;' +
      'padding:0;border:0;z-index:2147483647';
  root.appendChild(mark);
  return [height, window.innerHeight, x, y];
})())JS";

constexpr char kCaptureScroll[] = R"JS((function () {
  var mark = document.getElementById('brisko-capture-mark');
  if (!mark) return null;
  window.scrollTo({left: window.scrollX, top: %1, behavior: 'instant'});
  mark.style.background = '%2';
  return Math.round(window.scrollY);
})())JS";

constexpr char kCaptureEnd[] = R"JS((function () {
  ['brisko-capture-style', 'brisko-capture-spacer', 'brisko-capture-mark'].forEach(function (id) {
    var old = document.getElementById(id);
    if (old) old.remove();
  });
  window.scrollTo({left: %1, top: %2, behavior: 'instant'});
})())JS";

QRgb MarkColour(int tile) {
  static constexpr QRgb kColours[] = {qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 0)};
  return kColours[tile % 3];
}

// True when the strip below `row` of `shot` has the colour `mark` across the view.
bool ShowsMark(const QImage& shot, int row, QRgb mark) {
  const int y = std::min(shot.height() - 1, row + 1);
  for (int part = 1; part <= 3; ++part) {
    const QRgb pixel = shot.pixel(shot.width() * part / 4, y);
    if (std::abs(qRed(pixel) - qRed(mark)) > 8 || std::abs(qGreen(pixel) - qGreen(mark)) > 8 ||
        std::abs(qBlue(pixel) - qBlue(mark)) > 8)
      return false;
  }
  return true;
}

// Writes `bytes` beside `path` and renames the result into place; nothing is left on failure.
QString WriteWhole(const QString& path, const std::function<bool(QIODevice&)>& write) {
  QSaveFile file(path);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (!write(file)) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason.isEmpty() ? QStringLiteral("write failed") : reason;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace

struct TPagePrinter::TCapture {
  QString Path;
  QImage Image;
  int ScrollHeight = 0;
  int ViewportHeight = 0;
  int NextY = 0;
  int Tile = 0;
  int Shown = 0;
  QPointF RestoreTo;
  QTimer Timeout;
  QTimer Poll;
};
QString FileNameOfTitle(const QString& title) {
  // As the export names its files: what a file name may not hold becomes a space.
  static const QRegularExpression unfit(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}*:\\\\/?\"<>|]"));
  QString name = QString(title).replace(unfit, QStringLiteral(" ")).trimmed();
  // A name of dots only would name a folder.
  if (name.isEmpty() || name.count(QLatin1Char('.')) == name.size()) name = QStringLiteral("page");
  return name;
}

TPagePrinter::TPagePrinter(TWikiSession& session, QWebEngineView* view, QWidget* owner)
    : QObject(owner), FSession(session), FView(view), FOwner(owner) {
  FChooser = [](const TSaveDialogSpec& spec, QWidget* parent) {
    QFileDialog dialog(parent, spec.Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(spec.Filter);
    dialog.setDefaultSuffix(spec.DefaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!spec.Suggested.isEmpty()) {
      dialog.setDirectory(QFileInfo(spec.Suggested).absolutePath());
      dialog.selectFile(spec.Suggested);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  FPrintDialog = [](QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
}

TPagePrinter::~TPagePrinter() {
  while (FBusy > 0) EndBusy();
}

bool TPagePrinter::HasPage() const { return FView && FSession.IsOpen() && FSession.CurrentPage() != nullptr; }

void TPagePrinter::BeginBusy() {
  if (FBusy++ == 0) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    emit busyChanged(true);
  }
}

void TPagePrinter::EndBusy() {
  if (FBusy > 0 && --FBusy == 0) {
    QApplication::restoreOverrideCursor();
    emit busyChanged(false);
  }
}

void TPagePrinter::ShowWriteError(const QString& path, const QString& reason) {
  // A language file holds one line per caption, so the reason goes on a line of its own here.
  ShowErrorMessage(Caption(captions::MessageSaveFileFailed).arg(QDir::toNativeSeparators(path)) +
                       QLatin1Char('\n') + reason,
                   FOwner);
}

QString TPagePrinter::SuggestedPath(const QString& suffix) const {
  const TDocument* page = FSession.IsOpen() ? FSession.CurrentPage() : nullptr;
  QString folder = FLastFolder;
  if (folder.isEmpty() && FSession.IsOpen())
    folder = QFileInfo(QString::fromStdString(FSession.Path().string())).absolutePath();
  if (folder.isEmpty()) folder = QDir::homePath();
  const QString title = page ? QString::fromStdString(page->Title()) : QString();
  return QDir(folder).filePath(FileNameOfTitle(title) + QLatin1Char('.') + suffix);
}

QString TPagePrinter::Choose(TSaveKind kind) {
  TSaveDialogSpec spec{kind, {}, {}, {}, {}};
  if (kind == TSaveKind::Pdf) {
    spec.Title = Caption(captions::DialogSavePDFTitle);
    spec.Filter = Q(FileFilterForDialog(GetCaption(captions::DialogSavePDFFilter)));
    spec.DefaultSuffix = QStringLiteral("pdf");
  } else {
    spec.Title = Caption(captions::DialogSavePNGTitle);
    spec.Filter = Q(FileFilterForDialog(GetCaption(captions::DialogSavePNGFilter)));
    spec.DefaultSuffix = QStringLiteral("png");
  }
  spec.Suggested = SuggestedPath(spec.DefaultSuffix);
  const QString chosen = FChooser(spec, FOwner);
  if (!chosen.isEmpty()) FLastFolder = QFileInfo(chosen).absolutePath();
  return chosen;
}

// The page is printed to PDF first: the dialog then knows how many pages there are, and a print
// to a file keeps the text as text (the same path as Save as PDF).
void TPagePrinter::Print() {
  if (!HasPage() || FPrintProgress) return;
  BeginBusy();
  FPrintProgress = new QProgressDialog(Caption(captions::MessagePrinting), QString(), 0, 0, FOwner);
  FPrintProgress->setWindowModality(Qt::NonModal);
  FPrintProgress->setMinimumDuration(0);
  FPrintProgress->show();
  QPointer<TPagePrinter> self = this;
  FView->page()->printToPdf(
      [self](const QByteArray& pdf) {
        if (!self) return;
        // Out of the view's callback before a modal dialog runs.
        QTimer::singleShot(0, self, [self, pdf] {
          if (self) self->RunPrintDialog(pdf);
        });
      },
      PdfPageLayout());
}

void TPagePrinter::RunPrintDialog(const QByteArray& pdf) {
  auto fail = [this] {
    delete FPrintProgress;
    FPrintProgress = nullptr;
    EndBusy();
    ShowErrorMessage(Caption(captions::MessagePrintFailed), FOwner);
    emit printFinished(false);
  };
  int pages = 0;
  try {
    pages = pdf.isEmpty() ? 0 : PdfPageCount(pdf);
  } catch (const std::exception&) {
  }
  if (pages <= 0 || !FView) {
    fail();
    return;
  }
  FPrintProgress->hide();
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setPageLayout(PdfPageLayout());
  const TDocument* page = FSession.CurrentPage();
  printer->setDocName(page ? QString::fromStdString(page->Title()) : QString());
  // A file printed to before is offered again, in its folder, under this page's name.
  if (!FLastFolder.isEmpty()) printer->setOutputFileName(SuggestedPath(QStringLiteral("pdf")));
  QPrintDialog dialog(printer.get(), FOwner);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, pages);
  printer->setFromTo(1, pages);
  if (!FPrintDialog(dialog)) {
    delete FPrintProgress;
    FPrintProgress = nullptr;
    EndBusy();
    return;
  }
  int first = 1;
  int last = pages;
  if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
    first = printer->fromPage();
    last = std::max(first, printer->toPage());
  }
  if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
    const QString path = printer->outputFileName();
    FLastFolder = QFileInfo(path).absolutePath();
    delete FPrintProgress;
    FPrintProgress = nullptr;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        connect(this, &TPagePrinter::pdfSaved, this, [this, path, connection](const QString& saved, bool ok) {
          if (saved != path) return;
          disconnect(*connection);
          emit printFinished(ok);
        });
    const bool sameLayout = printer->pageLayout().isEquivalentTo(PdfPageLayout());
    EndBusy();
    if (sameLayout) {
      BeginBusy();
      FinishPdf(path, pdf, FSession.Preferences().Pdf().PrintHeaderFooter, first, last);
    } else {
      SavePdfPagesTo(path, printer->pageLayout(), first, last);
    }
    return;
  }
  FPrintProgress->show();
  QPointer<QWebEngineView> view = FView;
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(view, &QWebEngineView::printFinished, this, [this, printer, connection](bool ok) {
    disconnect(*connection);
    delete FPrintProgress;
    FPrintProgress = nullptr;
    EndBusy();
    if (!ok) ShowErrorMessage(Caption(captions::MessagePrintFailed), FOwner);
    emit printFinished(ok);
  });
  view->print(printer.get());
}

QPageLayout TPagePrinter::PdfPageLayout() const {
  const bool landscape = FSession.IsOpen() && FSession.Preferences().Pdf().Orientation != 0;
  return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(kSideMarginMm, kBandMarginMm, kSideMarginMm, kBandMarginMm),
                     QPageLayout::Millimeter);
}

void TPagePrinter::SavePdf() {
  if (!HasPage()) return;
  const QString path = Choose(TSaveKind::Pdf);
  if (!path.isEmpty()) SavePdfTo(path);
}

void TPagePrinter::SavePdfTo(const QString& path) { SavePdfPagesTo(path, PdfPageLayout(), 0, 0); }

void TPagePrinter::SavePdfPagesTo(const QString& path, const QPageLayout& layout, int first, int last) {
  if (!HasPage()) return;
  const bool stamp = FSession.Preferences().Pdf().PrintHeaderFooter;
  BeginBusy();
  QPointer<TPagePrinter> self = this;
  FView->page()->printToPdf(
      [self, path, stamp, first, last](const QByteArray& pdf) {
        if (self) self->FinishPdf(path, pdf, stamp, first, last);
      },
      layout);
}

// `first` 0 keeps every page; the pages are numbered as in the whole document.
void TPagePrinter::FinishPdf(const QString& path, const QByteArray& printed, bool stamp, int first,
                             int last) {
  EndBusy();
  QString error;
  QByteArray pdf = printed;
  if (pdf.isEmpty()) error = Caption(captions::MessagePdfPrintFailed);
  if (error.isEmpty() && stamp) {
    TPdfMarginTexts texts;
    texts.Date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const TDocument* page = FSession.IsOpen() ? FSession.CurrentPage() : nullptr;
    const TPdfSettings settings = FSession.Preferences().Pdf();
    texts.Header = settings.HeaderType != 0 ? QString::fromStdString(settings.HeaderString)
                   : page                   ? QString::fromStdString(page->Title())
                                            : QString();
    if (texts.Header.isEmpty()) texts.Header = QStringLiteral(" ");
    texts.Footer = settings.FooterType != 0 ? QString::fromStdString(settings.FooterString)
                   : page                   ? QString::fromStdString(page->Title())
                                            : QString();
    try {
      pdf = StampMarginTexts(pdf, texts, kBandMarginMm * kPointsPerMm, kBandMarginMm * kPointsPerMm);
    } catch (const std::exception& failure) {
      error = QString::fromStdString(failure.what());
    }
  }
  if (error.isEmpty() && first > 0) {
    try {
      pdf = SelectPdfPages(pdf, first, last);
    } catch (const std::exception& failure) {
      error = QString::fromStdString(failure.what());
    }
  }
  if (error.isEmpty())
    error = WriteWhole(path, [&pdf](QIODevice& file) { return file.write(pdf) == pdf.size(); });
  if (!error.isEmpty()) ShowWriteError(path, error);
  emit pdfSaved(path, error.isEmpty());
}

void TPagePrinter::SavePng() {
  if (!HasPage()) return;
  const QString path = Choose(TSaveKind::Png);
  if (!path.isEmpty()) SavePngTo(path);
}

void TPagePrinter::SavePngTo(const QString& path) {
  if (!HasPage()) return;
  BeginBusy();
  FPendingPng.push_back(path);
  if (!FCapture) StartNextCapture();
}

void TPagePrinter::StartNextCapture() {
  if (FPendingPng.empty()) return;
  FCapture = std::make_unique<TCapture>();
  FCapture->Path = FPendingPng.front();
  FPendingPng.pop_front();
  if (!FView) {
    FinishCapture(Caption(captions::MessageCaptureFailed));
    return;
  }
  FCapture->Timeout.setSingleShot(true);
  connect(&FCapture->Timeout, &QTimer::timeout, this,
          [this] { FinishCapture(Caption(captions::MessageCaptureFailed)); });
  FCapture->Timeout.start(kTileTimeoutMs);
  FCapture->Poll.setInterval(kPollMs);
  connect(&FCapture->Poll, &QTimer::timeout, this, &TPagePrinter::GrabTile);
  QPointer<TPagePrinter> self = this;
  FView->page()->runJavaScript(QString::fromLatin1(kCaptureBegin).arg(kMarkHeight),
                               QWebEngineScript::ApplicationWorld, [self](const QVariant& result) {
                                 if (!self || !self->FCapture) return;
                                 const QVariantList sizes = result.toList();
                                 if (sizes.size() != 4 || sizes[1].toInt() <= kMarkHeight) {
                                   self->FinishCapture(Caption(captions::MessageCaptureFailed));
                                   return;
                                 }
                                 self->FCapture->ScrollHeight = std::max(sizes[0].toInt(), 1);
                                 self->FCapture->ViewportHeight = sizes[1].toInt();
                                 self->FCapture->RestoreTo =
                                     QPointF(sizes[2].toDouble(), sizes[3].toDouble());
                                 self->CaptureTile();
                               });
}

// Scrolls the next band of the page into view and colours the mark strip for it, in one task
// of the page, so the frame that shows the band also shows its colour.
void TPagePrinter::CaptureTile() {
  TCapture& capture = *FCapture;
  if (!FView) {
    FinishCapture(Caption(captions::MessageCaptureFailed));
    return;
  }
  capture.Timeout.start(kTileTimeoutMs);
  ++capture.Tile;
  QPointer<TPagePrinter> self = this;
  const QRgb mark = MarkColour(capture.Tile);
  FView->page()->runJavaScript(
      QString::fromLatin1(kCaptureScroll).arg(capture.NextY).arg(QColor(mark).name(QColor::HexRgb)),
      QWebEngineScript::ApplicationWorld, [self](const QVariant& result) {
        if (!self || !self->FCapture) return;
        bool ok = false;
        self->FCapture->Shown = result.toInt(&ok);
        if (!ok) {
          self->FinishCapture(Caption(captions::MessageCaptureFailed));
          return;
        }
        self->GrabTile();
      });
}

// Copies the band once the view paints it: the grab shows the last frame the view received,
// which may still be the previous band; the mark strip tells which one it is.
void TPagePrinter::GrabTile() {
  if (!FCapture || !FView) return;
  TCapture& c = *FCapture;
  QImage shot = FView->grab().toImage();
  shot.setDevicePixelRatio(1);
  const double scale = static_cast<double>(shot.height()) / c.ViewportHeight;
  const int markRows = static_cast<int>(std::ceil(kMarkHeight * scale));
  const int usable = shot.height() - markRows;
  if (shot.isNull() || usable <= 0 || !ShowsMark(shot, usable, MarkColour(c.Tile))) {
    c.Poll.start();
    return;
  }
  c.Poll.stop();
  if (c.Image.isNull()) {
    c.Image =
        QImage(shot.width(), static_cast<int>(std::lround(c.ScrollHeight * scale)), QImage::Format_RGB32);
    if (c.Image.isNull()) {
      FinishCapture(Caption(captions::MessageCaptureTooLarge));
      return;
    }
    c.Image.fill(Qt::white);
  }
  const int from = static_cast<int>(std::lround((c.NextY - c.Shown) * scale));
  const int to = static_cast<int>(std::lround(c.NextY * scale));
  const int rows = std::min(usable - from, c.Image.height() - to);
  if (rows > 0) {
    QPainter painter(&c.Image);
    painter.drawImage(QPoint(0, to), shot, QRect(0, from, shot.width(), rows));
  }
  const int next = c.Shown + (c.ViewportHeight - kMarkHeight);
  if (next <= c.NextY) {
    FinishCapture(Caption(captions::MessageCaptureFailed));
    return;
  }
  c.NextY = next;
  if (c.NextY >= c.ScrollHeight)
    FinishCapture({});
  else
    CaptureTile();
}

void TPagePrinter::FinishCapture(const QString& failure) {
  std::unique_ptr<TCapture> capture = std::move(FCapture);
  capture->Timeout.stop();
  capture->Poll.stop();
  if (FView)
    FView->page()->runJavaScript(
        QString::fromLatin1(kCaptureEnd).arg(capture->RestoreTo.x()).arg(capture->RestoreTo.y()),
        QWebEngineScript::ApplicationWorld);
  QString error = failure;
  if (error.isEmpty()) {
    const QImage image = capture->Image;
    error = WriteWhole(capture->Path, [&image](QIODevice& file) { return image.save(&file, "PNG"); });
  }
  EndBusy();
  if (!error.isEmpty()) ShowWriteError(capture->Path, error);
  emit pngSaved(capture->Path, error.isEmpty());
  // The next capture starts from a fresh turn of the event loop, after the scroll back.
  if (!FPendingPng.empty())
    QTimer::singleShot(0, this, [this] {
      if (!FCapture) StartNextCapture();
    });
}

void ConnectPageSaving(TMainActions& actions, TPagePrinter& printer) {
  QObject::connect(actions.actPrint, &QAction::triggered, &printer, &TPagePrinter::Print);
  QObject::connect(actions.actSavePDF, &QAction::triggered, &printer, &TPagePrinter::SavePdf);
  QObject::connect(actions.actSavePng, &QAction::triggered, &printer, &TPagePrinter::SavePng);
}

}  // namespace brisko
