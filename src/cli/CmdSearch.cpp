#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunSearch(const std::vector<std::string>& argv) {
  Args args(argv, {}, {"regex", "match-case", "titles-only", "content-only"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& word = args.positional(1, "WORD");
  bool titlesOnly = args.has("titles-only");
  bool contentOnly = args.has("content-only");
  if (titlesOnly && contentOnly) throw EUsage(Text(kExclusive, {"--titles-only", "--content-only"}));
  TWikiSession session;
  session.Open(file, TWikiOpenScope::FileOnly);  // the query reads the file; the list is not needed
  TPageSearcher& searcher = session.Searcher();
  searcher.SetSearchWord(word);
  searcher.SetIsPageNameIncluded(!contentOnly);
  searcher.SetIsContentsIncluded(!titlesOnly);
  searcher.SetUseRegex(args.has("regex"));
  searcher.SetMatchCase(args.has("match-case"));
  searcher.Search();
  for (const auto& page : *searcher.SearchResults()) std::cout << page->Title() << '\n';
  return 0;
}

const Registrar kRegistrar({"search", "FILE WORD [--regex] [--match-case] [--titles-only|--content-only]",
                            "prints the titles of the pages whose title or text contains WORD, in sort order",
                            RunSearch});

}  // namespace
}  // namespace brisko::cli
