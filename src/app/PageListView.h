#pragma once

#include <QListView>

class QTimer;

namespace brisko {

class TWikiSession;

// The page list of the main window (lsbTitle). A click, or an arrow key, chooses a page after
// the short deferral of timListClick, so that the click (or a drag it starts) ends first.
class TPageListView : public QListView {
  Q_OBJECT

 public:
  TPageListView(const TWikiSession& session, QWidget* parent = nullptr);

  QTimer* timListClick() const { return FListClickTimer; }
  // Selects `row` (-1: nothing) without choosing it.
  void SetCurrentRow(int row);
  // The selected row, or -1.
  int SelectedRow() const;
  // As a click on `row` does.
  void ClickRow(int row);

 signals:
  // The selection changed by the user (the actions follow it).
  void selectionTouched();
  // The deferral ended on a row other than the current page's.
  void pageChosen(int row);
  void editRequested();
  void contextMenuRequestedAt(const QPoint& globalPos);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Clicked();

  const TWikiSession& FSession;
  QTimer* FListClickTimer;
};

}  // namespace brisko
