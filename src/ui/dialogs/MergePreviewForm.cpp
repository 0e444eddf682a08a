#include "ui/dialogs/MergePreviewForm.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "ui/Captions.h"
#include "ui/MessageBoxes.h"

namespace brisko {
namespace {

constexpr TCaptionText kPrompt{captions::MainSyncMergePrompt};
constexpr TCaptionText kUnchanged{captions::MainSyncMergeUnchanged};

}  // namespace

QString MergeActionCaption(TMergeAction action) {
  switch (action) {
    case TMergeAction::Same:
      return Caption(captions::MainSyncActionSame);
    case TMergeAction::Ours:
      return Caption(captions::MainSyncActionOurs);
    case TMergeAction::Theirs:
      return Caption(captions::MainSyncActionTheirs);
    case TMergeAction::Merged:
      return Caption(captions::MainSyncActionMerged);
    case TMergeAction::Conflict:
      return Caption(captions::MainSyncActionConflict);
    case TMergeAction::Deleted:
      return Caption(captions::MainSyncActionDeleted);
    case TMergeAction::KeptChanged:
      return Caption(captions::MainSyncActionKeptChanged);
    case TMergeAction::KeptProtected:
      return Caption(captions::MainSyncActionKeptProtected);
    case TMergeAction::StaysDeleted:
      return Caption(captions::MainSyncActionStaysDeleted);
    case TMergeAction::Revived:
      return Caption(captions::MainSyncActionRevived);
    case TMergeAction::NewHere:
      return Caption(captions::MainSyncActionNewHere);
    case TMergeAction::NewThere:
      return Caption(captions::MainSyncActionNewThere);
    case TMergeAction::NewThereCopy:
      return Caption(captions::MainSyncActionNewThereCopy);
  }
  return {};
}

QString MergeSummary(const std::vector<TMergeStep>& steps) {
  std::map<TMergeAction, int> counts;
  for (const TMergeStep& step : steps) ++counts[step.Action];
  QStringList lines;
  for (const auto& [action, count] : counts)
    lines << MergeActionCaption(action) + QStringLiteral(": ") + QString::number(count);
  QStringList kept;
  for (const TMergeStep& step : steps)
    if (step.Action == TMergeAction::Conflict || step.Action == TMergeAction::NewThereCopy)
      kept << QStringLiteral("  ") + Q(step.NewTitle.empty() ? step.Title : step.NewTitle);
  if (!kept.isEmpty()) lines << Caption(captions::MainSyncMergeKeptApart) << kept;
  return lines.join(QLatin1Char('\n'));
}

TfrmMergePreview::TfrmMergePreview(const std::vector<TMergeStep>& steps, const QString& copy, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Caption(captions::MainSyncMergeTitle));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(CaptionText(kPrompt, copy.toStdString()));
  label->setWordWrap(true);
  layout->addWidget(label);
  FList = new QTreeWidget;
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({Caption(captions::MainSyncMergeColumnPage),
                          Caption(captions::MainSyncMergeColumnAction),
                          Caption(captions::MainSyncMergeColumnNewTitle)});
  int same = 0;
  for (const TMergeStep& step : steps) {
    if (step.Action == TMergeAction::Same || step.Action == TMergeAction::Ours ||
        step.Action == TMergeAction::NewHere || step.Action == TMergeAction::StaysDeleted) {
      ++same;
      continue;
    }
    auto* item = new QTreeWidgetItem(FList);
    item->setText(0, Q(step.Title));
    item->setText(1, MergeActionCaption(step.Action));
    item->setText(2, Q(step.NewTitle));
  }
  FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(FList);
  layout->addWidget(new QLabel(CaptionText(kUnchanged, std::to_string(same))));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(Caption(captions::MainSyncMergeRun));
  buttons->button(QDialogButtonBox::Cancel)->setText(Caption(captions::MainSyncMergeCancel));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(620, 400);
}

}  // namespace brisko
