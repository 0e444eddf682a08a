#pragma once

#include <QByteArray>
#include <QString>

namespace brisko {

// The texts printed in the margins of every page of a saved PDF.
struct TPdfMarginTexts {
  QString Date;    // top left
  QString Header;  // top centre
  QString Footer;  // bottom left; the bottom right holds "page / pages"
};

// Returns `pdf` with the margin texts laid over each page as real text. Each page's own box is
// kept; `topMargin` and `bottomMargin` (points) are the bands the texts are centred in.
// A PDF that cannot be read or written raises std::runtime_error.
QByteArray StampMarginTexts(const QByteArray& pdf, const TPdfMarginTexts& texts, double topMargin,
                            double bottomMargin);

// Pages `first` to `last` (1-based, clamped) of `pdf`; raises std::runtime_error when it cannot
// be read or the range holds no page.
QByteArray SelectPdfPages(const QByteArray& pdf, int first, int last);

// Number of pages of `pdf`; raises std::runtime_error when it cannot be read.
int PdfPageCount(const QByteArray& pdf);

}  // namespace brisko
