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

constexpr TCaptionText kPrompt{"Main.Sync.Merge.Prompt",
                               "「%s」をこのWikiにマージします。次のページが変わります:"};
constexpr TCaptionText kUnchanged{"Main.Sync.Merge.Unchanged", "変わらないページ: %s"};

}  // namespace

QString MergeActionCaption(TMergeAction action) {
  switch (action) {
    case TMergeAction::Same:
      return Caption("Main.Sync.Action.Same", "同じ");
    case TMergeAction::Ours:
      return Caption("Main.Sync.Action.Ours", "こちらの変更を残す");
    case TMergeAction::Theirs:
      return Caption("Main.Sync.Action.Theirs", "コピーの変更を取り込む");
    case TMergeAction::Merged:
      return Caption("Main.Sync.Action.Merged", "行ごとにマージ");
    case TMergeAction::Conflict:
      return Caption("Main.Sync.Action.Conflict", "両方で変更: コピーの版を別ページに");
    case TMergeAction::Deleted:
      return Caption("Main.Sync.Action.Deleted", "コピーで削除: 削除");
    case TMergeAction::KeptChanged:
      return Caption("Main.Sync.Action.KeptChanged", "コピーで削除、こちらで変更: 残す");
    case TMergeAction::KeptProtected:
      return Caption("Main.Sync.Action.KeptProtected", "コピーで削除、保護: 残す");
    case TMergeAction::StaysDeleted:
      return Caption("Main.Sync.Action.StaysDeleted", "こちらで削除");
    case TMergeAction::Revived:
      return Caption("Main.Sync.Action.Revived", "こちらで削除、コピーで変更: 戻す");
    case TMergeAction::NewHere:
      return Caption("Main.Sync.Action.NewHere", "こちらの新しいページ");
    case TMergeAction::NewThere:
      return Caption("Main.Sync.Action.NewThere", "コピーの新しいページ");
    case TMergeAction::NewThereCopy:
      return Caption("Main.Sync.Action.NewThereCopy", "コピーの新しいページ(別名で)");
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
  if (!kept.isEmpty()) lines << Caption("Main.Sync.Merge.KeptApart", "別ページになったもの:") << kept;
  return lines.join(QLatin1Char('\n'));
}

TfrmMergePreview::TfrmMergePreview(const std::vector<TMergeStep>& steps, const QString& copy, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Caption("Main.Sync.Merge.Title", "コピーのマージ"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(CaptionText(kPrompt, copy.toStdString()));
  label->setWordWrap(true);
  layout->addWidget(label);
  FList = new QTreeWidget;
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({Caption("Main.Sync.Merge.Column.Page", "ページ"),
                          Caption("Main.Sync.Merge.Column.Action", "どちらから"),
                          Caption("Main.Sync.Merge.Column.NewTitle", "取り込む名前")});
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
  buttons->button(QDialogButtonBox::Ok)->setText(Caption("Main.Sync.Merge.Run", "マージ(&M)"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Caption("Main.Sync.Merge.Cancel", "キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(620, 400);
}

}  // namespace brisko
