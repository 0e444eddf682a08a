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
      FOK(new QPushButton(Caption("ExportExtension.Button.OK", "OK"))),
      FCancel(new QPushButton(Caption("ExportExtension.Button.Cancel", "キャンセル"))),
      FInit(new QPushButton(Caption("ExportExtension.Button.Init", "初期化"))) {
  setObjectName(QStringLiteral("frmExportExtension"));
  setWindowTitle(Caption("ExportExtension.Title", "拡張子設定"));
  FMarkdown->setObjectName(QStringLiteral("edtMarkdown"));
  FPukiwiki->setObjectName(QStringLiteral("edtPukiwiki"));
  FText->setObjectName(QStringLiteral("edtText"));
  auto* form = new QFormLayout;
  form->addRow(Caption("ExportExtension.Item.Markdown", "マークダウン風"), FMarkdown);
  form->addRow(Caption("ExportExtension.Item.Pukiwiki", "PukiWiki風"), FPukiwiki);
  form->addRow(Caption("ExportExtension.Item.Text", "Text"), FText);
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
