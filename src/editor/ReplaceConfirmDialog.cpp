#include "editor/ReplaceConfirmDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Captions.h"

namespace brisko {

TfrmReplaceConfirmDialog::TfrmReplaceConfirmDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmReplaceConfirmDialog"));
  setModal(true);
  setWindowTitle(Caption(captions::EditorReplaceConfirmTitle));
  lblWord = new QLabel;
  lblWord->setObjectName(QStringLiteral("lblWord"));
  lblWord->setTextFormat(Qt::PlainText);
  lblWord->setWordWrap(true);
  QFont bold = lblWord->font();
  bold.setBold(true);
  lblWord->setFont(bold);
  lblConfirm = new QLabel(Caption(captions::EditorReplaceConfirmItemMessage));
  btnYes = new QPushButton(Caption(captions::EditorReplaceConfirmButtonYes));
  btnYes->setObjectName(QStringLiteral("btnYes"));
  btnYes->setDefault(true);
  btnNo = new QPushButton(Caption(captions::EditorReplaceConfirmButtonNo));
  btnNo->setObjectName(QStringLiteral("btnNo"));
  btnCancel = new QPushButton(Caption(captions::EditorReplaceConfirmButtonCancel));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnYesToAll = new QPushButton(Caption(captions::EditorReplaceConfirmButtonYesToAll));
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
  setWindowTitle(Caption(captions::EditorReplaceConfirmTitle, windowTitle()));
  lblConfirm->setText(Caption(captions::EditorReplaceConfirmItemMessage, lblConfirm->text()));
  btnYes->setText(Caption(captions::EditorReplaceConfirmButtonYes, btnYes->text()));
  btnNo->setText(Caption(captions::EditorReplaceConfirmButtonNo, btnNo->text()));
  btnCancel->setText(Caption(captions::EditorReplaceConfirmButtonCancel, btnCancel->text()));
  btnYesToAll->setText(Caption(captions::EditorReplaceConfirmButtonYesToAll, btnYesToAll->text()));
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
