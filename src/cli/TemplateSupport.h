#pragma once

#include <string>

#include "wiki/PageTemplates.h"

namespace brisko::cli {

// The locale that names weekdays and months in templates and journal titles: the tool's language.
std::string TemplateLocale();
// Now, in milliseconds since 1970 UTC.
double NowMillis();
// Runs a template's macro from the macro folder beside the tool, without an editor.
TTemplateMacroRun TemplateMacroRun();
// The refusal of a template page that does not exist, in the current language.
std::string TemplateNotFoundText(const ETemplatePageNotFound& error);

}  // namespace brisko::cli
