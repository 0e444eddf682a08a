#include "cli/TemplateSupport.h"

#include <chrono>

#include "cli/CliMessages.h"
#include "macros/TemplateMacro.h"
#include "wiki/AppFolder.h"

namespace brisko::cli {

std::string TemplateLocale() { return GetCaption(captions::HTMLLanguage); }

double NowMillis() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

TTemplateMacroRun TemplateMacroRun() {
  return [](const std::string& macro, const std::string& text, TNotation notation) {
    return macros::RunTemplateMacro(AppFolder() / "macro", macro, text, notation);
  };
}

std::string TemplateNotFoundText(const ETemplatePageNotFound& error) {
  return Text(kTemplatePageNotFound, {error.Title()});
}

}  // namespace brisko::cli
