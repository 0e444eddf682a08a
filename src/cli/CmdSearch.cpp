#include <iostream>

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
  if (titlesOnly && contentOnly) throw EUsage("--titles-only and --content-only exclude each other");
  OpenWiki(file);
  TDocumentList found =
      TDocument::SearchPage(word, !contentOnly, !titlesOnly, args.has("regex"), args.has("match-case"));
  for (const auto& page : found) std::cout << page->Title() << '\n';
  return 0;
}

const Registrar kRegistrar({"search", "FILE WORD [--regex] [--match-case] [--titles-only|--content-only]",
                            "prints the titles of the pages whose title or text contains WORD, in sort order",
                            RunSearch});

}  // namespace
}  // namespace brisko::cli
