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

QString Text(const char* key, const char* builtIn) { return Caption(key, QString::fromUtf8(builtIn)); }

QCheckBox* CheckBox(const char* name, const char* key, const char* caption) {
  auto* box = new QCheckBox(Text(key, caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLabel* Heading(const char* key, const char* caption) {
  auto* label = new QLabel(Text(key, caption));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// Settings keys of the captions, in the order the controls are listed.
struct TCheckBoxKey {
  QCheckBox* Box;
  const char* Key;
};

}  // namespace

TfrmEditorSettings::TfrmEditorSettings(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmEditorSettings"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(Text("EditorSettings.Title", "エディターの設定"));

  lsbSettings = new QListWidget;
  lsbSettings->setObjectName(QStringLiteral("lsbSettings"));
  lsbSettings->addItems(
      {Text("EditorSettings.List.Display", "表示"), Text("EditorSettings.List.Misc", "その他")});
  lsbSettings->setFixedWidth(120);
  pgcEditorSettings = new QStackedWidget;
  pgcEditorSettings->setObjectName(QStringLiteral("pgcEditorSettings"));

  auto* display = new QWidget;
  btnFont = new QPushButton(Text("EditorSettings.Item.Display.Font", "フォント設定"));
  btnFont->setObjectName(QStringLiteral("btnFont"));
  FFontName = new QLabel;
  ckbShowLineNumber =
      CheckBox("ckbShowLineNumber", "EditorSettings.Item.Display.ShowLineNumber", "行番号を表示する");
  lblSpecialChar = Heading("EditorSettings.Item.Display.SpecialCharacterDisplay", "特殊文字表示");
  ckbShowWhiteSpace =
      CheckBox("ckbShowWhiteSpace", "EditorSettings.Item.Display.ShowWhiteSpace", "空白・タブを表示する");
  ckbShowEnter = CheckBox("ckbShowEnter", "EditorSettings.Item.Display.ShowLineBreak", "改行を表示する");
  ckbOverflowWrap = CheckBox("ckbOverflowWrap", "EditorSettings.Item.Display.FoldBack", "右端で折り返す");
  ckbCodeFolding = CheckBox("ckbCodeFolding", "EditorSettings.Item.Display.Folding",
                            "折りたたみ（右端で折り返すが無効になります）");
  lblTabWidth = new QLabel(Text("EditorSettings.Item.Display.TabWidth", "タブ幅"));
  edtTabWidth = new QLineEdit;
  edtTabWidth->setObjectName(QStringLiteral("edtTabWidth"));
  edtTabWidth->setMaximumWidth(80);
  lblTabWidth->setBuddy(edtTabWidth);
  ckbShowToc = CheckBox("ckbShowToc", "EditorSettings.Item.Display.ShowToc", "目次を表示する");
  ckbScrollMainView = CheckBox("ckbScrollMainView", "EditorSettings.Item.Display.ScrollMainView",
                               "目次選択時にメイン画面もスクロールする");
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
  ckbAutoIndent = CheckBox("ckbAutoIndent", "EditorSettings.Item.Misc.AutoIndent", "オートインデント");
  ckbScrollToBottomMainView = CheckBox("ckbScrollToBottomMainView", "EditorSettings.Item.Misc.ScrollToBottom",
                                       "追記時にメイン画面をスクロールする");
  ckbScrollMainViewWhenEditing =
      CheckBox("ckbScrollMainViewWhenEditing", "EditorSettings.Item.Misc.ScrollMainViewWhenEditing",
               "編集時にメイン画面をスクロールする");
  lblAutoComplete = Heading("EditorSettings.Item.Misc.Autocomplete", "オートコンプリート");
  ckbCompleteBrackets =
      CheckBox("ckbCompleteBrackets", "EditorSettings.Item.Misc.Autocomplete.Brackets", "括弧");
  ckbCompleteQuotes =
      CheckBox("ckbCompleteQuotes", "EditorSettings.Item.Misc.Autocomplete.Quotes", "クォート");
  auto* miscLayout = new QVBoxLayout(misc);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{ckbAutoIndent, ckbScrollToBottomMainView, ckbScrollMainViewWhenEditing,
                                       lblAutoComplete, ckbCompleteBrackets, ckbCompleteQuotes}) {
    miscLayout->addWidget(widget);
  }
  miscLayout->addStretch();

  pgcEditorSettings->addWidget(display);
  pgcEditorSettings->addWidget(misc);

  btnOK = new QPushButton(Text("EditorSettings.Button.OK", "OK"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(Text("EditorSettings.Button.Cancel", "キャンセル"));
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
  setWindowTitle(Caption("EditorSettings.Title", windowTitle()));
  lsbSettings->item(0)->setText(Caption("EditorSettings.List.Display", lsbSettings->item(0)->text()));
  lsbSettings->item(1)->setText(Caption("EditorSettings.List.Misc", lsbSettings->item(1)->text()));
  btnFont->setText(Caption("EditorSettings.Item.Display.Font", btnFont->text()));
  lblSpecialChar->setText(
      Caption("EditorSettings.Item.Display.SpecialCharacterDisplay", lblSpecialChar->text()));
  lblTabWidth->setText(Caption("EditorSettings.Item.Display.TabWidth", lblTabWidth->text()));
  lblAutoComplete->setText(Caption("EditorSettings.Item.Misc.Autocomplete", lblAutoComplete->text()));
  const TCheckBoxKey boxes[] = {
      {ckbShowLineNumber, "EditorSettings.Item.Display.ShowLineNumber"},
      {ckbShowWhiteSpace, "EditorSettings.Item.Display.ShowWhiteSpace"},
      {ckbShowEnter, "EditorSettings.Item.Display.ShowLineBreak"},
      {ckbOverflowWrap, "EditorSettings.Item.Display.FoldBack"},
      {ckbCodeFolding, "EditorSettings.Item.Display.Folding"},
      {ckbShowToc, "EditorSettings.Item.Display.ShowToc"},
      {ckbScrollMainView, "EditorSettings.Item.Display.ScrollMainView"},
      {ckbAutoIndent, "EditorSettings.Item.Misc.AutoIndent"},
      {ckbScrollToBottomMainView, "EditorSettings.Item.Misc.ScrollToBottom"},
      {ckbScrollMainViewWhenEditing, "EditorSettings.Item.Misc.ScrollMainViewWhenEditing"},
      {ckbCompleteBrackets, "EditorSettings.Item.Misc.Autocomplete.Brackets"},
      {ckbCompleteQuotes, "EditorSettings.Item.Misc.Autocomplete.Quotes"},
  };
  for (const TCheckBoxKey& box : boxes) box.Box->setText(Caption(box.Key, box.Box->text()));
  btnOK->setText(Caption("EditorSettings.Button.OK", btnOK->text()));
  btnCancel->setText(Caption("EditorSettings.Button.Cancel", btnCancel->text()));
}

}  // namespace brisko
