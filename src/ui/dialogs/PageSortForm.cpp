#include "ui/dialogs/PageSortForm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "wiki/WikiSession.h"

namespace brisko {

namespace {

// A titled group of two exclusive choices.
QGroupBox* Choice(const QString& title, QRadioButton* first, QRadioButton* second) {
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(first);
  layout->addWidget(second);
  return box;
}

}  // namespace

TfrmPageSort::TfrmPageSort(TWikiSession& session, QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FPageName(new QRadioButton(Caption(captions::PageSortItemKeyPageName))),
      FUpdated(new QRadioButton(Caption(captions::PageSortItemKeyUpdated))),
      FAsc(new QRadioButton(Caption(captions::PageSortItemOrderAsc))),
      FDesc(new QRadioButton(Caption(captions::PageSortItemOrderDesc))),
      FSort(new QPushButton(Caption(captions::PageSortButtonSort))),
      FClose(new QPushButton(Caption(captions::PageSortButtonClose))) {
  setObjectName(QStringLiteral("frmPageSort"));
  setWindowTitle(Caption(captions::PageSortTitle));
  FPageName->setChecked(true);
  FAsc->setChecked(true);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(FSort, QDialogButtonBox::ActionRole);
  buttons->addButton(FClose, QDialogButtonBox::RejectRole);
  FSort->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Choice(Caption(captions::PageSortItemKey), FPageName, FUpdated));
  layout->addWidget(Choice(Caption(captions::PageSortItemOrder), FAsc, FDesc));
  layout->addWidget(buttons);
  connect(FSort, &QPushButton::clicked, this, &TfrmPageSort::btnSortClick);
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmPageSort::btnSortClick() {
  try {
    FSession.Sort(FPageName->isChecked() ? TSortKey::Title : TSortKey::UpdatedAt, FDesc->isChecked());
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
    return;
  }
  accept();
}

}  // namespace brisko
