#include "ui/dialogs/BackupsForm.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/Captions.h"
#include "ui/MessageBoxes.h"

namespace brisko {
namespace {

constexpr TCaptionText kConfirmRestore{captions::MainSyncBackupsMessageConfirmRestore};

QString LocalTime(std::int64_t time) {
  return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

TfrmBackups::TfrmBackups(std::vector<TBackupEntry> backups, TRestore restore, QWidget* parent)
    : QDialog(parent), FBackups(std::move(backups)), FRestoreBackup(std::move(restore)) {
  setWindowTitle(Caption(captions::MainSyncBackupsTitle));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(FBackups.empty() ? Caption(captions::MainSyncBackupsNone)
                                            : Caption(captions::MainSyncBackupsPrompt));
  label->setWordWrap(true);
  layout->addWidget(label);

  FList = new QTreeWidget;
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels(
      {Caption(captions::MainSyncBackupsColumnTime), Caption(captions::MainSyncBackupsColumnSize),
       Caption(captions::MainSyncBackupsColumnPages), Caption(captions::MainSyncBackupsColumnNote)});
  const QLocale locale;
  for (const TBackupEntry& entry : FBackups) {
    auto* item = new QTreeWidgetItem(FList);
    item->setText(0, LocalTime(entry.Time));
    item->setText(1, locale.formattedDataSize(entry.Size));
    item->setText(2, entry.Pages >= 0 ? QString::number(entry.Pages) : QStringLiteral("?"));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    if (entry.Damaged) item->setText(3, Caption(captions::MainSyncBackupsDamaged));
  }
  FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  if (!FBackups.empty()) FList->setCurrentItem(FList->topLevelItem(0));
  layout->addWidget(FList);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  FRestore = buttons->addButton(Caption(captions::MainSyncBackupsRestore), QDialogButtonBox::ActionRole);
  buttons->button(QDialogButtonBox::Close)->setText(Caption(captions::MainSyncBackupsClose));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FRestore, &QPushButton::clicked, this, &TfrmBackups::RestoreSelected);
  auto update = [this] {
    const int row = FList->indexOfTopLevelItem(FList->currentItem());
    FRestore->setEnabled(row >= 0 && !FBackups[static_cast<std::size_t>(row)].Damaged);
  };
  connect(FList, &QTreeWidget::currentItemChanged, this, update);
  update();
  resize(560, 360);
}

void TfrmBackups::RestoreSelected() {
  const int row = FList->indexOfTopLevelItem(FList->currentItem());
  if (row < 0) return;
  const TBackupEntry& entry = FBackups[static_cast<std::size_t>(row)];
  if (entry.Damaged) return;
  if (ShowConfirmMessage(CaptionText(kConfirmRestore, LocalTime(entry.Time).toStdString()), this) !=
      QMessageBox::Yes)
    return;
  if (FRestoreBackup(entry)) accept();
}

}  // namespace brisko
