#pragma once

#include <QDialog>

#include "editing/ReplaceRun.h"

class QKeyEvent;
class QLabel;
class QPushButton;

namespace brisko {

// Asks whether one match is to be replaced; Escape is Cancel.
class TfrmReplaceConfirmDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmReplaceConfirmDialog(QWidget* owner);

  void SetCaptions();
  void SetWord(const QString& word);
  // Shows the dialog modally and gives the answer.
  TReplaceAnswer Ask();

  QLabel* lblWord;
  QLabel* lblConfirm;
  QPushButton* btnYes;
  QPushButton* btnNo;
  QPushButton* btnCancel;
  QPushButton* btnYesToAll;

 protected:
  // Y, N and A answer without Alt, as a confirmation does on the desktop.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TReplaceAnswer FAnswer = TReplaceAnswer::Cancel;
};

}  // namespace brisko
