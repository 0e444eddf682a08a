#pragma once

#include <QDialog>
#include <optional>

#include "wiki/PageReplace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace brisko {

class TWikiSession;

// Replace across the pages of the open wiki: a preview of every page that would change with its
// matches (each can be left out) and the difference of the chosen page, applying in one go, and
// undoing the last replace, which is kept in `lastReplace` for the next time the dialog opens.
class TfrmReplacePages : public QDialog {
  Q_OBJECT

 public:
  TfrmReplacePages(TWikiSession& session, std::optional<TReplaceResult>& lastReplace,
                   QWidget* parent = nullptr);

  // Fills the search fields without previewing.
  void SetSearch(const QString& word, bool regex, bool matchCase);

  QLineEdit* edtSearchText() const { return FSearch; }
  QLineEdit* edtReplaceText() const { return FReplace; }
  QCheckBox* ckbRegex() const { return FRegex; }
  QCheckBox* ckbMatchCase() const { return FMatchCase; }
  QPushButton* btnPreview() const { return FPreview; }
  QPushButton* btnApply() const { return FApply; }
  QPushButton* btnUndo() const { return FUndo; }
  // Pages as top-level items (read-only ones last, not checkable), their matches as children.
  QTreeWidget* lsvPages() const { return FPages; }
  QTextBrowser* txtDiff() const { return FDiff; }
  QLabel* lblMessage() const { return FMessage; }
  const TReplacePlan& Plan() const { return FPlan; }

  void btnPreviewClick();
  void btnApplyClick();
  void btnUndoClick();

 signals:
  // A replace or an undo changed page texts.
  void pagesChanged();

 private:
  void FillPages();
  void PageItemChanged(QTreeWidgetItem* item);
  void ShowDifference();
  void UpdateState();

  TWikiSession& FSession;
  std::optional<TReplaceResult>& FLast;
  TReplacePlan FPlan;
  bool FFilling = false;
  QLineEdit* FSearch;
  QLineEdit* FReplace;
  QCheckBox* FRegex;
  QCheckBox* FMatchCase;
  QPushButton* FPreview;
  QTreeWidget* FPages;
  QTextBrowser* FDiff;
  QLabel* FMessage;
  QPushButton* FApply;
  QPushButton* FUndo;
};

}  // namespace brisko
