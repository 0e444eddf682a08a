#pragma once

#include <QAbstractListModel>

#include "wiki/WikiSession.h"

namespace brisko {

// The titles of the session's pages, in list order. The session reports each change, so a
// command touches only its rows and large wikis stay quick.
class TPageListModel : public QAbstractListModel, public TWikiSessionObserver {
  Q_OBJECT

 public:
  explicit TPageListModel(const TWikiSession& session, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void PagesReset() override;
  void PageInserted(int index) override;
  void PageRemoved(int index) override;
  void PageChanged(int index) override;
  void PageMoved(int from, int to) override;

 private:
  const TWikiSession& FSession;
  // Rows as the views know them; the session has already changed when it reports.
  int FRows = 0;
};

}  // namespace brisko
