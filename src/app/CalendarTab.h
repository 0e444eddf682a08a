#pragma once

#include <QDate>
#include <QWidget>
#include <functional>

class QCalendarWidget;

namespace brisko {

// The side panel's month calendar: the days that have a journal page are marked, and a click on
// a day asks for that day's page.
class TCalendarTab : public QWidget {
  Q_OBJECT

 public:
  // `hasPage` tells whether a day has its page.
  explicit TCalendarTab(std::function<bool(const QDate&)> hasPage, QWidget* parent = nullptr);

  QCalendarWidget* calMonth() const { return FCalendar; }
  // Marks the days of the shown month again.
  void Refresh();
  // Month and weekday names in the language `tag` ("ja", "en"), the first day of the week as the
  // user's locale has it.
  void SetLanguage(const QString& tag);

 signals:
  void dayChosen(const QDate& day);
  // The marks of the shown month were set again (tests wait for it).
  void refreshed();

 private:
  QCalendarWidget* FCalendar;
  std::function<bool(const QDate&)> FHasPage;
};

}  // namespace brisko
