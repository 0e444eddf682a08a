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
// messages. Call it right after showing the window: it runs after the window's start-up
// work, so the given wiki replaces the last one rather than being replaced by it.
void OpenStartupArguments(TfrmMain& window, const QStringList& arguments);

}  // namespace brisko
