#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace brisko {

class TfrmMain;

// Files named on the command line (as a file manager passes them) as local file URLs,
// relative paths taken from the current folder.
QList<QUrl> StartupUrls(const QStringList& arguments);

// Opens the first ".wiki" of the arguments as a drop on the window does, with the same
// messages, in place of the last wiki. Call it before the window's first activation has run
// (right after showing it).
void OpenStartupArguments(TfrmMain& window, const QStringList& arguments);

}  // namespace brisko
