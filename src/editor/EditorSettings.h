#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace brisko {

// The editor settings dialog: a list of two pages, "表示" and "その他". Created for each use.
class TfrmEditorSettings : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEditorSettings(QWidget* owner);

  void SetCaptions();
  // The font the font button has chosen (fixed-pitch fonts only).
  const QFont& SelectedFont() const { return FFont; }
  void SetSelectedFont(const QFont& font);

  QListWidget* lsbSettings;
  QStackedWidget* pgcEditorSettings;
  QPushButton* btnFont;
  QCheckBox* ckbShowLineNumber;
  QLabel* lblSpecialChar;
  QCheckBox* ckbShowWhiteSpace;
  QCheckBox* ckbShowEnter;
  QCheckBox* ckbOverflowWrap;
  QCheckBox* ckbCodeFolding;
  QLabel* lblTabWidth;
  QLineEdit* edtTabWidth;
  QCheckBox* ckbShowToc;
  QCheckBox* ckbScrollMainView;
  QCheckBox* ckbAutoIndent;
  QCheckBox* ckbScrollToBottomMainView;
  QCheckBox* ckbScrollMainViewWhenEditing;
  QLabel* lblAutoComplete;
  QCheckBox* ckbCompleteBrackets;
  QCheckBox* ckbCompleteQuotes;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  void btnFontClick();

  QFont FFont;
  QLabel* FFontName;
};

}  // namespace brisko
