#pragma once

#include <QFlags>
#include <QObject>
#include <cstdint>
#include <filesystem>

#include "wiki/WikiSession.h"

namespace brisko {

// What a command changed, told once when it is done.
enum class TWikiChange : unsigned {
  PagesReset = 1 << 0,
  PageInserted = 1 << 1,
  PageRemoved = 1 << 2,
  // A page's title, notation or flags.
  PageChanged = 1 << 3,
  PageMoved = 1 << 4,
  // Another page (or none, or another wiki's) is current.
  CurrentPage = 1 << 5,
  // A choice the rendered page follows: the template, the design or the language.
  Settings = 1 << 6,
};
Q_DECLARE_FLAGS(TWikiChanges, TWikiChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(TWikiChanges)

// The session's changes as signals, for any number of listeners. The page list's rows follow each
// change as the session reports it; everything else refreshes once, when the command is done
// (Settle), so that no handler repeats the refresh steps. Changes nobody settles (a dialog's own
// writes) are told when the event loop turns.
class TWikiEvents : public QObject, private TWikiSessionObserver {
  Q_OBJECT

 public:
  explicit TWikiEvents(TWikiSession& session, QObject* parent = nullptr);
  ~TWikiEvents() override;

  // Tells the listeners what changed since they were last told; `shownAlready` is left out (what
  // the caller has shown itself). Nothing is sent when nothing changed.
  void Settle(TWikiChanges shownAlready = {});
  // A setting the listeners follow was changed; told with the next settle.
  void SettingsChanged() { Pending(TWikiChange::Settings); }

 signals:
  // At once, as the session reports them; the session has already changed.
  void pagesReset();
  void pageInserted(int index);
  void pageRemoved(int index);
  void pageChanged(int index);
  void pageMoved(int from, int to);
  // Once a command is done, with everything it changed.
  void changed(TWikiChanges changes);

 private:
  void PagesReset() override;
  void PageInserted(int index) override;
  void PageRemoved(int index) override;
  void PageChanged(int index) override;
  void PageMoved(int from, int to) override;
  void Pending(TWikiChange change);

  TWikiSession& FSession;
  TWikiChanges FPending;
  bool FSettleQueued = false;
  // The wiki and the current page the listeners were last told of.
  std::filesystem::path FShownPath;
  std::int32_t FShownPageId = -1;
};

}  // namespace brisko
