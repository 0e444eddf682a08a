#pragma once

// The editor font as the settings keep it (a family name, a point size and four style bits),
// the font shown for it, and the font the font dialog starts from.

#include <QFont>
#include <QString>

namespace brisko {

QFont FontFromSettings(const QString& name, int size, int style);
// 1 bold, 2 italic, 4 underline, 8 strike-out.
int FontStyleBits(const QFont& font);
// A missing family gives way to an installed fixed-pitch font that also has Japanese glyphs.
QFont DisplayFont(const QFont& chosen);
// The shown family with the installed style nearest to the bold and italic bits, named, so that
// the font dialog selects it instead of falling back to its first style.
QFont FontDialogStart(const QFont& chosen);
// Whether two fonts are the same as far as the settings keep them.
bool SameStoredFont(const QFont& a, const QFont& b);

}  // namespace brisko
