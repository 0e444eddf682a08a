#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace brisko {

// The About box: product name and version, copyright and the maker's web address.
class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  QString AppName;
  QString AppVersion;
  QString AppCopyright;

  QLabel* lblApplication() const { return FApplication; }
  QLabel* lblCopyright() const { return FCopyright; }
  QLabel* lblLink() const { return FLink; }
  QPushButton* btnOk() const { return FOk; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* FApplication;
  QLabel* FCopyright;
  QLabel* FLink;
  QPushButton* FOk;
};

}  // namespace brisko
