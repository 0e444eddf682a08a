#include <iostream>
#include <memory>
#include <stdexcept>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/Document.h"

namespace brisko::cli {
namespace {

int RunShow(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TWikiSession session;
  session.Open(file, TWikiOpenScope::FileOnly);
  std::unique_ptr<TDocument> page = session.PageByTitle(title);
  if (!page) throw std::runtime_error(Text(kNoPageNamed, {title}));
  std::cout << PageText(session, *page);
  return 0;
}

const Registrar kRegistrar({"show", "FILE TITLE", "prints the stored text of a page", RunShow});

}  // namespace
}  // namespace brisko::cli
