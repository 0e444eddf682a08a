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
#include <QSaveFile>
#include <QTimer>
#include <QWebEnginePage>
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
  int WantedScroll = 0;
  QPointF RestoreTo;
  QMetaObject::Connection Waiting;
  QTimer Timeout;
};

TPagePrinter::TPagePrinter(TWikiSession& session, QWebEngineView* view, QWidget* owner)
    : QObject(owner), FSession(session), FView(view), FOwner(owner) {
  FChooser = [](const TSaveDialogSpec& spec, QWidget* parent) {
    QFileDialog dialog(parent, spec.Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(spec.Filter);
    dialog.setDefaultSuffix(spec.DefaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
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
  ShowErrorMessage(Caption("Message.SaveFileFailed", "ファイルを保存できませんでした: %1\n%2")
                       .arg(QDir::toNativeSeparators(path), reason),
                   FOwner);
}

QString TPagePrinter::Choose(TSaveKind kind) {
  TSaveDialogSpec spec{kind, {}, {}, {}};
  if (kind == TSaveKind::Pdf) {
    spec.Title = Caption("Dialog.SavePDF.Title", "PDFとして保存");
    spec.Filter = Q(FileFilterForDialog(GetCaption("Dialog.SavePDF.Filter", "PDFファイル|*.pdf")));
    spec.DefaultSuffix = QStringLiteral("pdf");
  } else {
    spec.Title = Caption("Dialog.SavePNG.Title", "PNGとして保存");
    spec.Filter = Q(FileFilterForDialog(GetCaption("Dialog.SavePNG.Filter", "PNGファイル|*.png")));
    spec.DefaultSuffix = QStringLiteral("png");
  }
  return FChooser(spec, FOwner);
}

void TPagePrinter::Print() {
  if (!HasPage() || FPrintProgress) return;
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setPageLayout(PdfPageLayout());
  QPrintDialog dialog(printer.get(), FOwner);
  if (dialog.exec() != QDialog::Accepted) return;
  BeginBusy();
  FPrintProgress = new QProgressDialog(Caption("Message.Printing", "印刷するページを準備しています..."),
                                       QString(), 0, 0, FOwner);
  FPrintProgress->setWindowModality(Qt::NonModal);
  FPrintProgress->setMinimumDuration(0);
  FPrintProgress->show();
  QPointer<QWebEngineView> view = FView;
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(view, &QWebEngineView::printFinished, this, [this, printer, connection](bool ok) {
    disconnect(*connection);
    delete FPrintProgress;
    FPrintProgress = nullptr;
    EndBusy();
    if (!ok) ShowErrorMessage(Caption("Message.PrintFailed", "印刷できませんでした。"), FOwner);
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

void TPagePrinter::SavePdfTo(const QString& path) {
  if (!HasPage()) return;
  const bool stamp = FSession.Preferences().Pdf().PrintHeaderFooter;
  BeginBusy();
  QPointer<TPagePrinter> self = this;
  FView->page()->printToPdf(
      [self, path, stamp](const QByteArray& pdf) {
        if (self) self->FinishPdf(path, pdf, stamp);
      },
      PdfPageLayout());
}

void TPagePrinter::FinishPdf(const QString& path, const QByteArray& printed, bool stamp) {
  EndBusy();
  QString error;
  QByteArray pdf = printed;
  if (pdf.isEmpty()) error = Caption("Message.PdfPrintFailed", "ページをPDFに変換できませんでした。");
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
    FinishCapture(Caption("Message.CaptureFailed", "ページを画像にできませんでした。"));
    return;
  }
  FCapture->Timeout.setSingleShot(true);
  connect(&FCapture->Timeout, &QTimer::timeout, this,
          [this] { FinishCapture(Caption("Message.CaptureFailed", "ページを画像にできませんでした。")); });
  FCapture->Timeout.start(kTileTimeoutMs);
  FCapture->RestoreTo = FView->page()->scrollPosition();
  QPointer<TPagePrinter> self = this;
  FView->page()->runJavaScript(
      QStringLiteral(
          "[Math.max(document.documentElement.scrollHeight, document.body ? document.body.scrollHeight : 0),"
          " window.innerHeight]"),
      [self](const QVariant& result) {
        if (!self || !self->FCapture) return;
        const QVariantList sizes = result.toList();
        if (sizes.size() != 2 || sizes[1].toInt() <= 0) {
          self->FinishCapture(Caption("Message.CaptureFailed", "ページを画像にできませんでした。"));
          return;
        }
        self->FCapture->ScrollHeight = std::max(sizes[0].toInt(), sizes[1].toInt());
        self->FCapture->ViewportHeight = sizes[1].toInt();
        self->CaptureTile();
      });
}

// Scrolls the next band of the page into view, waits until the view reports that position and
// copies what it shows into the whole image.
void TPagePrinter::CaptureTile() {
  TCapture& capture = *FCapture;
  if (!FView) {
    FinishCapture(Caption("Message.CaptureFailed", "ページを画像にできませんでした。"));
    return;
  }
  capture.Timeout.start(kTileTimeoutMs);
  capture.WantedScroll = std::min(capture.NextY, capture.ScrollHeight - capture.ViewportHeight);
  auto grabTile = [this] {
    if (!FCapture || !FView) return;
    TCapture& c = *FCapture;
    const QPixmap shot = FView->grab();
    const double scale = static_cast<double>(shot.height()) / c.ViewportHeight;
    if (c.Image.isNull()) {
      c.Image =
          QImage(shot.width(), static_cast<int>(std::lround(c.ScrollHeight * scale)), QImage::Format_RGB32);
      if (c.Image.isNull()) {
        FinishCapture(Caption("Message.CaptureTooLarge", "ページが大きすぎて画像にできません。"));
        return;
      }
      c.Image.fill(Qt::white);
      c.Image.setDevicePixelRatio(shot.devicePixelRatio());
    }
    const int shown = static_cast<int>(std::lround(FView->page()->scrollPosition().y()));
    const int from = static_cast<int>(std::lround((c.NextY - shown) * scale));
    const int to = static_cast<int>(std::lround(c.NextY * scale));
    const int rows = std::min(shot.height() - from, c.Image.height() - to);
    {
      QPainter painter(&c.Image);
      painter.resetTransform();
      const QImage tile = shot.toImage();
      painter.drawImage(QPoint(0, to), tile, QRect(0, from, tile.width(), rows));
    }
    c.NextY = shown + c.ViewportHeight;
    if (c.NextY >= c.ScrollHeight)
      FinishCapture({});
    else
      CaptureTile();
  };
  const double current = FView->page()->scrollPosition().y();
  if (std::abs(current - capture.WantedScroll) < 1) {
    QTimer::singleShot(0, this, grabTile);
    return;
  }
  capture.Waiting = connect(FView->page(), &QWebEnginePage::scrollPositionChanged, this,
                            [this, grabTile](const QPointF& position) {
                              if (!FCapture || std::abs(position.y() - FCapture->WantedScroll) >= 1) return;
                              disconnect(FCapture->Waiting);
                              QTimer::singleShot(0, this, grabTile);
                            });
  FView->page()->runJavaScript(
      QStringLiteral("window.scrollTo(window.scrollX, %1)").arg(capture.WantedScroll));
}

void TPagePrinter::FinishCapture(const QString& failure) {
  std::unique_ptr<TCapture> capture = std::move(FCapture);
  disconnect(capture->Waiting);
  capture->Timeout.stop();
  if (FView)
    FView->page()->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2)").arg(capture->RestoreTo.x()).arg(capture->RestoreTo.y()));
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
