#include <iostream>
#include <optional>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/IoProgressLine.h"
#include "cli/WikiCommandSupport.h"
#include "io/FileExporter.h"
#include "io/peers/MarkdownFolderExporter.h"
#include "util/Unicode.h"
#include "wiki/AppFolder.h"
#include "wiki/ResourceFolder.h"

namespace brisko::cli {
namespace {

namespace fs = std::filesystem;

// A named folder must exist; without a name the default (or first) folder is used.
TResourceFolder ChooseFolder(const fs::path& root, const char* sub, const char* fallback,
                             const std::optional<std::string>& name) {
  TResourceFolder folders(root, sub, fallback);
  if (name) {
    folders.SetCurrentName(*name);
    if (!unicode::equalsIgnoreAsciiCase(folders.CurrentName(), *name))
      throw std::runtime_error(Text(kFolderNotFound, {sub, *name}));
  }
  return folders;
}

// A folder of ".md" notes that a Markdown vault reads, attachments beside them.
int RunMarkdownFolderExport(const Args& args, const std::string& file, const std::string& destination) {
  for (const char* option : {"template", "design", "ext-markdown", "ext-pukiwiki", "ext-text"})
    if (args.value(option)) throw EUsage(Text(kExclusive, {"--markdown-folder", std::string("--") + option}));
  for (const char* option : {"html", "no-page-links", "copy-folders", "remember"})
    if (args.has(option)) throw EUsage(Text(kExclusive, {"--markdown-folder", std::string("--") + option}));
  TWikiSession session;
  session.Open(file);
  const std::vector<std::string> titles = args.values("pages");
  for (const std::string& title : titles) FindPage(session, title);
  TMarkdownFolderResult result;
  {
    TProgressLine progress("exporting");
    result = TMarkdownFolderExporter(session).Export(destination, titles, progress.Callback());
  }
  if (result.Error) throw std::runtime_error(WithLf(result.Message()));
  std::cout << WithLf(result.Message()) << '\n';
  return 0;
}

int RunExport(const std::vector<std::string>& argv) {
  Args args(argv, {"pages", "template", "design", "ext-markdown", "ext-pukiwiki", "ext-text"},
            {"html", "no-page-links", "copy-folders", "remember", "markdown-folder"});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& destination = args.positional(1, "DEST");
  if (args.has("markdown-folder")) return RunMarkdownFolderExport(args, file, destination);
  const fs::path root = AppFolder();
  const TResourceFolder templates = ChooseFolder(root, "template", "default", args.value("template"));
  const TResourceFolder designs = ChooseFolder(root, "css", "light", args.value("design"));

  TWikiSession session;
  session.Open(file);
  session.LoadPlugins(root / "plugin");
  TExportRequest request;
  request.Settings = TExportSettings::Load(session);
  request.Settings.Folder = destination;
  request.Settings.Format = args.has("html") ? TExportFormat::Html : TExportFormat::Text;
  request.Settings.EnablePageLink = !args.has("no-page-links");
  request.Settings.CopyFolder = args.has("copy-folders");
  // The wiki is written only with --remember: then this run's choices and extensions are the
  // ones the window offers next.
  request.RememberChoices = args.has("remember");
  const auto markdown = args.value("ext-markdown"), pukiwiki = args.value("ext-pukiwiki"),
             text = args.value("ext-text");
  if (markdown) request.Settings.ExtensionMarkdown = *markdown;
  if (pukiwiki) request.Settings.ExtensionPukiwiki = *pukiwiki;
  if (text) request.Settings.ExtensionText = *text;
  if ((markdown || pukiwiki || text) && request.RememberChoices) request.Settings.StoreExtensions(session);
  request.SelectedTitles = args.values("pages");
  for (const std::string& title : request.SelectedTitles) FindPage(session, title);
  request.Settings.Target =
      request.SelectedTitles.empty() ? TExportTarget::AllPages : TExportTarget::SelectedPages;
  request.TemplateFolder = templates.CurrentPath();
  request.DesignsFolder = root / "css";
  request.DesignName = designs.CurrentName();

  TExportResult result;
  {
    TProgressLine progress("exporting");
    result = TFileExporter(session).Export(request, progress.Callback());
  }
  for (const std::string& warning : result.Warnings) std::cerr << "brisko-cli: " << WithLf(warning) << '\n';
  if (result.IsError()) throw std::runtime_error(WithLf(result.Message));
  std::cout << WithLf(result.Message) << '\n';
  return 0;
}

const Registrar kRegistrar(
    {"export",
     "FILE DEST [--html] [--pages TITLE ...] [--no-page-links] [--copy-folders] "
     "[--template NAME] [--design NAME] [--ext-markdown EXT] [--ext-pukiwiki EXT] [--ext-text EXT] "
     "[--remember] | FILE DEST --markdown-folder [--pages TITLE ...]",
     "writes pages into the existing folder DEST as text files, or with --html as HTML files "
     "linked to each other with the design's style sheets; text files take the extension of "
     "their notation (\".txt\" unless set); --remember stores the choices in the wiki for the "
     "window's next export; with --markdown-folder a folder of \".md\" notes by title prefix that a "
     "Markdown vault reads, attachments beside them",
     RunExport});

}  // namespace
}  // namespace brisko::cli
