#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunSort(const std::vector<std::string>& argv) {
  Args args(argv, {"by"}, {"desc"});
  args.requireAtMost(1);
  const std::string& file = args.positional(0, "FILE");
  std::optional<std::string> by = args.value("by");
  if (!by) throw EUsage(Text(kMissing, {"--by title|updated"}));
  if (*by != "title" && *by != "updated") throw EUsage(Text(kChoice, {"by", "title, updated", *by}));
  TWikiSession session;
  session.Open(file);
  session.Sort(*by == "title" ? TSortKey::Title : TSortKey::UpdatedAt, args.has("desc"));
  return 0;
}

const Registrar kRegistrar(
    {"sort", "FILE --by title|updated [--desc]",
     "renumbers the pages 10, 20, 30, ... by title or by the time their text was last written", RunSort});

}  // namespace
}  // namespace brisko::cli
