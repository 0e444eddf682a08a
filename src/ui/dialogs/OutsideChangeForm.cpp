#include "ui/dialogs/OutsideChangeForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/Captions.h"
#include "ui/dialogs/DiffHtml.h"

namespace brisko {

TfrmOutsideChange::TfrmOutsideChange(const std::string& title, const std::string& theirs,
                                     const std::string& mine, bool pageGone, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmOutsideChange"));
  setWindowTitle(Caption(captions::HistoryOutsideTitle));
  const QString message =
      pageGone ? Caption(captions::HistoryOutsideDeleted) : Caption(captions::HistoryOutsideMessage);
  auto* label = new QLabel(message.arg(Q(title)));
  label->setWordWrap(true);
  FDiff = new QTextBrowser;
  FDiff->setObjectName(QStringLiteral("txtDiff"));
  FDiff->setHtml(DiffToHtml(theirs, mine, FDiff->palette()));

  FKeepMine = new QPushButton(Caption(captions::HistoryOutsideKeepMine));
  FTakeTheirs = new QPushButton(Caption(captions::HistoryOutsideTakeTheirs));
  FKeepBoth = new QPushButton(Caption(captions::HistoryOutsideKeepBoth));
  FKeepMine->setToolTip(Caption(captions::HistoryOutsideKeepMineHint));
  FTakeTheirs->setToolTip(Caption(captions::HistoryOutsideTakeTheirsHint));
  FKeepBoth->setToolTip(Caption(captions::HistoryOutsideKeepBothHint));
  FTakeTheirs->setEnabled(!pageGone);
  FKeepBoth->setEnabled(!pageGone);
  FKeepMine->setDefault(true);
  auto answer = [this](TAnswer chosen) {
    return [this, chosen] {
      FAnswer = chosen;
      accept();
    };
  };
  connect(FKeepMine, &QPushButton::clicked, this, answer(TAnswer::KeepMine));
  connect(FTakeTheirs, &QPushButton::clicked, this, answer(TAnswer::TakeTheirs));
  connect(FKeepBoth, &QPushButton::clicked, this, answer(TAnswer::KeepBoth));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FKeepMine);
  buttons->addWidget(FTakeTheirs);
  buttons->addWidget(FKeepBoth);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FDiff, 1);
  layout->addLayout(buttons);
  resize(720, 480);
}

}  // namespace brisko
