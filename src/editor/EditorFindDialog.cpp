#include "editor/EditorFindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

TfrmEditorFindDialog::TfrmEditorFindDialog(QWidget* owner)
    : TEditorSearchDialog(owner, "EditorFind", "検索") {
  setObjectName(QStringLiteral("frmEditorFindDialog"));
  grbDirection = new QGroupBox(AreaCaption(".Item.Direction", "検索する方向"));
  rdbUp = new QRadioButton(AreaCaption(".Item.Direction.Up", "上へ(&U)"));
  rdbUp->setObjectName(QStringLiteral("rdbUp"));
  rdbDown = new QRadioButton(AreaCaption(".Item.Direction.Down", "下へ(&D)"));
  rdbDown->setObjectName(QStringLiteral("rdbDown"));
  rdbDown->setChecked(true);
  auto* direction = new QVBoxLayout(grbDirection);
  direction->addWidget(rdbUp);
  direction->addWidget(rdbDown);
  btnNext = new QPushButton(AreaCaption(".Button.FindNext", "次を検索(&F)"));
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setDefault(true);
  btnClose = new QPushButton(AreaCaption(".Button.Close", "閉じる"));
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
  SetSharedCaptions();
  grbDirection->setTitle(Caption("EditorFind.Item.Direction", grbDirection->title()));
  rdbUp->setText(Caption("EditorFind.Item.Direction.Up", rdbUp->text()));
  rdbDown->setText(Caption("EditorFind.Item.Direction.Down", rdbDown->text()));
  btnNext->setText(Caption("EditorFind.Button.FindNext", btnNext->text()));
  btnClose->setText(Caption("EditorFind.Button.Close", btnClose->text()));
}

}  // namespace brisko
