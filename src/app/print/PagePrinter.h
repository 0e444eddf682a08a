#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class QAction;
class QImage;
class QPrintDialog;
class QPrinter;
class QProgressDialog;
class QWebEngineView;
class QWidget;

namespace brisko {

class TMainActions;
class TWikiSession;

enum class TSaveKind { Pdf, Png };

// What the save dialog is asked with; the chooser returns the file or an empty text for Cancel.
struct TSaveDialogSpec {
  TSaveKind Kind;
  QString Title;
  QString Filter;
  QString DefaultSuffix;
  // The file suggested: the last folder used and a name made from the page title.
  QString Suggested;
};
using TSaveFileChooser = std::function<QString(const TSaveDialogSpec&, QWidget* owner)>;
// Runs the print dialog; true when the user chose to print.
using TPrintDialogRunner = std::function<bool(QPrintDialog&)>;

// A name for a file of the page titled `title`: characters a file name cannot hold become spaces.
QString FileNameOfTitle(const QString& title);

// Prints the document the page view shows and saves it as PDF or as a PNG of the whole page.
// The work runs in the background of the event loop: the window stays usable and shows a busy
// cursor until it ends. Files are written beside their target and renamed when complete, so a
// failed save leaves no partial file; the failure is shown naming the file.
class TPagePrinter : public QObject {
  Q_OBJECT

 public:
  TPagePrinter(TWikiSession& session, QWebEngineView* view, QWidget* owner);
  ~TPagePrinter() override;

  // Replaces the save dialog (tests choose the file themselves).
  void SetFileChooser(TSaveFileChooser chooser) { FChooser = std::move(chooser); }
  void SetPrintDialogRunner(TPrintDialogRunner runner) { FPrintDialog = std::move(runner); }

  void Print();
  void SavePdf();
  void SavePng();
  // The same without the dialog.
  void SavePdfTo(const QString& path);
  // Pages `first` to `last` (1-based) of the PDF only, printed with `layout`.
  void SavePdfPagesTo(const QString& path, const QPageLayout& layout, int first, int last);
  void SavePngTo(const QString& path);

  bool IsBusy() const { return FBusy > 0; }
  // The page layout a PDF is printed with, from the open wiki's "PDFOrientation".
  QPageLayout PdfPageLayout() const;

 signals:
  void printFinished(bool ok);
  void pdfSaved(const QString& path, bool ok);
  void pngSaved(const QString& path, bool ok);
  void busyChanged(bool busy);

 private:
  struct TCapture;

  bool HasPage() const;
  QString Choose(TSaveKind kind);
  QString SuggestedPath(const QString& suffix) const;
  void RunPrintDialog(const QByteArray& pdf);
  void BeginBusy();
  void EndBusy();
  void FinishPdf(const QString& path, const QByteArray& pdf, bool stamp, int first = 0, int last = 0);
  void StartNextCapture();
  void CaptureTile();
  void GrabTile();
  void FinishCapture(const QString& error);
  void ShowWriteError(const QString& path, const QString& reason);

  TWikiSession& FSession;
  QPointer<QWebEngineView> FView;
  QWidget* FOwner;
  TSaveFileChooser FChooser;
  TPrintDialogRunner FPrintDialog;
  // The folder of the last file saved or printed to, this run.
  QString FLastFolder;
  int FBusy = 0;
  QProgressDialog* FPrintProgress = nullptr;
  // Captures wait their turn: each one scrolls the view, and keeps its own target file.
  std::deque<QString> FPendingPng;
  std::unique_ptr<TCapture> FCapture;
};

// The connections the main window makes: print, save as PDF (menu and tool bar share the
// action) and save as PNG.
void ConnectPageSaving(TMainActions& actions, TPagePrinter& printer);

}  // namespace brisko
