#include "ui/dialogs/RecoveryForm.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/Captions.h"
#include "ui/dialogs/DiffHtml.h"

namespace brisko {

TfrmRecovery::TfrmRecovery(const std::string& title, const std::string& stored, const std::string& recovered,
                           bool storedChangedSince, bool pageGone, std::int64_t writtenAt, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmRecovery"));
  setWindowTitle(Caption("History.Recovery.Title", "未保存の編集の復元"));
  QString message = Caption("History.Recovery.Message",
                            "ページ「%1」に保存されていない編集が残っています。赤は保存済みの文章、"
                            "緑は復元される文章です。")
                        .arg(Q(title));
  message +=
      QLatin1Char('\n') +
      Caption("History.Recovery.WrittenAt", "書かれた日時: %1")
          .arg(QDateTime::fromSecsSinceEpoch(writtenAt).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
  if (pageGone)
    message += QLatin1Char('\n') +
               Caption("History.Recovery.PageGone", "このページは削除されています。復元すると作り直します。");
  else if (storedChangedSince)
    message += QLatin1Char('\n') +
               Caption("History.Recovery.StoredChanged", "保存済みの文章はその後ほかで変更されています。");
  FMessage = new QLabel(message);
  FMessage->setWordWrap(true);
  FDiff = new QTextBrowser;
  FDiff->setObjectName(QStringLiteral("txtDiff"));
  FDiff->setHtml(DiffToHtml(stored, recovered, FDiff->palette()));

  FRestore = new QPushButton(Caption("History.Recovery.Restore", "復元(&R)"));
  FDiscard = new QPushButton(Caption("History.Recovery.Discard", "破棄(&D)"));
  FLater = new QPushButton(Caption("History.Recovery.Later", "後で(&L)"));
  FRestore->setDefault(true);
  connect(FRestore, &QPushButton::clicked, this, [this] {
    FAnswer = TAnswer::Restore;
    accept();
  });
  connect(FDiscard, &QPushButton::clicked, this, [this] {
    FAnswer = TAnswer::Discard;
    accept();
  });
  connect(FLater, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FRestore);
  buttons->addWidget(FDiscard);
  buttons->addWidget(FLater);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FMessage);
  layout->addWidget(FDiff, 1);
  layout->addLayout(buttons);
  resize(720, 480);
}

}  // namespace brisko
