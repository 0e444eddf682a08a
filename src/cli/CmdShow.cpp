#include <iostream>

#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunShow(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TWikiSession& session = OpenWiki(file);
  std::cout << session.Pages()[static_cast<std::size_t>(FindPage(session, title))].Content();
  return 0;
}

const Registrar kRegistrar({"show", "FILE TITLE", "prints the stored text of a page", RunShow});

}  // namespace
}  // namespace brisko::cli
