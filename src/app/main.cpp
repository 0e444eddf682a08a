#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

#include "app/BrowserScheme.h"
#include "app/MainForm.h"
#include "app/StartupArguments.h"
#include "storage/WikiSettings.h"
#include "util/MemoryPolicy.h"

int main(int argc, char** argv) {
  brisko::KeepFreedMemoryForReuse();
  // The web view's schemes must be known before the application exists.
  brisko::RegisterBrowserSchemes();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ostrel"));
  QApplication::setApplicationName(QStringLiteral("Brisko"));
  // Ties the windows to the installed desktop entry and its icon.
  QApplication::setDesktopFileName(QStringLiteral("brisko"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("brisko")));
  // "Windows11 Modern Light" on this platform.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(QApplication::style()->standardPalette());
  brisko::TWikiSettings settings;
  brisko::TfrmMain window(settings);
  window.show();
  brisko::OpenStartupArguments(window, QApplication::arguments().mid(1));
  return QApplication::exec();
}
