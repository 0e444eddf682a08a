#include "app/MainForm.h"

#include <QWebEngineView>

namespace brisko {

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), webView_(new QWebEngineView(this)) {
  setWindowTitle(QStringLiteral("Brisko"));
  setCentralWidget(webView_);
  resize(800, 600);
}

}  // namespace brisko
