#pragma once

#include <QString>
#include <string_view>

namespace brisko {

// The changes from `before` to `after` as HTML for a text view: removed lines struck on red,
// added lines on green, and within a changed line the words that differ marked darker. Long runs
// of unchanged lines are cut to a few lines of context around each change.
QString DiffToHtml(std::string_view before, std::string_view after);

}  // namespace brisko
