#include "app/TemplatePageForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

TfrmTemplatePage::TfrmTemplatePage(const std::vector<std::string>& templates, QWidget* parent)
    : QDialog(parent),
      FTemplates(new QListWidget),
      FName(new QLineEdit),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
  setObjectName(QStringLiteral("frmTemplatePage"));
  setWindowTitle(Caption(captions::MainJournalDialogTitle));
  FTemplates->setObjectName(QStringLiteral("lsbTemplates"));
  FName->setObjectName(QStringLiteral("edtName"));
  for (const std::string& title : templates) FTemplates->addItem(Q(title));
  if (FTemplates->count() > 0) FTemplates->setCurrentRow(0);
  auto* templatesLabel = new QLabel(Caption(captions::MainJournalDialogTemplates));
  templatesLabel->setBuddy(FTemplates);
  auto* nameLabel = new QLabel(Caption(captions::MainJournalDialogName));
  nameLabel->setBuddy(FName);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(templatesLabel);
  layout->addWidget(FTemplates);
  layout->addWidget(nameLabel);
  layout->addWidget(FName);
  layout->addWidget(FButtons);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FTemplates, &QListWidget::currentRowChanged, this, &TfrmTemplatePage::UpdateOk);
  connect(FName, &QLineEdit::textChanged, this, &TfrmTemplatePage::UpdateOk);
  FName->setFocus();
  UpdateOk();
}

std::string TfrmTemplatePage::TemplateTitle() const {
  const QListWidgetItem* item = FTemplates->currentItem();
  return item ? item->text().toStdString() : std::string();
}

std::string TfrmTemplatePage::PageName() const { return FName->text().toStdString(); }

void TfrmTemplatePage::UpdateOk() {
  FButtons->button(QDialogButtonBox::Ok)->setEnabled(FTemplates->currentItem() && !FName->text().isEmpty());
}

}  // namespace brisko
