#include <algorithm>
#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/IoProgressLine.h"
#include "cli/WikiCommandSupport.h"
#include "io/FileImporter.h"
#include "io/peers/PeerFormats.h"
#include "io/peers/PeerMessages.h"

namespace brisko::cli {
namespace {

TPageExists ParseExists(const std::string& value) {
  if (value == "overwrite") return TPageExists::Overwrite;
  if (value == "skip") return TPageExists::Skip;
  if (value == "rename") return TPageExists::Rename;
  throw EUsage(Text(kChoice, {"exists", "overwrite, skip, rename", value}));
}

struct TPeerName {
  const char* Name;
  TPeerFormat Format;
  const TCaptionText& NotHeld;
};

constexpr TPeerName kPeerNames[] = {
    {"vault", TPeerFormat::Vault, kPeerNotVault},
    {"zim", TPeerFormat::Zim, kPeerNotZim},
    {"joplin", TPeerFormat::Joplin, kPeerNotJoplin},
    {"dokuwiki", TPeerFormat::DokuWiki, kPeerNotDokuWiki},
    {"cherrytree", TPeerFormat::CherryTree, kPeerNotCherryTree},
};

// A folder of another program's notes, read by its layout.
int RunPeerImport(const Args& args, const std::string& file, const std::string& from) {
  const auto named = std::find_if(std::begin(kPeerNames), std::end(kPeerNames),
                                  [&](const TPeerName& peer) { return from == peer.Name; });
  if (named == std::end(kPeerNames))
    throw EUsage(Text(kChoice, {"from", "vault, zim, joplin, dokuwiki, cherrytree", from}));
  if (args.value("notation")) throw EUsage(Text(kExclusive, {"--from", "--notation"}));
  if (args.has("recursive")) throw EUsage(Text(kExclusive, {"--from", "--recursive"}));
  args.requireAtMost(2);
  const std::string& source = args.positional(1, "SOURCE");
  const TPageExists exists = ParseExists(args.value("exists").value_or("overwrite"));
  if (!HoldsPeerFormat(named->Format, source)) throw std::runtime_error(Text(named->NotHeld, {source}));

  TWikiSession session;
  session.Open(file);
  TPeerReport report;
  {
    TProgressLine progress("importing");
    report = ImportPeer(session, named->Format, source, exists, progress.Callback());
  }
  for (const std::string& note : report.Notes) std::cerr << "brisko-cli: " << WithLf(note) << '\n';
  if (report.Error) throw std::runtime_error(WithLf(report.Message()));
  std::cout << WithLf(report.Message()) << '\n';
  return 0;
}

int RunImport(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "exists", "from"}, {"recursive"});
  const std::string& file = args.positional(0, "FILE");
  if (const auto from = args.value("from")) return RunPeerImport(args, file, *from);
  args.positional(1, "PATH");
  TImportOptions options;
  options.Notation = ParseNotation(args.value("notation").value_or("markdown"));
  options.Exists = ParseExists(args.value("exists").value_or("overwrite"));
  const std::vector<std::string> paths(args.positionals().begin() + 1, args.positionals().end());
  const std::vector<TImportFile> files = TFileImporter::CollectFiles(paths, args.has("recursive"));

  TWikiSession session;
  session.Open(file);
  TImportResult result;
  {
    TProgressLine progress("importing");
    result = TFileImporter(session).Import(files, options, progress.Callback());
  }
  for (const std::string& note : result.Notes) std::cerr << "brisko-cli: " << WithLf(note) << '\n';
  if (result.Error) throw std::runtime_error(WithLf(result.Message()));
  std::cout << WithLf(result.Message()) << '\n';
  return 0;
}

const Registrar kRegistrar(
    {"import",
     "FILE PATH... [--notation markdown|pukiwiki|text] [--exists overwrite|skip|rename] "
     "[--recursive] | FILE SOURCE --from vault|zim|joplin|dokuwiki|cherrytree "
     "[--exists overwrite|skip|rename]",
     "makes a page of every text file (its name without the last extension is the title); "
     "with --recursive the files of folders too, titled by their path below the folder; "
     "with --from the notes of a Markdown vault, a Zim notebook, a Joplin export (a JEX file or "
     "its folder), a DokuWiki (its folder or its data folder) or a CherryTree document (.ctb), "
     "with their links and images",
     RunImport});

}  // namespace
}  // namespace brisko::cli
