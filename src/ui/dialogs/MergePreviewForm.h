#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "wiki/WikiMerge.h"

class QTreeWidget;

namespace brisko {

// The caption of a merge action in the current language.
QString MergeActionCaption(TMergeAction action);
// What a merge did, one line per kind of step, for the report after it.
QString MergeSummary(const std::vector<TMergeStep>& steps);

// The plan of a merge before it runs: each page that changes and where its text comes from.
class TfrmMergePreview : public QDialog {
  Q_OBJECT

 public:
  TfrmMergePreview(const std::vector<TMergeStep>& steps, const QString& copy, QWidget* parent = nullptr);

  QTreeWidget* lsvSteps() const { return FList; }

 private:
  QTreeWidget* FList = nullptr;
};

}  // namespace brisko
