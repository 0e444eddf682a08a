#include <iostream>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/IoProgressLine.h"
#include "cli/WikiCommandSupport.h"
#include "io/FileImporter.h"

namespace brisko::cli {
namespace {

TPageExists ParseExists(const std::string& value) {
  if (value == "overwrite") return TPageExists::Overwrite;
  if (value == "skip") return TPageExists::Skip;
  if (value == "rename") return TPageExists::Rename;
  throw EUsage(Text(kChoice, {"exists", "overwrite, skip, rename", value}));
}

int RunImport(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "exists"}, {"recursive"});
  const std::string& file = args.positional(0, "FILE");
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
     "[--recursive]",
     "makes a page of every text file (its name without the last extension is the title); "
     "with --recursive the files of folders too, titled by their path below the folder",
     RunImport});

}  // namespace
}  // namespace brisko::cli
