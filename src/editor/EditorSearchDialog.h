#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace brisko {

// What the find and replace dialogs share: the find box and the three option boxes (whole
// word disabled while regular expression is ticked); non-modal, above other windows, created
// once, centred on the editor the first time it shows.
class TEditorSearchDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows the dialog with the focus in the find box.
  void ShowDialog();

  QLineEdit* edtFind;
  QCheckBox* ckbMatchWholeWord;
  QCheckBox* ckbMatchCase;
  QCheckBox* ckbRegularExpression;

 signals:
  // The dialog was closed; the editor takes the focus back.
  void closed();

 protected:
  // `area` leads the caption keys ("EditorFind", "EditorReplace").
  TEditorSearchDialog(QWidget* owner, const char* area);
  void SetSharedCaptions();
  void hideEvent(QHideEvent* event) override;
  // The caption `area` + `item`, with that key's built-in text.
  QString AreaCaption(const char* item) const;

  QLabel* FFindLabel;

 private:
  std::string FArea;
  bool FPlaced = false;
};

}  // namespace brisko
