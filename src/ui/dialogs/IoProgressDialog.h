#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "io/IoProgress.h"

class QProgressDialog;
class QWidget;

namespace brisko {

// The progress window of a long import or export: it shows up once the run takes a moment,
// keeps the window responsive and lets the user cancel before the next file.
class TIoProgressDialog : public QObject {
  Q_OBJECT

 public:
  TIoProgressDialog(const QString& title, QWidget* owner);
  ~TIoProgressDialog() override;

  // The callback the core reports to; it answers Cancel once the user cancelled.
  TIoProgress Callback();
  QProgressDialog* Dialog() const { return FDialog.get(); }

 signals:
  // Before each file (`done` files handled of `total`), and once more at the end.
  void progressed(int done, int total);

 private:
  std::unique_ptr<QProgressDialog> FDialog;
};

}  // namespace brisko
