// Only the shared_ptr interfaces of qpdf are used.
#define POINTERHOLDER_TRANSITION 4

#include "app/print/PdfStamp.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <vector>

#include "app/print/TextMap.h"

namespace brisko {
namespace {

struct TPageBox {
  double Width;
  double Height;
};

void ReadPdf(QPDF& pdf, const QByteArray& bytes, const char* name) {
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile(name, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// One overlay page per page of the printed document, each of the same size, holding only the
// margin texts. Qt embeds the fonts with their character maps, so the texts stay selectable.
QByteArray DrawOverlay(const std::vector<TPageBox>& boxes, const TPdfMarginTexts& texts, double topMargin,
                       double bottomMargin) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);
  writer.setCreator(QStringLiteral("Brisko"));
  auto layoutFor = [](const TPageBox& box) {
    return QPageLayout(
        QPageSize(QSizeF(box.Width, box.Height), QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF());
  };
  writer.setPageLayout(layoutFor(boxes.front()));
  QPainter painter;
  if (!painter.begin(&writer)) throw std::runtime_error("the header and footer could not be drawn");
  QFont font(QStringLiteral("sans-serif"));
  font.setPointSizeF(8);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const int pages = static_cast<int>(boxes.size());
  for (int i = 0; i < pages; ++i) {
    const TPageBox& box = boxes[static_cast<size_t>(i)];
    if (i > 0) {
      writer.setPageLayout(layoutFor(box));
      writer.newPage();
    }
    // The painter works in device pixels of the writer; at 72 dpi one pixel is one point.
    const double side = 36;
    const QRectF top(side, 0, box.Width - 2 * side, topMargin);
    const QRectF bottom(side, box.Height - bottomMargin, box.Width - 2 * side, bottomMargin);
    painter.drawText(top, Qt::AlignLeft | Qt::AlignVCenter, texts.Date);
    painter.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, texts.Header);
    painter.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter, texts.Footer);
    painter.drawText(bottom, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 / %2").arg(i + 1).arg(pages));
  }
  painter.end();
  return bytes;
}

// The overlay's fonts name each glyph by the character drawn with it.
void MapFontsToDrawnText(QPDF& overlay, const TPdfMarginTexts& texts) {
  const QString drawn = texts.Date + texts.Header + texts.Footer + QStringLiteral("0123456789 /");
  for (QPDFObjectHandle object : overlay.getAllObjects()) {
    if (!object.isDictionary() || !object.hasKey("/ToUnicode")) continue;
    QPDFObjectHandle map = object.getKey("/ToUnicode");
    if (!map.isStream()) continue;
    std::shared_ptr<Buffer> data = map.getStreamData();
    const QByteArray cmap(reinterpret_cast<const char*>(data->getBuffer()),
                          static_cast<qsizetype>(data->getSize()));
    const QByteArray mapped = MapGlyphsToDrawnText(cmap, drawn);
    if (mapped != cmap)
      map.replaceStreamData(mapped.toStdString(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  }
}

QByteArray WrittenToMemory(QPDF& pdf) {
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.write();
  std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
  return QByteArray(reinterpret_cast<const char*>(out->getBuffer()), static_cast<qsizetype>(out->getSize()));
}

}  // namespace

int PdfPageCount(const QByteArray& bytes) {
  try {
    QPDF pdf;
    ReadPdf(pdf, bytes, "page count");
    return static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("the PDF could not be read: ") + error.what());
  }
}

QByteArray SelectPdfPages(const QByteArray& bytes, int first, int last) {
  try {
    QPDF pdf;
    ReadPdf(pdf, bytes, "printed page");
    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    const int count = static_cast<int>(pages.size());
    first = std::max(first, 1);
    last = std::min(last, count);
    if (first > last) throw std::runtime_error("the chosen pages are not in the document");
    for (int i = 0; i < count; ++i)
      if (i + 1 < first || i + 1 > last) document.removePage(pages[static_cast<size_t>(i)]);
    return WrittenToMemory(pdf);
  } catch (const std::runtime_error&) {
    throw;
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("the pages could not be chosen: ") + error.what());
  }
}

QByteArray StampMarginTexts(const QByteArray& bytes, const TPdfMarginTexts& texts, double topMargin,
                            double bottomMargin) {
  try {
    QPDF body;
    ReadPdf(body, bytes, "printed page");
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(body).getAllPages();
    if (pages.empty()) return bytes;
    std::vector<TPageBox> boxes;
    for (QPDFPageObjectHelper& page : pages) {
      const QPDFObjectHandle::Rectangle r = page.getMediaBox().getArrayAsRectangle();
      boxes.push_back({r.urx - r.llx, r.ury - r.lly});
    }
    const QByteArray overlayBytes = DrawOverlay(boxes, texts, topMargin, bottomMargin);
    QPDF overlay;
    ReadPdf(overlay, overlayBytes, "header and footer");
    MapFontsToDrawnText(overlay, texts);
    std::vector<QPDFPageObjectHelper> overlayPages = QPDFPageDocumentHelper(overlay).getAllPages();
    if (overlayPages.size() != pages.size())
      throw std::runtime_error("the header and footer pages do not match");
    for (size_t i = 0; i < pages.size(); ++i) {
      QPDFPageObjectHelper& page = pages[i];
      QPDFObjectHandle form = body.copyForeignObject(overlayPages[i].getFormXObjectForPage());
      QPDFObjectHandle resources = page.getAttribute("/Resources", true);
      if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
      }
      QPDFObjectHandle xobjects = resources.getKey("/XObject");
      if (!xobjects.isDictionary()) {
        xobjects = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
      } else if (xobjects.isIndirect()) {
        // Pages may share one dictionary; each page gets its own form.
        xobjects = xobjects.shallowCopy();
        resources.replaceKey("/XObject", xobjects);
      }
      int suffix = 0;
      const std::string name = resources.getUniqueResourceName("/BriskoMargin", suffix);
      const std::string placed =
          page.placeFormXObject(form, name, page.getMediaBox().getArrayAsRectangle(), true, true, true);
      xobjects.replaceKey(name, form);
      page.addPageContents(QPDFObjectHandle::newStream(&body, "q\n"), true);
      page.addPageContents(QPDFObjectHandle::newStream(&body, "\nQ\n" + placed), false);
    }
    return WrittenToMemory(body);
  } catch (const std::runtime_error&) {
    throw;
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("the header and footer could not be added: ") + error.what());
  }
}

}  // namespace brisko
