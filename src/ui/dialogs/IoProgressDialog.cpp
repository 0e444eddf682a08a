#include "ui/dialogs/IoProgressDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include "ui/Captions.h"

namespace brisko {

TIoProgressDialog::TIoProgressDialog(const QString& title, QWidget* owner)
    : FDialog(std::make_unique<QProgressDialog>(owner)) {
  FDialog->setObjectName(QStringLiteral("prgIo"));
  FDialog->setWindowTitle(title);
  FDialog->setCancelButtonText(Caption(captions::DialogProgressCancel));
  FDialog->setWindowModality(Qt::WindowModal);
  FDialog->setAutoClose(false);
  FDialog->setAutoReset(false);
  // Short runs end before the window would show.
  FDialog->setMinimumDuration(400);
  FDialog->setValue(0);
}

TIoProgressDialog::~TIoProgressDialog() = default;

TIoProgress TIoProgressDialog::Callback() {
  return [this](std::size_t done, std::size_t total, const std::string& file) {
    FDialog->setMaximum(static_cast<int>(total));
    if (!file.empty()) FDialog->setLabelText(QFileInfo(Q(file)).fileName());
    FDialog->setValue(static_cast<int>(done));
    emit progressed(static_cast<int>(done), static_cast<int>(total));
    // A modal progress window processes events in setValue only while it is shown.
    QCoreApplication::processEvents();
    return FDialog->wasCanceled() ? TIoStep::Cancel : TIoStep::Continue;
  };
}

}  // namespace brisko
