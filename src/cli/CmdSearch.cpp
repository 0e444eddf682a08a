#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/PageHits.h"

namespace brisko::cli {
namespace {

// With --counts or --lines: the match count before each title, and its matching lines after it.
void PrintHits(TWikiSession& session, const TSearchQuery& query, TSearchOrder order, bool counts,
               bool lines) {
  for (const TPageHit& hit : SearchPageHits(session.File(), query, order)) {
    if (counts) std::cout << hit.Count() << '\t';
    std::cout << hit.Title << '\n';
    if (lines)
      for (const TMatchLine& line : hit.Lines)
        std::cout << '\t' << line.Line + 1 << '\t' << line.Text << '\n';
  }
}

int RunSearch(const std::vector<std::string>& argv) {
  Args args(argv, {}, {"regex", "match-case", "titles-only", "content-only", "ranked", "counts", "lines"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& word = args.positional(1, "WORD");
  bool titlesOnly = args.has("titles-only");
  bool contentOnly = args.has("content-only");
  if (titlesOnly && contentOnly) throw EUsage(Text(kExclusive, {"--titles-only", "--content-only"}));
  TWikiSession session;
  session.Open(file, TWikiOpenScope::FileOnly);  // the query reads the file; the list is not needed
  if (args.has("ranked") || args.has("counts") || args.has("lines")) {
    const TSearchQuery query{word, !contentOnly, !titlesOnly, args.has("regex"), args.has("match-case")};
    PrintHits(session, query, args.has("ranked") ? TSearchOrder::Ranked : TSearchOrder::PageOrder,
              args.has("counts"), args.has("lines"));
    return 0;
  }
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

const Registrar kRegistrar(
    {"search",
     "FILE WORD [--regex] [--match-case] [--titles-only|--content-only] [--ranked] [--counts] [--lines]",
     "prints the titles of the pages whose title or text contains WORD, in sort order; --ranked puts title "
     "matches first, then pages by their number of matches; --counts prints that number and a tab before "
     "each title; --lines prints up to three matching lines after each title, as a tab, the line number, "
     "a tab and the line",
     RunSearch});

}  // namespace
}  // namespace brisko::cli
