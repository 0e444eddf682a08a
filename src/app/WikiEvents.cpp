#include "app/WikiEvents.h"

#include "storage/Document.h"

namespace brisko {

TWikiEvents::TWikiEvents(TWikiSession& session, QObject* parent) : QObject(parent), FSession(session) {
  FSession.SetObserver(this);
}

TWikiEvents::~TWikiEvents() { FSession.SetObserver(nullptr); }

void TWikiEvents::Settle(TWikiChanges shownAlready) {
  FSettleQueued = false;
  TWikiChanges changes = FPending;
  FPending = {};
  const TDocument* page = FSession.CurrentPage();
  const std::int32_t id = page ? page->Id() : -1;
  if (id != FShownPageId || FSession.Path() != FShownPath) changes |= TWikiChange::CurrentPage;
  FShownPageId = id;
  FShownPath = FSession.Path();
  changes &= ~shownAlready;
  if (changes) emit changed(changes);
}

void TWikiEvents::Pending(TWikiChange change) {
  FPending |= change;
  if (FSettleQueued) return;
  FSettleQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (FSettleQueued) Settle();
      },
      Qt::QueuedConnection);
}

void TWikiEvents::PagesReset() {
  emit pagesReset();
  Pending(TWikiChange::PagesReset);
}

void TWikiEvents::PageInserted(int index) {
  emit pageInserted(index);
  Pending(TWikiChange::PageInserted);
}

void TWikiEvents::PageRemoved(int index) {
  emit pageRemoved(index);
  Pending(TWikiChange::PageRemoved);
}

void TWikiEvents::PageChanged(int index) {
  emit pageChanged(index);
  Pending(TWikiChange::PageChanged);
}

void TWikiEvents::PageMoved(int from, int to) {
  emit pageMoved(from, to);
  Pending(TWikiChange::PageMoved);
}

}  // namespace brisko
