#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace brisko::cli {
namespace {

int RunSet(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "title", "read-only", "protect"}, {"text", "rewrite-links"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");
  TPageChanges changes;
  if (auto name = args.value("notation")) changes.Notation = ParseNotation(*name);
  if (auto value = args.value("read-only")) changes.ReadOnly = ParseOnOff("read-only", *value);
  if (auto value = args.value("protect")) changes.DeletionProtection = ParseOnOff("protect", *value);
  changes.Title = args.value("title");
  if (args.has("text")) changes.Content = ReadStdinText();

  const bool rewriteLinks = args.has("rewrite-links");
  if (rewriteLinks && !changes.Title) throw EUsage(Text(kNeedsOption, {"--rewrite-links", "--title"}));

  TWikiSession session;
  session.Open(file);
  const int index = FindPage(session, title);
  if (!rewriteLinks) {
    // The page's own title counts as taken, as when renaming in the window.
    session.ChangePage(index, changes);
    return 0;
  }
  const TLinkRewritePlan plan = session.Links().ChangePageRewritingLinks(index, changes);
  for (const std::string& page : plan.ReadOnly) std::cerr << Text(kReadOnlyLinksLeft, {page}) << '\n';
  return 0;
}

const Registrar kRegistrar(
    {"set",
     "FILE TITLE [--text] [--notation markdown|pukiwiki|text] [--title NEW [--rewrite-links]] "
     "[--read-only on|off] [--protect on|off]",
     "changes a page in one transaction; --text takes the new text from standard input; "
     "--rewrite-links points every link to the page at its new title",
     RunSet});

}  // namespace
}  // namespace brisko::cli
