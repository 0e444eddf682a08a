#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "storage/Notation.h"

namespace brisko {

class TWikiSession;

// The page a new page was to be made from does not exist.
class ETemplatePageNotFound : public std::runtime_error {
 public:
  explicit ETemplatePageNotFound(const std::string& title)
      : std::runtime_error("The template page \"" + title + "\" does not exist."), FTitle(title) {}
  const std::string& Title() const { return FTitle; }

 private:
  std::string FTitle;
};

// What a template's placeholders are filled with.
struct TTemplateValues {
  std::string Title;
  double Moment = 0;   // milliseconds since 1970 UTC, shown in the local time zone
  std::string Locale;  // for names in dates ("ja", "en"); empty for the process's locale
};

// A template's text filled in.
struct TFilledTemplate {
  std::string Text;
  // Byte offset in Text where the editor's caret goes: the first {{cursor}}, else the start.
  std::size_t Caret = 0;
  // The macro the template's first line names, or empty.
  std::string Macro;
};

// Runs the macro named `macro` on `text` of a page in `notation` and returns the text it leaves;
// throws when the macro cannot be found or fails.
using TTemplateMacroRun =
    std::function<std::string(const std::string& macro, const std::string& text, TNotation notation)>;

// Fills a template's text. Placeholders, written exactly so:
//   {{title}} the new page's title;  {{date}} the date as yyyy-MM-dd;  {{time}} the time as HH:mm;
//   {{date:FORMAT}} the date and time in FORMAT (see DateFormat.h);  {{cursor}} where the caret goes
//   (every {{cursor}} is removed; the first one counts).
// Any other {{...}} stays as typed; filled values are not scanned again. A first line of the form
// `<!-- macro: Name -->` (Name of letters, digits, "_" and "-") is removed and names the macro that
// `run` is given the filled text for, the first {{cursor}} still in it (the caret goes where the
// macro leaves it); without `run` it is only reported.
TFilledTemplate FillPageTemplate(std::string_view text, const TTemplateValues& values,
                                 TNotation notation = TNotation::Markdown, const TTemplateMacroRun& run = {});

// A page made from a template.
struct TCreatedPage {
  int Index = -1;
  std::size_t Caret = 0;
};

// The open wiki's page templates: every page whose title begins with the wiki's template prefix.
class TPageTemplates {
 public:
  explicit TPageTemplates(TWikiSession& session) : FSession(session) {}

  std::string Prefix() const;
  void SetPrefix(const std::string& prefix);
  // Titles of the template pages, in the order of the page list; none for an empty prefix.
  std::vector<std::string> Titles() const;
  // Creates `title` after the current page (as TWikiSession::CreatePage) with the notation of the
  // page `templateTitle` and its text filled for `title`. No such page raises ETemplatePageNotFound;
  // a taken or empty title fails as CreatePage does, before any macro runs.
  TCreatedPage Create(const std::string& title, const std::string& templateTitle, TTemplateValues values,
                      const TTemplateMacroRun& run = {});

 private:
  TWikiSession& FSession;
};

}  // namespace brisko
