#include "app/PageListView.h"

#include <QKeyEvent>
#include <QTimer>

#include "wiki/WikiSession.h"

namespace brisko {

TPageListView::TPageListView(const TWikiSession& session, QWidget* parent)
    : QListView(parent), FSession(session), FListClickTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("lsbTitle"));
  setContextMenuPolicy(Qt::CustomContextMenu);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  FListClickTimer->setObjectName(QStringLiteral("timListClick"));
  FListClickTimer->setSingleShot(true);
  FListClickTimer->setInterval(1);

  connect(this, &QListView::clicked, this, &TPageListView::Clicked);
  connect(this, &QListView::doubleClicked, this, [this] {
    if (SelectedRow() >= 0) emit editRequested();
  });
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex row = indexAt(at);
    if (row.isValid()) {
      setCurrentIndex(row);
      Clicked();
    }
    emit contextMenuRequestedAt(viewport()->mapToGlobal(at));
  });
  connect(FListClickTimer, &QTimer::timeout, this, [this] {
    const int row = SelectedRow();
    if (row >= 0 && row != FSession.CurrentIndex()) emit pageChosen(row);
  });
}

int TPageListView::SelectedRow() const {
  if (!selectionModel()) return -1;
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TPageListView::SetCurrentRow(int row) {
  if (!selectionModel()) return;
  if (row < 0) {
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    return;
  }
  const QModelIndex index = model()->index(row, 0);
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index);
}

void TPageListView::ClickRow(int row) {
  if (row < 0 || row >= model()->rowCount()) return;
  setCurrentIndex(model()->index(row, 0));
  Clicked();
}

void TPageListView::Clicked() {
  emit selectionTouched();
  const int row = SelectedRow();
  if (row >= 0 && row != FSession.CurrentIndex()) FListClickTimer->start();
}

void TPageListView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && SelectedRow() >= 0) {
    emit editRequested();
    return;
  }
  const int before = SelectedRow();
  QListView::keyPressEvent(event);
  if (SelectedRow() != before) Clicked();
}

}  // namespace brisko
