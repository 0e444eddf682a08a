#pragma once

#include <QPalette>
#include <QString>
#include <string_view>

namespace brisko {

// The changes from `before` to `after` as HTML for a text view: removed lines struck on red,
// added lines on green, and within a changed line the words that differ marked darker. Long runs
// of unchanged lines are cut to a few lines of context around each change. The colours are mixed
// from `palette` (the view's), so the marks read in a dark style too.
QString DiffToHtml(std::string_view before, std::string_view after, const QPalette& palette);

}  // namespace brisko
