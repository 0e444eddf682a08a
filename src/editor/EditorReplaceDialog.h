/*
 * Declares a search dialog extended by a replacement field and two buttons; its user reads the
 * public widgets and reacts to executeClicked.
 */
#pragma once

#include "editor/EditorSearchDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brisko {

// The replace dialog, "置換".
class TfrmEditorReplaceDialog : public TEditorSearchDialog {
  Q_OBJECT

 public:
  explicit TfrmEditorReplaceDialog(QWidget* owner);

  void SetCaptions();

  QLineEdit* edtReplace;
  QPushButton* btnExecute;
  QPushButton* btnCancel;

 signals:
  void executeClicked();

 private:
  QLabel* FReplaceLabel;
};

}  // namespace brisko
