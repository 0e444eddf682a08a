#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/PageCommands.h"

namespace brisko::cli {
namespace {

int RunAdd(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "after"}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TNotation notation = ParseNotation(args.value("notation").value_or("markdown"));
  OpenWiki(file);
  TDocumentList pages = TDocument::AllOrderBySortOrder();
  TPageCommands::CheckNewPageName(pages, title);
  // Without --after the page goes to the end: after the last page, or first with sort order 1.
  int after = static_cast<int>(pages.size()) - 1;
  if (std::optional<std::string> afterTitle = args.value("after")) after = FindPage(pages, *afterTitle);
  auto page = std::make_unique<TDocument>();
  page->SetTitle(title);
  page->SetNotation(notation);
  page->SetSortOrder(TPageCommands::SortOrderAfter(pages, after));
  page->SetContent(ReadStdin());
  TPageCommands::InsertPage(pages, after, std::move(page));
  return 0;
}

const Registrar kRegistrar({"add", "FILE TITLE [--notation markdown|pukiwiki|text] [--after TITLE]",
                            "adds a page with standard input as its text, after the page named by --after or at the "
                            "end",
                            RunAdd});

}  // namespace
}  // namespace brisko::cli
