#include "app/PageListView.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

#include "app/WikiEvents.h"
#include "wiki/WikiSession.h"

namespace brisko {

TPageListView::TPageListView(const TWikiSession& session, const TWikiEvents& events, QWidget* parent)
    : QListView(parent), FSession(session), FListClickTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("lsbTitle"));
  setContextMenuPolicy(Qt::CustomContextMenu);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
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
  // A click still waiting to be chosen keeps its row.
  connect(&events, &TWikiEvents::changed, this, [this] {
    if (!FListClickTimer->isActive()) SetCurrentRow(FSession.CurrentIndex());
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
  if (SelectedRow() >= 0) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        emit editRequested();
        return;
      case Qt::Key_Delete:
        emit deleteRequested();
        return;
      case Qt::Key_F2:
        emit renameRequested();
        return;
      default:
        break;
    }
    // The keyboard's way of dragging a page one place up or down.
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
      const int source = SelectedRow();
      const int target = source + (event->key() == Qt::Key_Up ? -1 : 1);
      if (target >= 0 && target < model()->rowCount()) emit pageDropped(source, target);
      return;
    }
  }
  const int before = SelectedRow();
  QListView::keyPressEvent(event);
  if (SelectedRow() != before) Clicked();
}

// The drag carries nothing but its origin: the drop works on the selected row itself.
void TPageListView::startDrag(Qt::DropActions) {
  if (SelectedRow() < 0) return;
  FPassingIndex = -1;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setData(QStringLiteral("application/x-brisko-page"), QByteArray::number(SelectedRow()));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction);
  SetPassingIndex(-1);
}

void TPageListView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->source() == this && SelectedRow() >= 0) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TPageListView::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this || SelectedRow() < 0) {
    event->ignore();
    return;
  }
  DragOver(event->position().toPoint());
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TPageListView::DragOver(const QPoint& pos) {
  const QModelIndex target = indexAt(pos);
  SetPassingIndex(target.isValid() ? target.row() : -1);
}

void TPageListView::dragLeaveEvent(QDragLeaveEvent* event) {
  SetPassingIndex(-1);
  event->accept();
}

void TPageListView::dropEvent(QDropEvent* event) {
  if (event->source() != this || SelectedRow() < 0) {
    SetPassingIndex(-1);
    event->ignore();
    return;
  }
  // Nothing moves here: the drag's own action would remove the row.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  DropAt(event->position().toPoint());
}

void TPageListView::DropAt(const QPoint& pos) {
  SetPassingIndex(-1);
  const int source = SelectedRow();
  const QModelIndex target = indexAt(pos);
  if (source >= 0 && target.isValid() && target.row() != source) emit pageDropped(source, target.row());
}

void TPageListView::SetPassingIndex(int row) {
  if (row == FPassingIndex) return;
  FPassingIndex = row;
  viewport()->update();
}

int TPageListView::DropMarkerY() const {
  if (FPassingIndex < 0 || !model() || FPassingIndex >= model()->rowCount()) return -1;
  // On the top edge of a target above the dragged page, else on its bottom edge.
  const QRect item = visualRect(model()->index(FPassingIndex, 0));
  return FPassingIndex < SelectedRow() ? item.top() : item.bottom() - 1;
}

void TPageListView::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  const int y = DropMarkerY();
  if (y < 0) return;
  QPainter painter(viewport());
  painter.fillRect(QRect(0, y, viewport()->width(), 2), Qt::yellow);
}

}  // namespace brisko
