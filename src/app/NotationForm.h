#pragma once

#include <QWidget>

class QWebEngineView;

namespace brisko {

class TWikiSettings;

// The notation help window: the help page beside the program, shown in a web view of its own.
class TfrmNotation : public QWidget {
  Q_OBJECT

 public:
  TfrmNotation(const QString& appFolder, TWikiSettings& settings, QWidget* parent = nullptr);

  // Applies the current language: the caption, and the help page it names is loaded again.
  void SetCaptions();
  QWebEngineView* brwNotation() const { return FView; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TWikiSettings& FSettings;
  void LoadHelp();

  QString FAppFolder;
  QWebEngineView* FView;
  bool FIsFirst = true;
};

}  // namespace brisko
