#pragma once

#include <QPalette>
#include <QStringList>

namespace brisko {

inline constexpr char kStyleLight[] = "Windows11 Modern Light";
inline constexpr char kStyleDark[] = "Windows11 Modern Dark";

// The styles the style menu offers, sorted.
QStringList SelectableStyles();
bool IsDarkStyle(const QString& style);
// The palette of the windows, menus and dialogs in the dark style.
QPalette DarkPalette();

}  // namespace brisko
