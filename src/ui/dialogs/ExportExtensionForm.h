#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace brisko {

// The extensions of exported text files per notation, kept as typed.
class TfrmExportExtension : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmExportExtension(QWidget* parent = nullptr);

  QLineEdit* edtMarkdown() const { return FMarkdown; }
  QLineEdit* edtPukiwiki() const { return FPukiwiki; }
  QLineEdit* edtText() const { return FText; }
  QPushButton* btnOK() const { return FOK; }
  QPushButton* btnCancel() const { return FCancel; }
  QPushButton* btnInit() const { return FInit; }

 private:
  QLineEdit* FMarkdown;
  QLineEdit* FPukiwiki;
  QLineEdit* FText;
  QPushButton* FOK;
  QPushButton* FCancel;
  QPushButton* FInit;
};

}  // namespace brisko
