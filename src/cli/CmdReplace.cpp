#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "wiki/PageReplace.h"

namespace brisko::cli {
namespace {

int RunReplace(const std::vector<std::string>& argv) {
  Args args(argv, {"pages"}, {"regex", "match-case", "dry-run"});
  args.requireAtMost(3);
  const std::string& file = args.positional(0, "FILE");
  TReplaceOptions options;
  options.Search = args.positional(1, "SEARCH");
  options.Replacement = args.positional(2, "REPLACEMENT");
  options.UseRegex = args.has("regex");
  options.MatchCase = args.has("match-case");
  options.Titles = args.values("pages");
  TWikiSession session;
  session.Open(file);
  // A mistyped title is told, not silently left out of the replace.
  for (const std::string& title : options.Titles)
    if (session.IndexOfTitle(title) < 0) throw std::runtime_error(Text(kNoPageNamed, {title}));
  TPageReplacer replacer(session);
  const TReplacePlan plan = replacer.Plan(options);
  for (const TPageReplacement& page : plan.ReadOnly)
    std::cerr << Text(kReplaceReadOnlySkipped, {page.Title, std::to_string(page.Matches.size())}) << '\n';
  if (args.has("dry-run")) {
    for (const TPageReplacement& page : plan.Pages)
      std::cout << page.Matches.size() << '\t' << page.Title << '\n';
    return 0;
  }
  const TReplaceResult done = replacer.Apply(plan);
  // Pages made read-only by someone else after the plan was read.
  for (const std::string& title : done.Skipped)
    for (const TPageReplacement& page : plan.Pages)
      if (page.Title == title)
        std::cerr << Text(kReplaceReadOnlySkipped, {title, std::to_string(page.Matches.size())}) << '\n';
  for (const TReplacedPage& page : done.Changed) std::cout << page.Replaced << '\t' << page.Title << '\n';
  return 0;
}

const Registrar kRegistrar(
    {"replace", "FILE SEARCH REPLACEMENT [--regex] [--match-case] [--pages TITLE ...] [--dry-run]",
     "replaces SEARCH by REPLACEMENT in the texts of every page (or of the pages "
     "named) in one transaction, each changed page keeping its earlier text in its "
     "history; with --regex SEARCH is a pattern and $1 in REPLACEMENT names a group; "
     "prints the number of replacements and a tab before each page's title; "
     "read-only pages are told on stderr and left as they are; --dry-run changes "
     "nothing",
     RunReplace});

}  // namespace
}  // namespace brisko::cli
