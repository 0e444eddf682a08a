#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "storage/Document.h"
#include "util/Guid.h"
#include "util/Unicode.h"
#include "wiki/AppFolder.h"
#include "wiki/PageRenderer.h"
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
    if (!unicode::equalsIgnoreAsciiCase(folders.CurrentName(), *name)) {
      throw std::runtime_error(Text(kFolderNotFound, {sub, *name}));
    }
  }
  return folders;
}

// Whether the template may hold an Include tag (any mention counts).
bool MayInclude(const fs::path& templateFile) {
  // A file that cannot be opened gives empty text and so false; the missing template is then
  // reported by the rendering step.
  std::ifstream in(templateFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The search is case-sensitive and may hit ordinary text; a false hit costs only the loading of
  // the full list.
  return text.str().find("Include") != std::string::npos;
}

int RunRender(const std::vector<std::string>& argv) {
  Args args(argv, {"template", "design"}, {});
  args.requireAtMost(2);
  const std::string& file = args.positional(0, "FILE");
  const std::string& title = args.positional(1, "TITLE");

  const fs::path root = AppFolder();
  const TResourceFolder templates = ChooseFolder(root, "template", "default", args.value("template"));
  const TResourceFolder designs = ChooseFolder(root, "css", "light", args.value("design"));

  TWikiSession session;
  session.Open(file, TWikiOpenScope::FileOnly);
  std::unique_ptr<TDocument> page = session.PageByTitle(title);
  if (!page) throw std::runtime_error(Text(kNoPageNamed, {title}));
  PageText(session, *page);  // read first, so that a missing text is told naming the page
  session.LoadPlugins(root / "plugin");
  // Pages the template includes need the page list and may link anywhere; a page alone needs
  // only the titles its own links name.
  const fs::path templateFile = templates.CurrentPath() / "main.html";
  TPageList links;
  if (MayInclude(templateFile)) {
    session.ReloadPages();
    links = session.LinkMap();
  } else {
    links = session.LinkMapFor(page->Content());
  }
  TPageRenderer renderer(links, session.Plugins());
  TRenderInput input;
  input.Page = page.get();
  input.Pages = &session.Pages();
  input.DesignName = designs.CurrentName();
  input.Nonce = NewGuid();
  try {
    std::cout << renderer.RenderTemplate(templateFile, input).Document;
  } catch (const ETemplateNotFound& e) {
    throw std::runtime_error(Text(kTemplateFileNotFound, {e.path().string()}));
  }
  return 0;
}

const Registrar kRender({"render", "FILE TITLE [--template NAME] [--design NAME]",
                         "prints the page rendered into the template's \"main.html\"", RunRender});

}  // namespace

}  // namespace brisko::cli
