#include "app/QuickSwitcherForm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

TfrmQuickSwitcher::TfrmQuickSwitcher(QWidget* owner)
    : QFrame(owner, Qt::Popup), FQuery(new QLineEdit), FResults(new QListWidget) {
  setObjectName(QStringLiteral("frmQuickSwitcher"));
  setFrameShape(QFrame::StyledPanel);
  FQuery->setObjectName(QStringLiteral("edtQuery"));
  FResults->setObjectName(QStringLiteral("lsbResults"));
  FResults->setFocusPolicy(Qt::NoFocus);
  FResults->setUniformItemSizes(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(FQuery);
  layout->addWidget(FResults);
  FQuery->installEventFilter(this);
  connect(FQuery, &QLineEdit::textChanged, this, &TfrmQuickSwitcher::UpdateResults);
  connect(FResults, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Choose(FResults->row(item)); });
}

void TfrmQuickSwitcher::Popup(const std::vector<std::int32_t>& recent) {
  FSwitcher.SetRecent(recent);
  QWidget* owner = parentWidget();
  const int width = std::min(560, owner->width() - 40);
  resize(std::max(width, 240), std::min(420, std::max(owner->height() - 80, 160)));
  move(owner->mapToGlobal(QPoint((owner->width() - this->width()) / 2, 60)));
  const QSignalBlocker quiet(FQuery);
  FQuery->clear();
  UpdateResults();
  show();
  raise();
  activateWindow();
  FQuery->setFocus();
}

void TfrmQuickSwitcher::UpdateResults() {
  FMatches = FSwitcher.Find(FQuery->text().toStdString(), kShown);
  FResults->setUpdatesEnabled(false);
  FResults->clear();
  for (const TSwitchMatch& match : FMatches) {
    const TSwitchItem& item = FSwitcher.Item(match.Item);
    // Headings under their page, so two pages' headings of one name can be told apart.
    FResults->addItem(item.Heading.empty() ? Q(item.Title)
                                           : Q(item.Title) + QStringLiteral(" › ") + Q(item.Heading));
  }
  if (FResults->count() > 0) FResults->setCurrentRow(0);
  FResults->setUpdatesEnabled(true);
}

bool TfrmQuickSwitcher::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FQuery || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  const int count = FResults->count();
  const int row = FResults->currentRow();
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down:
      if (count > 0) FResults->setCurrentRow((row + 1) % count);
      return true;
    case Qt::Key_Up:
      if (count > 0) FResults->setCurrentRow(row <= 0 ? count - 1 : row - 1);
      return true;
    case Qt::Key_PageDown:
      if (count > 0) FResults->setCurrentRow(std::min(row + 10, count - 1));
      return true;
    case Qt::Key_PageUp:
      if (count > 0) FResults->setCurrentRow(std::max(row - 10, 0));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      Choose(row);
      return true;
    case Qt::Key_Escape:
      close();
      return true;
    default:
      return false;
  }
}

void TfrmQuickSwitcher::Choose(int row) {
  if (row < 0 || row >= static_cast<int>(FMatches.size())) return;
  const TSwitchItem item = FSwitcher.Item(FMatches[static_cast<std::size_t>(row)].Item);
  close();
  emit chosen(item.PageId, item.HeadingId);
}

void TfrmQuickSwitcher::SetCaptions() {
  FQuery->setPlaceholderText(Caption(captions::MainLinksQuickSwitcherPrompt));
}

}  // namespace brisko
