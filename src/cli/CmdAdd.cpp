#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/TemplateSupport.h"
#include "cli/WikiCommandSupport.h"
#include "wiki/PageTemplates.h"

namespace brisko::cli {
namespace {

int RunAdd(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "after", "template"}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  const std::optional<std::string> templateTitle = args.value("template");
  if (templateTitle && args.value("notation")) throw EUsage(Text(kExclusive, {"--template", "--notation"}));
  TNotation notation = ParseNotation(args.value("notation").value_or("markdown"));
  TWikiSession session;
  session.Open(file);
  // Without --after the page goes to the end: after the last page, or first with sort order 1.
  int after = static_cast<int>(session.Pages().size()) - 1;
  if (std::optional<std::string> afterTitle = args.value("after")) after = FindPage(session, *afterTitle);
  session.SetCurrentIndex(after);
  if (!templateTitle) {
    session.CreatePage(title, notation, ReadStdinText());
    return 0;
  }
  try {
    TPageTemplates(session).Create(title, *templateTitle, {{}, NowMillis(), TemplateLocale()},
                                   TemplateMacroRun());
  } catch (const ETemplatePageNotFound& e) {
    throw std::runtime_error(TemplateNotFoundText(e));
  }
  return 0;
}

const Registrar kRegistrar(
    {"add", "FILE TITLE [--notation markdown|pukiwiki|text | --template TEMPLATE] [--after TITLE]",
     "adds a page with standard input as its text, or with --template the notation and the text of the "
     "page TEMPLATE, its placeholders filled; after the page named by --after or at the end",
     RunAdd});

}  // namespace
}  // namespace brisko::cli
