#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/PageCommands.h"

namespace brisko::cli {
namespace {

int RunSet(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "title", "read-only", "protect"}, {"text"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  std::optional<TNotation> notation;
  if (auto name = args.value("notation")) notation = ParseNotation(*name);
  std::optional<bool> readOnly;
  if (auto value = args.value("read-only")) readOnly = ParseOnOff("read-only", *value);
  std::optional<bool> protect;
  if (auto value = args.value("protect")) protect = ParseOnOff("protect", *value);
  std::optional<std::string> newTitle = args.value("title");
  std::optional<std::string> text;
  if (args.has("text")) text = ReadStdin();

  OpenWiki(file);
  TDocumentList pages = TDocument::AllOrderBySortOrder();
  TDocument& page = pages[static_cast<std::size_t>(FindPage(pages, title))];
  // The page's own title counts as taken, as when renaming in the window.
  if (newTitle) TPageCommands::CheckNewPageName(pages, *newTitle);
  if (newTitle) page.SetTitle(*newTitle);
  if (notation) page.SetNotation(*notation);
  if (readOnly) page.SetReadOnly(*readOnly);
  if (protect) page.SetDeletionProtection(*protect);
  if (text) page.SetContent(*text);
  TDocument::Transaction([&] { page.Update(); });
  return 0;
}

const Registrar kRegistrar({"set",
                            "FILE TITLE [--text] [--notation markdown|pukiwiki|text] [--title NEW] "
                            "[--read-only on|off] [--protect on|off]",
                            "changes a page in one transaction; --text takes the new text from standard input",
                            RunSet});

}  // namespace
}  // namespace brisko::cli
