#include "app/CalendarTab.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QPalette>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace brisko {

TCalendarTab::TCalendarTab(std::function<bool(const QDate&)> hasPage, QWidget* parent)
    : QWidget(parent), FCalendar(new QCalendarWidget), FHasPage(std::move(hasPage)) {
  setObjectName(QStringLiteral("tbsCalendar"));
  FCalendar->setObjectName(QStringLiteral("calMonth"));
  FCalendar->setGridVisible(false);
  FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FCalendar);
  layout->addStretch(1);
  connect(FCalendar, &QCalendarWidget::currentPageChanged, this, [this] { Refresh(); });
  connect(FCalendar, &QCalendarWidget::clicked, this, &TCalendarTab::dayChosen);
  connect(FCalendar, &QCalendarWidget::activated, this, &TCalendarTab::dayChosen);
}

void TCalendarTab::SetLanguage(const QString& tag) {
  QLocale locale(tag);
  FCalendar->setLocale(locale);
  const QLocale user = QLocale::system();
  FCalendar->setFirstDayOfWeek(user.language() == QLocale::C ? locale.firstDayOfWeek()
                                                             : user.firstDayOfWeek());
}

void TCalendarTab::Refresh() {
  FCalendar->setDateTextFormat(QDate(), QTextCharFormat());
  QTextCharFormat marked;
  marked.setFontWeight(QFont::Bold);
  marked.setFontUnderline(true);
  marked.setBackground(palette().color(QPalette::Highlight).lighter(170));
  const QDate first(FCalendar->yearShown(), FCalendar->monthShown(), 1);
  for (QDate day = first; day.month() == first.month(); day = day.addDays(1))
    if (FHasPage(day)) FCalendar->setDateTextFormat(day, marked);
  emit refreshed();
}

}  // namespace brisko
