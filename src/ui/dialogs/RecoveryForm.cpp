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
  setWindowTitle(Caption(captions::HistoryRecoveryTitle));
  QString message = Caption(captions::HistoryRecoveryMessage).arg(Q(title));
  message +=
      QLatin1Char('\n') +
      Caption(captions::HistoryRecoveryWrittenAt)
          .arg(QDateTime::fromSecsSinceEpoch(writtenAt).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
  if (pageGone)
    message += QLatin1Char('\n') + Caption(captions::HistoryRecoveryPageGone);
  else if (storedChangedSince)
    message += QLatin1Char('\n') + Caption(captions::HistoryRecoveryStoredChanged);
  FMessage = new QLabel(message);
  FMessage->setWordWrap(true);
  FDiff = new QTextBrowser;
  FDiff->setObjectName(QStringLiteral("txtDiff"));
  FDiff->setHtml(DiffToHtml(stored, recovered, FDiff->palette()));

  FRestore = new QPushButton(Caption(captions::HistoryRecoveryRestore));
  FDiscard = new QPushButton(Caption(captions::HistoryRecoveryDiscard));
  FLater = new QPushButton(Caption(captions::HistoryRecoveryLater));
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
