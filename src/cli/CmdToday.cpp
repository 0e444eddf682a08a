#include <iostream>
#include <memory>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/TemplateSupport.h"
#include "cli/WikiCommandSupport.h"
#include "storage/Document.h"
#include "wiki/DateFormat.h"
#include "wiki/Journal.h"

namespace brisko::cli {
namespace {

int RunToday(const std::vector<std::string>& argv) {
  Args args(argv, {"date"}, {"print"});
  args.requireAtMost(1);
  const std::string& file = args.positional(0, "FILE");
  const double now = NowMillis();
  TCalendarDay day = DayOf(now);
  if (std::optional<std::string> date = args.value("date")) {
    std::optional<TCalendarDay> given = ParseIsoDay(*date);
    if (!given) throw EUsage(Text(kNotADay, {"date", *date}));
    day = *given;
  }
  TWikiSession session;
  session.Open(file);
  TJournal journal(session, TemplateLocale());
  TJournalPage page;
  try {
    page = journal.Open(day, now, TemplateMacroRun());
  } catch (const ETemplatePageNotFound& e) {
    throw std::runtime_error(TemplateNotFoundText(e));
  }
  TDocument& document = session.Pages()[static_cast<std::size_t>(page.Index)];
  std::cout << document.Title() << '\n';
  if (args.has("print")) std::cout << PageText(session, document);
  return 0;
}

const Registrar kRegistrar(
    {"today", "FILE [--date YYYY-MM-DD] [--print]",
     "prints the title of the journal page of today (or of --date), making it from the journal template "
     "at the end of the list when it does not exist; --print prints its text after the title",
     RunToday});

}  // namespace
}  // namespace brisko::cli
