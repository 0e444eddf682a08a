#include "wiki/Journal.h"

#include "storage/Document.h"
#include "storage/SchemaSettings.h"
#include "util/Unicode.h"
#include "wiki/WikiSession.h"

namespace brisko {

std::string TJournal::TitleFormat() const { return TSchemaSettings(FSession.File()).JournalTitleFormat(); }

std::string TJournal::TemplateTitle() const { return TSchemaSettings(FSession.File()).JournalTemplate(); }

std::string TJournal::TitleOf(const TCalendarDay& day) const {
  return FormatDate(TitleFormat(), NoonOf(day), FLocale);
}

std::optional<TCalendarDay> TJournal::DayOfTitle(const std::string& title) const {
  return ParseDate(TitleFormat(), title, FLocale);
}

bool TJournal::HasPage(const TCalendarDay& day) const { return FSession.Pages().ContainsTitle(TitleOf(day)); }

TJournalPage TJournal::Open(const TCalendarDay& day, double now, const TTemplateMacroRun& run) {
  const std::string title = TitleOf(day);
  TJournalPage page;
  page.Index = FSession.IndexOfTitle(title);
  if (page.Index >= 0) return page;
  unicode::TLocalTime moment = unicode::millisToLocalTime(now);
  moment.Year = day.Year;
  moment.Month = day.Month;
  moment.Day = day.Day;
  const TTemplateValues values{title, unicode::localTimeToMillis(moment), FLocale};
  const int previous = FSession.CurrentIndex();
  FSession.SetCurrentIndex(static_cast<int>(FSession.Pages().size()) - 1);
  try {
    const std::string templateTitle = TemplateTitle();
    if (!templateTitle.empty() && FSession.PageByTitle(templateTitle)) {
      const TCreatedPage created = TPageTemplates(FSession).Create(title, templateTitle, values, run);
      page.Index = created.Index;
      page.Caret = created.Caret;
    } else {
      page.Index = FSession.CreatePage(title, TNotation::Markdown);
    }
  } catch (...) {
    FSession.SetCurrentIndex(previous);
    throw;
  }
  page.Created = true;
  return page;
}

std::optional<TCalendarDay> TJournal::Nearest(const TCalendarDay& day, bool after) const {
  const std::string format = TitleFormat();
  std::optional<TCalendarDay> best;
  for (std::size_t i = 0; i < FSession.Pages().size(); ++i) {
    const std::optional<TCalendarDay> found = ParseDate(format, FSession.Pages()[i].Title(), FLocale);
    if (!found || (after ? *found <= day : *found >= day)) continue;
    if (!best || (after ? *found < *best : *found > *best)) best = found;
  }
  return best;
}

std::optional<TCalendarDay> TJournal::Previous(const TCalendarDay& day) const { return Nearest(day, false); }

std::optional<TCalendarDay> TJournal::Next(const TCalendarDay& day) const { return Nearest(day, true); }

}  // namespace brisko
