#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brisko {

// The replace dialog: non-modal, above other windows, created once by the editor window.
class TfrmEditorReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditorReplaceDialog(QWidget* owner);

  void SetCaptions();
  void ShowDialog();

  QLineEdit* edtFind;
  QLineEdit* edtReplace;
  QCheckBox* ckbMatchWholeWord;
  QCheckBox* ckbMatchCase;
  QCheckBox* ckbRegularExpression;
  QPushButton* btnExecute;
  QPushButton* btnCancel;

 signals:
  void executeClicked();
  void closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QLabel* FFindLabel;
  QLabel* FReplaceLabel;
  bool FPlaced = false;
};

}  // namespace brisko
