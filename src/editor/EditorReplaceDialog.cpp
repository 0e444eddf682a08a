#include "editor/EditorReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

TfrmEditorReplaceDialog::TfrmEditorReplaceDialog(QWidget* owner)
    : TEditorSearchDialog(owner, "EditorReplace") {
  setObjectName(QStringLiteral("frmEditorReplaceDialog"));
  FReplaceLabel = new QLabel(Caption(captions::EditorReplaceItemReplaceWith));
  edtReplace = new QLineEdit;
  edtReplace->setObjectName(QStringLiteral("edtReplace"));
  FReplaceLabel->setBuddy(edtReplace);
  btnExecute = new QPushButton(Caption(captions::EditorReplaceButtonExecute));
  btnExecute->setObjectName(QStringLiteral("btnExecute"));
  btnExecute->setDefault(true);
  btnCancel = new QPushButton(Caption(captions::EditorReplaceButtonCancel));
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
  SetSharedCaptions();
  FReplaceLabel->setText(Caption(captions::EditorReplaceItemReplaceWith, FReplaceLabel->text()));
  btnExecute->setText(Caption(captions::EditorReplaceButtonExecute, btnExecute->text()));
  btnCancel->setText(Caption(captions::EditorReplaceButtonCancel, btnCancel->text()));
}

}  // namespace brisko
