#include <QApplication>

#include "app/MainForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Ostrel"));
  QApplication::setApplicationName(QStringLiteral("Brisko"));
  brisko::TfrmMain window;
  window.show();
  return QApplication::exec();
}
