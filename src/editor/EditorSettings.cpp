#include "editor/EditorSettings.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "editor/EditorFont.h"
#include "ui/Captions.h"

namespace brisko {

namespace {

QCheckBox* CheckBox(const char* name, const TCaptionKey& caption) {
  auto* box = new QCheckBox(Caption(caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLabel* Heading(const TCaptionKey& caption) {
  auto* label = new QLabel(Caption(caption));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// Settings keys of the captions, in the order the controls are listed.
struct TCheckBoxKey {
  QCheckBox* Box;
  TCaptionKey Key;
};

}  // namespace

TfrmEditorSettings::TfrmEditorSettings(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmEditorSettings"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(Caption(captions::EditorSettingsTitle));

  lsbSettings = new QListWidget;
  lsbSettings->setObjectName(QStringLiteral("lsbSettings"));
  lsbSettings->addItems(
      {Caption(captions::EditorSettingsListDisplay), Caption(captions::EditorSettingsListMisc)});
  lsbSettings->setFixedWidth(120);
  pgcEditorSettings = new QStackedWidget;
  pgcEditorSettings->setObjectName(QStringLiteral("pgcEditorSettings"));

  auto* display = new QWidget;
  btnFont = new QPushButton(Caption(captions::EditorSettingsItemDisplayFont));
  btnFont->setObjectName(QStringLiteral("btnFont"));
  FFontName = new QLabel;
  ckbShowLineNumber = CheckBox("ckbShowLineNumber", captions::EditorSettingsItemDisplayShowLineNumber);
  lblSpecialChar = Heading(captions::EditorSettingsItemDisplaySpecialCharacterDisplay);
  ckbShowWhiteSpace = CheckBox("ckbShowWhiteSpace", captions::EditorSettingsItemDisplayShowWhiteSpace);
  ckbShowEnter = CheckBox("ckbShowEnter", captions::EditorSettingsItemDisplayShowLineBreak);
  ckbOverflowWrap = CheckBox("ckbOverflowWrap", captions::EditorSettingsItemDisplayFoldBack);
  ckbCodeFolding = CheckBox("ckbCodeFolding", captions::EditorSettingsItemDisplayFolding);
  lblTabWidth = new QLabel(Caption(captions::EditorSettingsItemDisplayTabWidth));
  edtTabWidth = new QLineEdit;
  edtTabWidth->setObjectName(QStringLiteral("edtTabWidth"));
  edtTabWidth->setMaximumWidth(80);
  lblTabWidth->setBuddy(edtTabWidth);
  ckbShowToc = CheckBox("ckbShowToc", captions::EditorSettingsItemDisplayShowToc);
  ckbScrollMainView = CheckBox("ckbScrollMainView", captions::EditorSettingsItemDisplayScrollMainView);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(btnFont);
  fontRow->addWidget(FFontName, 1);
  auto* tabRow = new QHBoxLayout;
  tabRow->addWidget(lblTabWidth);
  tabRow->addWidget(edtTabWidth);
  tabRow->addStretch();
  auto* displayLayout = new QVBoxLayout(display);
  displayLayout->addLayout(fontRow);
  displayLayout->addWidget(ckbShowLineNumber);
  displayLayout->addWidget(lblSpecialChar);
  displayLayout->addWidget(ckbShowWhiteSpace);
  displayLayout->addWidget(ckbShowEnter);
  displayLayout->addWidget(ckbOverflowWrap);
  displayLayout->addWidget(ckbCodeFolding);
  displayLayout->addLayout(tabRow);
  displayLayout->addWidget(ckbShowToc);
  displayLayout->addWidget(ckbScrollMainView);
  displayLayout->addStretch();

  auto* misc = new QWidget;
  ckbAutoIndent = CheckBox("ckbAutoIndent", captions::EditorSettingsItemMiscAutoIndent);
  ckbScrollToBottomMainView =
      CheckBox("ckbScrollToBottomMainView", captions::EditorSettingsItemMiscScrollToBottom);
  ckbScrollMainViewWhenEditing =
      CheckBox("ckbScrollMainViewWhenEditing", captions::EditorSettingsItemMiscScrollMainViewWhenEditing);
  lblAutoComplete = Heading(captions::EditorSettingsItemMiscAutocomplete);
  ckbCompleteBrackets = CheckBox("ckbCompleteBrackets", captions::EditorSettingsItemMiscAutocompleteBrackets);
  ckbCompleteQuotes = CheckBox("ckbCompleteQuotes", captions::EditorSettingsItemMiscAutocompleteQuotes);
  auto* miscLayout = new QVBoxLayout(misc);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{ckbAutoIndent, ckbScrollToBottomMainView, ckbScrollMainViewWhenEditing,
                                       lblAutoComplete, ckbCompleteBrackets, ckbCompleteQuotes}) {
    miscLayout->addWidget(widget);
  }
  miscLayout->addStretch();

  pgcEditorSettings->addWidget(display);
  pgcEditorSettings->addWidget(misc);

  btnOK = new QPushButton(Caption(captions::EditorSettingsButtonOK));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Caption(captions::EditorSettingsButtonCancel));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* body = new QHBoxLayout;
  body->addWidget(lsbSettings);
  body->addWidget(pgcEditorSettings, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);

  connect(lsbSettings, &QListWidget::currentRowChanged, pgcEditorSettings, &QStackedWidget::setCurrentIndex);
  connect(btnFont, &QPushButton::clicked, this, &TfrmEditorSettings::btnFontClick);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  lsbSettings->setCurrentRow(0);
}

void TfrmEditorSettings::SetSelectedFont(const QFont& font) {
  FFont = font;
  FFontName->setText(QStringLiteral("%1, %2pt").arg(font.family()).arg(font.pointSize()));
}

void TfrmEditorSettings::btnFontClick() {
  QFontDialog dialog(this);
  dialog.setOptions(QFontDialog::MonospacedFonts);
  dialog.setWindowTitle(btnFont->text().remove(QLatin1Char('&')));
  dialog.setCurrentFont(FontDialogStart(FFont));
  // The stored font may be missing or have no such style; what the dialog starts with stands
  // for it, so OK without a change keeps it as stored.
  const QFont start = dialog.currentFont();
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  if (!SameStoredFont(chosen, start)) SetSelectedFont(chosen);
}

void TfrmEditorSettings::SetCaptions() {
  setWindowTitle(Caption(captions::EditorSettingsTitle, windowTitle()));
  lsbSettings->item(0)->setText(Caption(captions::EditorSettingsListDisplay, lsbSettings->item(0)->text()));
  lsbSettings->item(1)->setText(Caption(captions::EditorSettingsListMisc, lsbSettings->item(1)->text()));
  btnFont->setText(Caption(captions::EditorSettingsItemDisplayFont, btnFont->text()));
  lblSpecialChar->setText(
      Caption(captions::EditorSettingsItemDisplaySpecialCharacterDisplay, lblSpecialChar->text()));
  lblTabWidth->setText(Caption(captions::EditorSettingsItemDisplayTabWidth, lblTabWidth->text()));
  lblAutoComplete->setText(Caption(captions::EditorSettingsItemMiscAutocomplete, lblAutoComplete->text()));
  const TCheckBoxKey boxes[] = {
      {ckbShowLineNumber, captions::EditorSettingsItemDisplayShowLineNumber},
      {ckbShowWhiteSpace, captions::EditorSettingsItemDisplayShowWhiteSpace},
      {ckbShowEnter, captions::EditorSettingsItemDisplayShowLineBreak},
      {ckbOverflowWrap, captions::EditorSettingsItemDisplayFoldBack},
      {ckbCodeFolding, captions::EditorSettingsItemDisplayFolding},
      {ckbShowToc, captions::EditorSettingsItemDisplayShowToc},
      {ckbScrollMainView, captions::EditorSettingsItemDisplayScrollMainView},
      {ckbAutoIndent, captions::EditorSettingsItemMiscAutoIndent},
      {ckbScrollToBottomMainView, captions::EditorSettingsItemMiscScrollToBottom},
      {ckbScrollMainViewWhenEditing, captions::EditorSettingsItemMiscScrollMainViewWhenEditing},
      {ckbCompleteBrackets, captions::EditorSettingsItemMiscAutocompleteBrackets},
      {ckbCompleteQuotes, captions::EditorSettingsItemMiscAutocompleteQuotes},
  };
  for (const TCheckBoxKey& box : boxes) box.Box->setText(Caption(box.Key, box.Box->text()));
  btnOK->setText(Caption(captions::EditorSettingsButtonOK, btnOK->text()));
  btnCancel->setText(Caption(captions::EditorSettingsButtonCancel, btnCancel->text()));
}

}  // namespace brisko
