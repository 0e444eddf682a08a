#include "ui/StyleColors.h"

#include <QColor>

namespace brisko {

QStringList SelectableStyles() {
  QStringList styles{QString::fromLatin1(kStyleLight), QString::fromLatin1(kStyleDark)};
  styles.sort();
  return styles;
}

bool IsDarkStyle(const QString& style) { return style == QLatin1String(kStyleDark); }

QPalette DarkPalette() {
  const QColor window(32, 32, 32), base(18, 18, 18), text(250, 250, 250), button(51, 51, 51);
  const QColor dimmed(128, 128, 128);
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, QColor(240, 240, 240));
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, QColor(38, 38, 38));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, QColor(240, 240, 240));
  palette.setColor(QPalette::BrightText, QColor(255, 99, 71));
  palette.setColor(QPalette::ToolTipBase, button);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::PlaceholderText, dimmed);
  palette.setColor(QPalette::Highlight, QColor(0, 95, 184));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, QColor(150, 188, 240));
  palette.setColor(QPalette::LinkVisited, QColor(190, 160, 240));
  palette.setColor(QPalette::Light, QColor(70, 70, 70));
  palette.setColor(QPalette::Midlight, QColor(60, 60, 60));
  palette.setColor(QPalette::Mid, QColor(45, 45, 45));
  palette.setColor(QPalette::Dark, QColor(20, 20, 20));
  palette.setColor(QPalette::Shadow, Qt::black);
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Disabled, role, dimmed);
  }
  palette.setColor(QPalette::Disabled, QPalette::Base, window);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 70));
  return palette;
}

}  // namespace brisko
