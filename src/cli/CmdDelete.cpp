#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunDelete(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TWikiSession session;
  session.Open(file);
  session.DeletePage(FindPage(session, title));
  return 0;
}

const Registrar kRegistrar({"delete", "FILE TITLE", "deletes a page unless it is read-only or protected",
                            RunDelete});

}  // namespace
}  // namespace brisko::cli
