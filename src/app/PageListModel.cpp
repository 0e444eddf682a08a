#include "app/PageListModel.h"

#include "app/WikiEvents.h"
#include "storage/Document.h"

namespace brisko {

TPageListModel::TPageListModel(const TWikiSession& session, const TWikiEvents& events, QObject* parent)
    : QAbstractListModel(parent), FSession(session), FRows(static_cast<int>(session.Pages().size())) {
  connect(&events, &TWikiEvents::pagesReset, this, &TPageListModel::PagesReset);
  connect(&events, &TWikiEvents::pageInserted, this, &TPageListModel::PageInserted);
  connect(&events, &TWikiEvents::pageRemoved, this, &TPageListModel::PageRemoved);
  connect(&events, &TWikiEvents::pageChanged, this, &TPageListModel::PageChanged);
  connect(&events, &TWikiEvents::pageMoved, this, &TPageListModel::PageMoved);
}

int TPageListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

QVariant TPageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(FSession.Pages().size())) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  return QString::fromStdString(FSession.Pages()[static_cast<std::size_t>(index.row())].Title());
}

Qt::ItemFlags TPageListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TPageListModel::PagesReset() {
  beginResetModel();
  FRows = static_cast<int>(FSession.Pages().size());
  endResetModel();
}

void TPageListModel::PageInserted(int index) {
  beginInsertRows({}, index, index);
  ++FRows;
  endInsertRows();
}

void TPageListModel::PageRemoved(int index) {
  beginRemoveRows({}, index, index);
  --FRows;
  endRemoveRows();
}

void TPageListModel::PageChanged(int index) {
  const QModelIndex row = this->index(index);
  emit dataChanged(row, row, {Qt::DisplayRole, Qt::ToolTipRole});
}

void TPageListModel::PageMoved(int from, int to) {
  // Qt names the row the moved one goes before; moving down, that is one further.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  endMoveRows();
}

}  // namespace brisko
