#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brisko {

// The find dialog: non-modal, above other windows, created once by the editor window.
class TfrmEditorFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditorFindDialog(QWidget* owner);

  void SetCaptions();
  // Shows the dialog (centred on its owner the first time) with the focus in the text box.
  void ShowDialog();

  QLineEdit* edtFind;
  QCheckBox* ckbMatchWholeWord;
  QCheckBox* ckbMatchCase;
  QCheckBox* ckbRegularExpression;
  QGroupBox* grbDirection;
  QRadioButton* rdbUp;
  QRadioButton* rdbDown;
  QPushButton* btnNext;
  QPushButton* btnClose;

 signals:
  void findNextClicked();
  // The dialog was closed; the editor takes the focus back.
  void closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QLabel* FFindLabel;
  bool FPlaced = false;
};

}  // namespace brisko
