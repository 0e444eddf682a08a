#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <string>

#include "macros/MacroRunner.h"

class QProgressDialog;
class QWidget;

namespace brisko::macros {

// Runs a macro on the user-interface thread without freezing the window: events are handled
// while it runs, and after about a second a modal progress window offers to stop it. A stopped
// run keeps its changes, which undo as one step like those of any run.
class TMacroRunProgress : public QObject {
  Q_OBJECT

 public:
  explicit TMacroRunProgress(QWidget* parent,
                             std::chrono::milliseconds delay = std::chrono::milliseconds(1000));
  ~TMacroRunProgress() override;

  TMacroRunResult Run(TMacroRunner& runner, const std::string& code, TNotation notation);
  bool IsRunning() const { return running_; }
  // Asks the running macro to stop, as the Stop button does.
  void Stop() { stop_ = true; }

 signals:
  // The progress window has just been shown.
  void progressShown(QProgressDialog* dialog);

 private:
  void Poll();

  QWidget* parent_;
  std::chrono::milliseconds delay_;
  std::chrono::steady_clock::time_point started_;
  QProgressDialog* dialog_ = nullptr;
  std::atomic<bool> stop_{false};
  bool running_ = false;
};

}  // namespace brisko::macros
