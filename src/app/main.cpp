#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "app/BrowserScheme.h"
#include "app/MainForm.h"

int main(int argc, char** argv) {
  // The web view's schemes must be known before the application exists.
  brisko::RegisterBrowserSchemes();
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ostrel"));
  QApplication::setApplicationName(QStringLiteral("Brisko"));
  // "Windows11 Modern Light" on this platform.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(QApplication::style()->standardPalette());
  brisko::TfrmMain window;
  window.show();
  return QApplication::exec();
}
