#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QWidget>

#include "Version.h"
#include "language/Caption.h"
#include "language/SearchPatternMessage.h"
#include "storage/PageSearcher.h"

namespace brisko {

namespace {

// The box's top-left corner goes to the middle of the owner's client area.
QMessageBox::StandardButton ShowCentred(TMessageKind kind, const QString& text, QWidget* owner) {
  QMessageBox box(owner);
  box.setWindowTitle(QString::fromUtf8(version::kProductName));
  box.setText(text);
  switch (kind) {
    case TMessageKind::Error:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TMessageKind::Info:
      box.setIcon(QMessageBox::Information);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TMessageKind::Confirm:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  QApplication::beep();
  if (owner) {
    const QWidget* window = owner->window();
    const QPoint client = window->mapToGlobal(QPoint(0, 0));
    box.move(client.x() + window->width() / 2, client.y() + window->height() / 2);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

TMessageHook& Hook() {
  static TMessageHook hook = ShowCentred;
  return hook;
}

}  // namespace

void SetMessageHook(TMessageHook hook) { Hook() = hook ? std::move(hook) : TMessageHook(ShowCentred); }

QString CaptionText(const TCaptionText& caption, const std::string& value) {
  return QString::fromStdString(FormatCaption(GetCaption(caption), value));
}

QString CountText(const TCaptionText& caption, long long count) {
  return QString::fromStdString(CountCaption(caption, count));
}

void ShowErrorMessage(const QString& text, QWidget* owner) { Hook()(TMessageKind::Error, text, owner); }

void ShowErrorMessage(const std::exception& error, QWidget* owner) {
  if (const auto* pattern = dynamic_cast<const ESearchPatternError*>(&error)) {
    ShowErrorMessage(QString::fromStdString(SearchPatternMessage(pattern->Reason())), owner);
    return;
  }
  ShowErrorMessage(QString::fromStdString(error.what()), owner);
}

void ShowInfoMessage(const QString& text, QWidget* owner) { Hook()(TMessageKind::Info, text, owner); }

QMessageBox::StandardButton ShowConfirmMessage(const QString& text, QWidget* owner) {
  return Hook()(TMessageKind::Confirm, text, owner) == QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::No;
}

}  // namespace brisko
