#pragma once

#include <QMainWindow>

class QWebEngineView;

namespace brisko {

// The main window: page list, page view and the commands on the open wiki.
class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);

  QWebEngineView* webView() const { return webView_; }

 private:
  QWebEngineView* webView_;
};

}  // namespace brisko
