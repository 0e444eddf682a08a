/*
 * Keeps the single object whose signal tells listeners of a language change.
 */
#include "ui/CaptionEvents.h"

namespace brisko {

TCaptionEvents& TCaptionEvents::Instance() {
  static TCaptionEvents events;
  return events;
}

void TCaptionEvents::NotifyLanguageChanged() { emit Instance().languageChanged(); }

}  // namespace brisko
