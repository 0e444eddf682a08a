#include "ui/dialogs/ExportExtensionForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

TfrmExportExtension::TfrmExportExtension(QWidget* parent)
    : QDialog(parent),
      FMarkdown(new QLineEdit),
      FPukiwiki(new QLineEdit),
      FText(new QLineEdit),
      FOK(new QPushButton(Caption(captions::ExportExtensionButtonOK))),
      FCancel(new QPushButton(Caption(captions::ExportExtensionButtonCancel))),
      FInit(new QPushButton(Caption(captions::ExportExtensionButtonInit))) {
  setObjectName(QStringLiteral("frmExportExtension"));
  setWindowTitle(Caption(captions::ExportExtensionTitle));
  FMarkdown->setObjectName(QStringLiteral("edtMarkdown"));
  FPukiwiki->setObjectName(QStringLiteral("edtPukiwiki"));
  FText->setObjectName(QStringLiteral("edtText"));
  auto* form = new QFormLayout;
  form->addRow(Caption(captions::ExportExtensionItemMarkdown), FMarkdown);
  form->addRow(Caption(captions::ExportExtensionItemPukiwiki), FPukiwiki);
  form->addRow(Caption(captions::ExportExtensionItemText), FText);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FInit, QDialogButtonBox::ResetRole);
  buttons->addButton(FOK, QDialogButtonBox::AcceptRole);
  buttons->addButton(FCancel, QDialogButtonBox::RejectRole);
  FOK->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FInit, &QPushButton::clicked, this, [this] {
    for (QLineEdit* edit : {FMarkdown, FPukiwiki, FText}) edit->setText(QStringLiteral(".txt"));
  });
}

}  // namespace brisko
