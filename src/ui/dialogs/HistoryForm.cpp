#include "ui/dialogs/HistoryForm.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "storage/Document.h"
#include "ui/Captions.h"
#include "ui/MessageBoxes.h"
#include "ui/dialogs/DiffHtml.h"

namespace brisko {

namespace {

// Stored times are UTC; the list shows local time.
QString LocalTime(const std::string& utc) {
  QDateTime time = QDateTime::fromString(Q(utc), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!time.isValid()) return Q(utc);
  time.setTimeSpec(Qt::UTC);
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Size(std::int64_t bytes) { return QLocale().formattedDataSize(bytes); }

QTreeWidget* MakeList(const QStringList& headers) {
  auto* list = new QTreeWidget;
  list->setRootIsDecorated(false);
  list->setHeaderLabels(headers);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return list;
}

QHBoxLayout* ButtonRow(QDialog* dialog, QPushButton* action) {
  auto* close = new QPushButton(Caption(captions::HistoryClose));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(action);
  row->addWidget(close);
  return row;
}

}  // namespace

TfrmHistory::TfrmHistory(TWikiSession& session, int index, std::string currentText, TRestore restore,
                         QWidget* parent)
    : QDialog(parent),
      FSession(session),
      FIndex(index),
      FCurrent(std::move(currentText)),
      FRestoreVersion(std::move(restore)) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(Caption(captions::HistoryWindowTitle));
  FTitle = new QLabel;
  FVersions = MakeList({Caption(captions::HistoryColumnTime), Caption(captions::HistoryColumnSize),
                        Caption(captions::HistoryColumnLines)});
  FVersions->setObjectName(QStringLiteral("lsvVersions"));
  FDiff = new QTextBrowser;
  FDiff->setObjectName(QStringLiteral("txtDiff"));
  FRestore = new QPushButton(Caption(captions::HistoryRestore));
  FRestore->setEnabled(false);
  connect(FVersions, &QTreeWidget::currentItemChanged, this, &TfrmHistory::ShowChosen);
  connect(FRestore, &QPushButton::clicked, this, &TfrmHistory::RestoreChosen);

  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(FVersions);
  split->addWidget(FDiff);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTitle);
  layout->addWidget(split, 1);
  layout->addLayout(ButtonRow(this, FRestore));
  resize(760, 560);
  Fill();
}

std::int64_t TfrmHistory::VersionAt(int row) const {
  QTreeWidgetItem* item = FVersions->topLevelItem(row);
  return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}

void TfrmHistory::Fill() {
  FVersions->clear();
  FDiff->clear();
  try {
    const TDocument& page = FSession.Pages()[static_cast<std::size_t>(FIndex)];
    FTitle->setText(Caption(captions::HistoryWindowPage).arg(Q(page.Title())));
    FInfos = FSession.History().Versions(FIndex);
  } catch (const std::exception& e) {
    FInfos.clear();
    ShowErrorMessage(e, this);
  }
  for (auto info = FInfos.rbegin(); info != FInfos.rend(); ++info) {
    auto* item = new QTreeWidgetItem(
        {LocalTime(info->Version.SavedAt), Size(info->Version.Size), QString::number(info->LinesChanged)});
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(info->Version.Id));
    FVersions->addTopLevelItem(item);
  }
  if (FVersions->topLevelItemCount() > 0) {
    FVersions->setCurrentItem(FVersions->topLevelItem(0));
  } else {
    FDiff->setPlainText(Caption(captions::HistoryNoVersions));
  }
  FRestore->setEnabled(FVersions->currentItem() != nullptr);
}

void TfrmHistory::ShowChosen() {
  QTreeWidgetItem* item = FVersions->currentItem();
  FRestore->setEnabled(item != nullptr);
  if (!item) return;
  try {
    FDiff->setHtml(DiffToHtml(FSession.History().VersionText(item->data(0, Qt::UserRole).toLongLong()),
                              FCurrent, FDiff->palette()));
  } catch (const std::exception& e) {
    FDiff->setPlainText(QString::fromStdString(e.what()));
  }
}

void TfrmHistory::RestoreChosen() {
  QTreeWidgetItem* item = FVersions->currentItem();
  if (!item) return;
  try {
    FCurrent = FRestoreVersion(item->data(0, Qt::UserRole).toLongLong());
  } catch (const std::exception& e) {
    ShowErrorMessage(e, this);
  }
  Fill();
}

TfrmDeletedPages::TfrmDeletedPages(TWikiSession& session, TRestore restore, QWidget* parent)
    : QDialog(parent), FSession(session), FRestorePage(std::move(restore)) {
  setObjectName(QStringLiteral("frmDeletedPages"));
  setWindowTitle(Caption(captions::HistoryDeletedTitle));
  FPages = MakeList({Caption(captions::HistoryColumnTitle), Caption(captions::HistoryColumnDeleted),
                     Caption(captions::HistoryColumnSize)});
  FPages->setObjectName(QStringLiteral("lsvPages"));
  FText = new QTextBrowser;
  FText->setObjectName(QStringLiteral("txtText"));
  FRestore = new QPushButton(Caption(captions::HistoryDeletedRestore));
  connect(FPages, &QTreeWidget::currentItemChanged, this, &TfrmDeletedPages::ShowChosen);
  connect(FRestore, &QPushButton::clicked, this, [this] {
    const int row = FPages->indexOfTopLevelItem(FPages->currentItem());
    if (row < 0 || row >= static_cast<int>(FDeleted.size())) return;
    if (FRestorePage(FDeleted[static_cast<std::size_t>(row)])) Fill();
  });
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(FPages);
  split->addWidget(FText);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(ButtonRow(this, FRestore));
  resize(680, 520);
  Fill();
}

void TfrmDeletedPages::Fill() {
  FPages->clear();
  FText->clear();
  try {
    FDeleted = FSession.History().DeletedPages();
  } catch (const std::exception& e) {
    FDeleted.clear();
    ShowErrorMessage(e, this);
  }
  for (const TDeletedPage& page : FDeleted)
    FPages->addTopLevelItem(new QTreeWidgetItem({Q(page.Title), LocalTime(page.DeletedAt), Size(page.Size)}));
  if (!FDeleted.empty()) FPages->setCurrentItem(FPages->topLevelItem(0));
  FRestore->setEnabled(!FDeleted.empty());
}

void TfrmDeletedPages::ShowChosen() {
  const int row = FPages->indexOfTopLevelItem(FPages->currentItem());
  if (row < 0 || row >= static_cast<int>(FDeleted.size())) return;
  try {
    FText->setPlainText(Q(FSession.History().VersionText(FDeleted[static_cast<std::size_t>(row)].VersionId)));
  } catch (const std::exception& e) {
    FText->setPlainText(QString::fromStdString(e.what()));
  }
}

}  // namespace brisko
