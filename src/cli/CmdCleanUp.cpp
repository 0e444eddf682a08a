#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunCleanUp(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(1);
  const std::string& file = args.positional(0, "FILE");
  TWikiSession session;
  session.Open(file);
  const std::int64_t freed = session.Attachments().CleanUp();
  std::cout << Text(kAttachmentsFreed, {std::to_string(freed)}) << '\n';
  std::cout.flush();
  if (!std::cout) throw std::runtime_error(Text(kCannotWrite, {"-"}));
  return 0;
}

const Registrar kCleanUp(
    {"cleanup", "FILE", "removes deleted attachments and content no attachment uses; prints the bytes freed",
     RunCleanUp});

}  // namespace
}  // namespace brisko::cli
