#include "editor/ReplaceConfirmDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

namespace {

QString Text(const char* key, const char* builtIn) { return Caption(key, QString::fromUtf8(builtIn)); }

}  // namespace

TfrmReplaceConfirmDialog::TfrmReplaceConfirmDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmReplaceConfirmDialog"));
  setModal(true);
  setWindowTitle(Text("EditorReplaceConfirm.Title", "置換"));
  lblWord = new QLabel;
  lblWord->setObjectName(QStringLiteral("lblWord"));
  lblWord->setTextFormat(Qt::PlainText);
  lblWord->setWordWrap(true);
  QFont bold = lblWord->font();
  bold.setBold(true);
  lblWord->setFont(bold);
  lblConfirm = new QLabel(Text("EditorReplaceConfirm.Item.Message", "置換しますか？"));
  btnYes = new QPushButton(Text("EditorReplaceConfirm.Button.Yes", "はい(&Y)"));
  btnYes->setObjectName(QStringLiteral("btnYes"));
  btnYes->setDefault(true);
  btnNo = new QPushButton(Text("EditorReplaceConfirm.Button.No", "いいえ(&N)"));
  btnNo->setObjectName(QStringLiteral("btnNo"));
  btnCancel = new QPushButton(Text("EditorReplaceConfirm.Button.Cancel", "キャンセル"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnYesToAll = new QPushButton(Text("EditorReplaceConfirm.Button.YesToAll", "すべてはい(&A)"));
  btnYesToAll->setObjectName(QStringLiteral("btnYesToAll"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnYes, btnNo, btnCancel, btnYesToAll}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblWord);
  layout->addWidget(lblConfirm);
  layout->addLayout(buttons);

  auto answer = [this](QPushButton* button, TReplaceAnswer value) {
    connect(button, &QPushButton::clicked, this, [this, value] {
      FAnswer = value;
      done(QDialog::Accepted);
    });
  };
  answer(btnYes, TReplaceAnswer::Yes);
  answer(btnNo, TReplaceAnswer::No);
  answer(btnCancel, TReplaceAnswer::Cancel);
  answer(btnYesToAll, TReplaceAnswer::YesToAll);
}

void TfrmReplaceConfirmDialog::SetCaptions() {
  setWindowTitle(Caption("EditorReplaceConfirm.Title", windowTitle()));
  lblConfirm->setText(Caption("EditorReplaceConfirm.Item.Message", lblConfirm->text()));
  btnYes->setText(Caption("EditorReplaceConfirm.Button.Yes", btnYes->text()));
  btnNo->setText(Caption("EditorReplaceConfirm.Button.No", btnNo->text()));
  btnCancel->setText(Caption("EditorReplaceConfirm.Button.Cancel", btnCancel->text()));
  btnYesToAll->setText(Caption("EditorReplaceConfirm.Button.YesToAll", btnYesToAll->text()));
}

void TfrmReplaceConfirmDialog::SetWord(const QString& word) { lblWord->setText(word); }

void TfrmReplaceConfirmDialog::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (mods == Qt::NoModifier) {
    QPushButton* button = nullptr;
    switch (event->key()) {
      case Qt::Key_Y:
        button = btnYes;
        break;
      case Qt::Key_N:
        button = btnNo;
        break;
      case Qt::Key_A:
        button = btnYesToAll;
        break;
      default:
        break;
    }
    if (button) {
      button->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

TReplaceAnswer TfrmReplaceConfirmDialog::Ask() {
  // Escape, the close box and anything but a button are Cancel.
  FAnswer = TReplaceAnswer::Cancel;
  exec();
  return FAnswer;
}

}  // namespace brisko
