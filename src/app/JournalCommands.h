#pragma once

#include <QDate>
#include <QObject>
#include <cstddef>
#include <string>

#include "wiki/Journal.h"

class QAction;

namespace brisko {

class TCalendarTab;
class IMainWindow;

// The main window's page templates and journal: "New page from template", today's page, the
// previous and next day, and the calendar tab of the side panel.
class TJournalCommands : public QObject {
  Q_OBJECT

 public:
  explicit TJournalCommands(IMainWindow& main);

  QAction* actNewPageFromTemplate() const { return FNewFromTemplate; }
  QAction* actTodaysPage() const { return FToday; }
  QAction* actPreviousDay() const { return FPreviousDay; }
  QAction* actNextDay() const { return FNextDay; }
  TCalendarTab* CalendarTab() const { return FCalendar; }

  // Opens the page of `day`, making it from the journal template when it does not exist.
  void OpenDay(const QDate& day);
  // Makes `title` from the template page `templateTitle` after the current page and opens it
  // in the editor, the caret at the template's {{cursor}}.
  void CreateFromTemplate(const std::string& title, const std::string& templateTitle);

 signals:
  // A day's page is shown (made or found); tests wait for it.
  void dayOpened(const QDate& day, bool created);

 private:
  void BuildActions();
  void SetCaptions();
  void UpdateActions();
  void NewPageFromTemplate();
  void StepDay(bool forward);
  TJournal Journal() const;
  std::string Locale() const;
  // Shows the page just made current with the caret at `caret` (a byte offset of its text).
  void ShowCreated(std::size_t caret);

  IMainWindow& FMain;
  QAction* FNewFromTemplate = nullptr;
  QAction* FToday = nullptr;
  QAction* FPreviousDay = nullptr;
  QAction* FNextDay = nullptr;
  TCalendarTab* FCalendar = nullptr;
};

}  // namespace brisko
