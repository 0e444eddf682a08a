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

TfrmEditorFindDialog::TfrmEditorFindDialog(QWidget* owner) : TEditorSearchDialog(owner, "EditorFind") {
  setObjectName(QStringLiteral("frmEditorFindDialog"));
  grbDirection = new QGroupBox(Caption(captions::EditorFindItemDirection));
  rdbUp = new QRadioButton(Caption(captions::EditorFindItemDirectionUp));
  rdbUp->setObjectName(QStringLiteral("rdbUp"));
  rdbDown = new QRadioButton(Caption(captions::EditorFindItemDirectionDown));
  rdbDown->setObjectName(QStringLiteral("rdbDown"));
  rdbDown->setChecked(true);
  auto* direction = new QVBoxLayout(grbDirection);
  direction->addWidget(rdbUp);
  direction->addWidget(rdbDown);
  btnNext = new QPushButton(Caption(captions::EditorFindButtonFindNext));
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setDefault(true);
  btnClose = new QPushButton(Caption(captions::EditorFindButtonClose));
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
  grbDirection->setTitle(Caption(captions::EditorFindItemDirection, grbDirection->title()));
  rdbUp->setText(Caption(captions::EditorFindItemDirectionUp, rdbUp->text()));
  rdbDown->setText(Caption(captions::EditorFindItemDirectionDown, rdbDown->text()));
  btnNext->setText(Caption(captions::EditorFindButtonFindNext, btnNext->text()));
  btnClose->setText(Caption(captions::EditorFindButtonClose, btnClose->text()));
}

}  // namespace brisko
