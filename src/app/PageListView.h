#pragma once

#include <QListView>

class QTimer;

namespace brisko {

class TWikiEvents;
class TWikiSession;

// The page list of the main window (lsbTitle). A click, or an arrow key, chooses a page after
// the short deferral of timListClick, so that the click (or a drag it starts) ends first.
// A page dragged onto another takes its index; a line marks where it will go. The selection
// follows the current page once a command is done.
class TPageListView : public QListView {
  Q_OBJECT

 public:
  TPageListView(const TWikiSession& session, const TWikiEvents& events, QWidget* parent = nullptr);

  QTimer* timListClick() const { return FListClickTimer; }
  // Selects `row` (-1: nothing) without choosing it.
  void SetCurrentRow(int row);
  // The selected row, or -1.
  int SelectedRow() const;
  // As a click on `row` does.
  void ClickRow(int row);
  // The row the drop marker is drawn at, or -1.
  int PassingIndex() const { return FPassingIndex; }
  // The y of the drop marker's top line, or -1 without a marker.
  int DropMarkerY() const;
  // A drag of the selected page is over `pos` of the viewport: the marker follows.
  void DragOver(const QPoint& pos);
  // The selected page is dropped at `pos`: onto another page it moves there.
  void DropAt(const QPoint& pos);

 signals:
  // The selection changed by the user (the actions follow it).
  void selectionTouched();
  // The deferral ended on a row other than the current page's.
  void pageChosen(int row);
  void editRequested();
  void deleteRequested();
  void renameRequested();
  void contextMenuRequestedAt(const QPoint& globalPos);
  // The page at `source` was dropped onto the page at `target`.
  void pageDropped(int source, int target);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Clicked();
  void SetPassingIndex(int row);

  const TWikiSession& FSession;
  QTimer* FListClickTimer;
  int FPassingIndex = -1;
};

}  // namespace brisko
