#include "editor/EditorReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/EditorCaption.h"
#include "editor/SearchDialogSupport.h"

namespace brisko {

namespace {

QString Text(const char* key, const char* builtIn) { return EditorCaption(key, QString::fromUtf8(builtIn)); }

}  // namespace

TfrmEditorReplaceDialog::TfrmEditorReplaceDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmEditorReplaceDialog"));
  MakeStayOnTopDialog(this);
  setWindowTitle(Text("EditorReplace.Title", "置換"));
  FFindLabel = new QLabel(Text("EditorReplace.Item.FindWhat", "検索する文字列(&N)"));
  edtFind = new QLineEdit;
  edtFind->setObjectName(QStringLiteral("edtFind"));
  edtFind->setMinimumWidth(260);
  FFindLabel->setBuddy(edtFind);
  FReplaceLabel = new QLabel(Text("EditorReplace.Item.ReplaceWith", "置換後の文字列(&P)"));
  edtReplace = new QLineEdit;
  edtReplace->setObjectName(QStringLiteral("edtReplace"));
  FReplaceLabel->setBuddy(edtReplace);
  ckbMatchWholeWord = new QCheckBox(Text("EditorReplace.Item.WhileWord", "単語単位で探す(&W)"));
  ckbMatchWholeWord->setObjectName(QStringLiteral("ckbMatchWholeWord"));
  ckbMatchCase = new QCheckBox(Text("EditorReplace.Item.MatchCase", "大文字と小文字を区別する(&C)"));
  ckbMatchCase->setObjectName(QStringLiteral("ckbMatchCase"));
  ckbRegularExpression = new QCheckBox(Text("EditorReplace.Item.RegularExpression", "正規表現(&R)"));
  ckbRegularExpression->setObjectName(QStringLiteral("ckbRegularExpression"));
  LinkWholeWordToRegularExpression(ckbMatchWholeWord, ckbRegularExpression);
  btnExecute = new QPushButton(Text("EditorReplace.Button.Execute", "実行(&E)"));
  btnExecute->setObjectName(QStringLiteral("btnExecute"));
  btnExecute->setDefault(true);
  btnCancel = new QPushButton(Text("EditorReplace.Button.Cancel", "キャンセル"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));

  auto* options = new QVBoxLayout;
  options->addWidget(ckbMatchWholeWord);
  options->addWidget(ckbMatchCase);
  options->addWidget(ckbRegularExpression);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnExecute);
  buttons->addWidget(btnCancel);
  buttons->addStretch();
  auto* grid = new QGridLayout(this);
  grid->addWidget(FFindLabel, 0, 0);
  grid->addWidget(edtFind, 0, 1);
  grid->addWidget(FReplaceLabel, 1, 0);
  grid->addWidget(edtReplace, 1, 1);
  grid->addLayout(options, 2, 0, 1, 2);
  grid->addLayout(buttons, 0, 2, 3, 1);
  grid->setColumnStretch(1, 1);

  connect(btnExecute, &QPushButton::clicked, this, &TfrmEditorReplaceDialog::executeClicked);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmEditorReplaceDialog::SetCaptions() {
  setWindowTitle(EditorCaption("EditorReplace.Title", windowTitle()));
  FFindLabel->setText(EditorCaption("EditorReplace.Item.FindWhat", FFindLabel->text()));
  FReplaceLabel->setText(EditorCaption("EditorReplace.Item.ReplaceWith", FReplaceLabel->text()));
  ckbMatchWholeWord->setText(EditorCaption("EditorReplace.Item.WhileWord", ckbMatchWholeWord->text()));
  ckbMatchCase->setText(EditorCaption("EditorReplace.Item.MatchCase", ckbMatchCase->text()));
  ckbRegularExpression->setText(EditorCaption("EditorReplace.Item.RegularExpression", ckbRegularExpression->text()));
  btnExecute->setText(EditorCaption("EditorReplace.Button.Execute", btnExecute->text()));
  btnCancel->setText(EditorCaption("EditorReplace.Button.Cancel", btnCancel->text()));
}

void TfrmEditorReplaceDialog::ShowDialog() {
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

void TfrmEditorReplaceDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  emit closed();
}

}  // namespace brisko
