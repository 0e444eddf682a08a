#pragma once

#include <QByteArray>
#include <QString>

namespace brisko {

// A font's glyph may serve several characters (an ideograph and its radical); the PDF writer
// names it by the first one its character map lists. Returns the ToUnicode character map
// `cmap` with each such glyph named by the character of `drawn` it stands for: a character
// not in `drawn` whose compatibility form is. The map comes back unchanged when nothing needs
// it or it cannot be read.
QByteArray MapGlyphsToDrawnText(const QByteArray& cmap, const QString& drawn);

}  // namespace brisko
