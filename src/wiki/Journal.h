#pragma once

#include <optional>
#include <string>

#include "wiki/DateFormat.h"
#include "wiki/PageTemplates.h"

namespace brisko {

class TWikiSession;

// A journal page opened or made for a day.
struct TJournalPage {
  int Index = -1;
  bool Created = false;
  // Where the caret goes in a page just made from the template (0 otherwise).
  std::size_t Caret = 0;
};

// The open wiki's journal: one page per day, titled by the wiki's journal title format and made
// from its journal template page (empty, in Markdown, while that page does not exist).
class TJournal {
 public:
  // `locale` names the weekdays and months of titles and templates.
  TJournal(TWikiSession& session, std::string locale) : FSession(session), FLocale(std::move(locale)) {}

  std::string TitleFormat() const;
  std::string TemplateTitle() const;
  std::string TitleOf(const TCalendarDay& day) const;
  // The day a page title names in the title format, if it is one.
  std::optional<TCalendarDay> DayOfTitle(const std::string& title) const;
  // Whether the day has its page.
  bool HasPage(const TCalendarDay& day) const;
  // The day's page, made at the end of the page list when missing (it then becomes current).
  // `now` gives the time of day the template's {{time}} shows.
  TJournalPage Open(const TCalendarDay& day, double now, const TTemplateMacroRun& run = {});
  // The nearest day before or after `day` that has a journal page.
  std::optional<TCalendarDay> Previous(const TCalendarDay& day) const;
  std::optional<TCalendarDay> Next(const TCalendarDay& day) const;

 private:
  std::optional<TCalendarDay> Nearest(const TCalendarDay& day, bool after) const;

  TWikiSession& FSession;
  std::string FLocale;
};

}  // namespace brisko
