/*
 * Declares the find dialog, whose public widgets the editor window reads directly when
 * findNextClicked arrives; the dialog keeps no separate copy of the options.
 */
#pragma once

#include "editor/EditorSearchDialog.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace brisko {

// The find dialog, "検索".
class TfrmEditorFindDialog : public TEditorSearchDialog {
  Q_OBJECT

 public:
  explicit TfrmEditorFindDialog(QWidget* owner);

  void SetCaptions();

  QGroupBox* grbDirection;
  QRadioButton* rdbUp;
  QRadioButton* rdbDown;
  QPushButton* btnNext;
  QPushButton* btnClose;

 signals:
  void findNextClicked();
};

}  // namespace brisko
