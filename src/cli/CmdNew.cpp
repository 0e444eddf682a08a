#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "wiki/WikiSession.h"

namespace brisko::cli {
namespace {

int RunNew(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(1);
  const std::string& path = args.positional(0, "FILE");
  TWikiSession session;
  try {
    session.Create(path);
  } catch (const EWikiAlreadyExists&) {
    throw std::runtime_error(Text(kFileExists, {path}));
  }
  return 0;
}

const Registrar kRegistrar({"new", "FILE", "makes a new, empty wiki file; refuses an existing file", RunNew});

}  // namespace
}  // namespace brisko::cli
