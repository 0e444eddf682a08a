#pragma once

#include <QObject>

namespace brisko {

// Tells every window that the language changed, so each applies its captions at once, hidden
// ones included. Windows listen here instead of being called by the window above them.
class TCaptionEvents : public QObject {
  Q_OBJECT

 public:
  static TCaptionEvents& Instance();

  // Another language is loaded: every listener applies its captions.
  static void NotifyLanguageChanged();

  // Calls `apply` on `receiver` whenever the language changes, as long as `receiver` lives.
  template <typename Receiver, typename Apply>
  static void Listen(Receiver* receiver, Apply apply) {
    connect(&Instance(), &TCaptionEvents::languageChanged, receiver, apply);
  }

 signals:
  void languageChanged();
};

}  // namespace brisko
