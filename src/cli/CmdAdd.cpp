#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunAdd(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "after"}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TNotation notation = ParseNotation(args.value("notation").value_or("markdown"));
  TWikiSession session;
  session.Open(file);
  // Without --after the page goes to the end: after the last page, or first with sort order 1.
  int after = static_cast<int>(session.Pages().size()) - 1;
  if (std::optional<std::string> afterTitle = args.value("after")) after = FindPage(session, *afterTitle);
  session.SetCurrentIndex(after);
  session.CreatePage(title, notation, ReadStdinText());
  return 0;
}

const Registrar kRegistrar(
    {"add", "FILE TITLE [--notation markdown|pukiwiki|text] [--after TITLE]",
     "adds a page with standard input as its text, after the page named by --after or at the "
     "end",
     RunAdd});

}  // namespace
}  // namespace brisko::cli
