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
  setWindowTitle(Caption("History.Outside.Title", "ほかで変更されたページ"));
  const QString message =
      pageGone ? Caption("History.Outside.Deleted",
                         "編集中のページ「%1」はほかのプログラムで削除されました。どうしますか?")
               : Caption("History.Outside.Message",
                         "編集中のページ「%1」はほかのプログラムで変更されました。赤はほかの文章、"
                         "緑は編集中の文章です。どちらを残しますか?");
  auto* label = new QLabel(message.arg(Q(title)));
  label->setWordWrap(true);
  FDiff = new QTextBrowser;
  FDiff->setObjectName(QStringLiteral("txtDiff"));
  FDiff->setHtml(DiffToHtml(theirs, mine, FDiff->palette()));

  FKeepMine = new QPushButton(Caption("History.Outside.KeepMine", "編集中の文章を残す(&M)"));
  FTakeTheirs = new QPushButton(Caption("History.Outside.TakeTheirs", "ほかの文章を使う(&T)"));
  FKeepBoth = new QPushButton(Caption("History.Outside.KeepBoth", "両方残す(&B)"));
  FKeepMine->setToolTip(Caption("History.Outside.KeepMine.Hint", "ほかの文章は履歴に残ります"));
  FTakeTheirs->setToolTip(Caption("History.Outside.TakeTheirs.Hint", "編集中の文章は履歴に残ります"));
  FKeepBoth->setToolTip(Caption("History.Outside.KeepBoth.Hint", "編集中の文章は新しいページになります"));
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
