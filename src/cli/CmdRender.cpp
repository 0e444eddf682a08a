#include <filesystem>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "conversion/PageRenderer.h"
#include "conversion/ResourceFolder.h"
#include "conversion/WikiPlugin.h"
#include "storage/Document.h"
#include "storage/WikiFile.h"
#include "util/Unicode.h"

namespace brisko::cli {

namespace {

namespace fs = std::filesystem;

// The folder holding "template", "css" and "plugin": beside the executable as built, or
// ../share/brisko as installed.
fs::path ResourceRoot() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  if (fs::is_directory(exe.parent_path() / "template", error)) return exe.parent_path();
  return exe.parent_path() / ".." / "share" / "brisko";
}

// A named folder must exist; without a name the default (or first) folder is used.
TResourceFolder ChooseFolder(const fs::path& root, const char* sub, const char* fallback,
                             const std::optional<std::string>& name) {
  TResourceFolder folders(root, sub, fallback);
  if (name) {
    folders.SetCurrentName(*name);
    if (!unicode::equalsIgnoreAsciiCase(folders.CurrentName(), *name)) {
      throw std::runtime_error(std::string(sub) + " folder not found: '" + *name + "'");
    }
  }
  return folders;
}

int RunRender(const std::vector<std::string>& argv) {
  Args args(argv, {"template", "design"}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");

  const fs::path root = ResourceRoot();
  const TResourceFolder templates = ChooseFolder(root, "template", "default", args.value("template"));
  const TResourceFolder designs = ChooseFolder(root, "css", "light", args.value("design"));

  OpenWikiFile(file);
  const TDocumentList pages = TDocument::AllOrderBySortOrder();
  TDocument* page = pages.FindByTitle(title);
  if (!page) throw std::runtime_error("no page titled '" + title + "'");

  const TPageList links = BuildPageList(pages);
  const TWikiPlugins plugins = LoadPlugins(root / "plugin");
  TPageRenderer renderer(links, plugins);
  TRenderInput input;
  input.Page = page;
  input.Pages = &pages;
  input.DesignName = designs.CurrentName();
  try {
    std::cout << renderer.RenderTemplate(templates.CurrentPath() / "main.html", input).Document;
  } catch (const ETemplateNotFound& e) {
    throw std::runtime_error("template file not found: " + e.path().string());
  }
  return 0;
}

const Registrar kRender({"render", "FILE TITLE [--template NAME] [--design NAME]",
                         "prints the page rendered into the template's \"main.html\"", RunRender});

}  // namespace

}  // namespace brisko::cli
