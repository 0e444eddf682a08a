#include "editor/EditorFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace brisko {

QFont FontFromSettings(const QString& name, int size, int style) {
  QFont font(name);
  font.setPointSize(std::max(1, size));
  font.setBold(style & 1);
  font.setItalic(style & 2);
  font.setUnderline(style & 4);
  font.setStrikeOut(style & 8);
  return font;
}

int FontStyleBits(const QFont& font) {
  return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
         (font.strikeOut() ? 8 : 0);
}

QFont DisplayFont(const QFont& chosen) {
  if (QFontDatabase::hasFamily(chosen.family())) return chosen;
  QFont shown = chosen;
  const QString cjkMono = QStringLiteral("Noto Sans Mono CJK JP");
  shown.setFamily(QFontDatabase::hasFamily(cjkMono)
                      ? cjkMono
                      : QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  return shown;
}

QFont FontDialogStart(const QFont& chosen) {
  QFont start = DisplayFont(chosen);
  // The dialog lists fixed-pitch families only, and the Japanese fallback is not one of them.
  if (!QFontDatabase::isFixedPitch(start.family())) {
    const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    if (QFontDatabase::isFixedPitch(fixed)) start.setFamily(fixed);
  }
  const QString family = start.family();
  const int wanted = chosen.bold() ? QFont::Bold : QFont::Normal;
  QString best;
  int bestDistance = INT_MAX;
  for (const QString& style : QFontDatabase::styles(family)) {
    // An oblique style counts as italic; a family without one still gets its nearest weight.
    const QFont styled = QFontDatabase::font(family, style, 12);
    const int distance =
        (styled.italic() != chosen.italic() ? 10000 : 0) + std::abs(styled.weight() - wanted);
    if (distance < bestDistance) {
      best = style;
      bestDistance = distance;
    }
  }
  start.setStyleName(best);
  return start;
}

bool SameStoredFont(const QFont& a, const QFont& b) {
  return a.family() == b.family() && a.pointSize() == b.pointSize() && FontStyleBits(a) == FontStyleBits(b);
}

}  // namespace brisko
