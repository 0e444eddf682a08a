#include <algorithm>
#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunLinks(const std::vector<std::string>& argv) {
  Args args(argv, {}, {"to", "from"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  if (args.has("to") == args.has("from")) throw EUsage(Text(kOneOf, {"--to", "--from"}));

  TWikiSession session;
  session.Open(file);
  const int index = FindPage(session, title);
  const TLinkIndex& links = session.Links().LinkIndex();
  if (args.has("to")) {
    for (const std::string& target : links.LinksFrom(session.Pages()[static_cast<std::size_t>(index)].Id()))
      std::cout << target << '\n';
  } else {
    std::vector<int> indexes;
    for (std::int32_t id : links.LinkingPages(title)) indexes.push_back(session.IndexOfId(id));
    std::sort(indexes.begin(), indexes.end());
    for (int i : indexes) std::cout << session.Pages()[static_cast<std::size_t>(i)].Title() << '\n';
  }
  return 0;
}

const Registrar kRegistrar({"links", "FILE TITLE --to|--from",
                            "titles the page links to (--to), or of the pages that link to it (--from), "
                            "one per line",
                            RunLinks});

}  // namespace
}  // namespace brisko::cli
