#pragma once

#include <QAbstractListModel>

#include "wiki/WikiSession.h"

namespace brisko {

class TWikiEvents;

// The titles of the session's pages, in list order. The session reports each change, so a
// command touches only its rows and large wikis stay quick.
class TPageListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  TPageListModel(const TWikiSession& session, const TWikiEvents& events, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void PagesReset();
  void PageInserted(int index);
  void PageRemoved(int index);
  void PageChanged(int index);
  void PageMoved(int from, int to);

  const TWikiSession& FSession;
  // Rows as the views know them; the session has already changed when it reports.
  int FRows = 0;
};

}  // namespace brisko
