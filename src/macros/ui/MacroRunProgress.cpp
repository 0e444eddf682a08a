#include "macros/ui/MacroRunProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "ui/Captions.h"

namespace brisko::macros {

TMacroRunProgress::TMacroRunProgress(QWidget* parent, std::chrono::milliseconds delay)
    : QObject(parent), parent_(parent), delay_(delay) {}

TMacroRunProgress::~TMacroRunProgress() { delete dialog_; }

void TMacroRunProgress::Poll() {
  if (!dialog_ && std::chrono::steady_clock::now() - started_ >= delay_) {
    dialog_ = new QProgressDialog(Caption(captions::EditorMessageMacroRunning),
                                  Caption(captions::EditorButtonMacroStop), 0, 0, parent_);
    // The menu's caption as the title; without a language it is the built-in one without "(&M)".
    dialog_->setWindowTitle(Caption(captions::EditorMenuToolMacro.Key, "マクロ"));
    // Modal, so that nothing but the Stop button takes input while the macro changes the text.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    connect(dialog_, &QProgressDialog::canceled, this, [this] { stop_ = true; });
    dialog_->show();
    emit progressShown(dialog_);
  }
  // Before the progress window shows, user input waits, so the text cannot change under the macro.
  QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

TMacroRunResult TMacroRunProgress::Run(TMacroRunner& runner, const std::string& code, TNotation notation) {
  stop_ = false;
  running_ = true;
  started_ = std::chrono::steady_clock::now();
  script::RunOptions options;
  options.stop = &stop_;
  options.poll = [this] { Poll(); };
  TMacroRunResult result;
  try {
    result = runner.Run(code, notation, options);
  } catch (...) {
    running_ = false;
    delete dialog_;
    dialog_ = nullptr;
    throw;
  }
  running_ = false;
  delete dialog_;
  dialog_ = nullptr;
  return result;
}

}  // namespace brisko::macros
