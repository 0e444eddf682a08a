#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace brisko {

class TWikiSession;

// The page sort dialog: its sort button renumbers the pages and closes it with OK; 閉じる
// changes nothing.
class TfrmPageSort : public QDialog {
  Q_OBJECT

 public:
  TfrmPageSort(TWikiSession& session, QWidget* parent = nullptr);

  QRadioButton* rdbPageName() const { return FPageName; }
  QRadioButton* rdbUpdated() const { return FUpdated; }
  QRadioButton* rdbAsc() const { return FAsc; }
  QRadioButton* rdbDesc() const { return FDesc; }
  QPushButton* btnSort() const { return FSort; }
  QPushButton* btnClose() const { return FClose; }

 private:
  void btnSortClick();

  TWikiSession& FSession;
  QRadioButton* FPageName;
  QRadioButton* FUpdated;
  QRadioButton* FAsc;
  QRadioButton* FDesc;
  QPushButton* FSort;
  QPushButton* FClose;
};

}  // namespace brisko
