/*
 * Opens a wiki file and prints one tab-separated line per page, in the order the session holds
 * them, with the two flags as 1 or 0.
 */
#include <iostream>

#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunPages(const std::vector<std::string>& argv) {
  Args args(argv, {}, {});
  args.requireAtMost(1);
  TWikiSession session;
  session.Open(args.positional(0, "FILE"));
  for (const auto& page : session.Pages()) {
    // The title goes last, so that a tab inside it could not shift the other columns.
    std::cout << page->Id() << '\t' << NotationName(page->Notation()) << '\t' << page->SortOrder() << '\t'
              << (page->ReadOnly() ? 1 : 0) << '\t' << (page->DeletionProtection() ? 1 : 0) << '\t'
              << page->Title() << '\n';
  }
  return 0;
}

const Registrar kRegistrar(
    {"pages", "FILE",
     "lists the pages in sort order: id, notation, sort order, read-only, protected, title "
     "(tab-separated)",
     RunPages});

}  // namespace
}  // namespace brisko::cli
