#include "editor/EditorFindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/EditorCaption.h"
#include "editor/SearchDialogSupport.h"

namespace brisko {

namespace {

QString Text(const char* key, const char* builtIn) { return EditorCaption(key, QString::fromUtf8(builtIn)); }

}  // namespace

TfrmEditorFindDialog::TfrmEditorFindDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmEditorFindDialog"));
  MakeStayOnTopDialog(this);
  setWindowTitle(Text("EditorFind.Title", "検索"));
  FFindLabel = new QLabel(Text("EditorFind.Item.FindWhat", "検索する文字列(&N)"));
  edtFind = new QLineEdit;
  edtFind->setObjectName(QStringLiteral("edtFind"));
  edtFind->setMinimumWidth(260);
  FFindLabel->setBuddy(edtFind);
  ckbMatchWholeWord = new QCheckBox(Text("EditorFind.Item.WhileWord", "単語単位で探す(&W)"));
  ckbMatchWholeWord->setObjectName(QStringLiteral("ckbMatchWholeWord"));
  ckbMatchCase = new QCheckBox(Text("EditorFind.Item.MatchCase", "大文字と小文字を区別する(&C)"));
  ckbMatchCase->setObjectName(QStringLiteral("ckbMatchCase"));
  ckbRegularExpression = new QCheckBox(Text("EditorFind.Item.RegularExpression", "正規表現(&R)"));
  ckbRegularExpression->setObjectName(QStringLiteral("ckbRegularExpression"));
  LinkWholeWordToRegularExpression(ckbMatchWholeWord, ckbRegularExpression);
  grbDirection = new QGroupBox(Text("EditorFind.Item.Direction", "検索する方向"));
  rdbUp = new QRadioButton(Text("EditorFind.Item.Direction.Up", "上へ(&U)"));
  rdbUp->setObjectName(QStringLiteral("rdbUp"));
  rdbDown = new QRadioButton(Text("EditorFind.Item.Direction.Down", "下へ(&D)"));
  rdbDown->setObjectName(QStringLiteral("rdbDown"));
  rdbDown->setChecked(true);
  auto* direction = new QVBoxLayout(grbDirection);
  direction->addWidget(rdbUp);
  direction->addWidget(rdbDown);
  btnNext = new QPushButton(Text("EditorFind.Button.FindNext", "次を検索(&F)"));
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setDefault(true);
  btnClose = new QPushButton(Text("EditorFind.Button.Close", "閉じる"));
  btnClose->setObjectName(QStringLiteral("btnClose"));

  auto* options = new QVBoxLayout;
  options->addWidget(ckbMatchWholeWord);
  options->addWidget(ckbMatchCase);
  options->addWidget(ckbRegularExpression);
  options->addStretch();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnNext);
  buttons->addWidget(btnClose);
  buttons->addStretch();
  auto* grid = new QGridLayout(this);
  grid->addWidget(FFindLabel, 0, 0);
  grid->addWidget(edtFind, 0, 1, 1, 2);
  grid->addLayout(options, 1, 0, 1, 2);
  grid->addWidget(grbDirection, 1, 2);
  grid->addLayout(buttons, 0, 3, 2, 1);
  grid->setColumnStretch(1, 1);

  connect(btnNext, &QPushButton::clicked, this, &TfrmEditorFindDialog::findNextClicked);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmEditorFindDialog::SetCaptions() {
  setWindowTitle(EditorCaption("EditorFind.Title", windowTitle()));
  FFindLabel->setText(EditorCaption("EditorFind.Item.FindWhat", FFindLabel->text()));
  ckbMatchWholeWord->setText(EditorCaption("EditorFind.Item.WhileWord", ckbMatchWholeWord->text()));
  ckbMatchCase->setText(EditorCaption("EditorFind.Item.MatchCase", ckbMatchCase->text()));
  ckbRegularExpression->setText(EditorCaption("EditorFind.Item.RegularExpression", ckbRegularExpression->text()));
  grbDirection->setTitle(EditorCaption("EditorFind.Item.Direction", grbDirection->title()));
  rdbUp->setText(EditorCaption("EditorFind.Item.Direction.Up", rdbUp->text()));
  rdbDown->setText(EditorCaption("EditorFind.Item.Direction.Down", rdbDown->text()));
  btnNext->setText(EditorCaption("EditorFind.Button.FindNext", btnNext->text()));
  btnClose->setText(EditorCaption("EditorFind.Button.Close", btnClose->text()));
}

void TfrmEditorFindDialog::ShowDialog() {
  if (!FPlaced) {
    CentreOnOwner(this);
    FPlaced = true;
  }
  show();
  raise();
  activateWindow();
  edtFind->setFocus();
  edtFind->selectAll();
}

void TfrmEditorFindDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  emit closed();
}

}  // namespace brisko
