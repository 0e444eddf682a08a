#include "app/StartupArguments.h"

#include <QFileInfo>

#include "app/MainForm.h"

namespace brisko {

QList<QUrl> StartupUrls(const QStringList& arguments) {
  QList<QUrl> urls;
  for (const QString& argument : arguments) {
    if (argument.isEmpty()) continue;
    if (argument.startsWith(QLatin1String("file:"))) {
      urls.append(QUrl(argument));
    } else {
      urls.append(QUrl::fromLocalFile(QFileInfo(argument).absoluteFilePath()));
    }
  }
  return urls;
}

void OpenStartupArguments(TfrmMain& window, const QStringList& arguments) {
  window.SetStartupFiles(StartupUrls(arguments));
}

}  // namespace brisko
