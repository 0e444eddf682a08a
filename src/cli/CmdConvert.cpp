#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "conversion/ConverterFactory.h"
#include "conversion/HtmlEscape.h"
#include "conversion/WikiPlugin.h"
#include "storage/Document.h"
#include "storage/Notation.h"

namespace brisko::cli {

namespace {

namespace fs = std::filesystem;

std::string ReadInput(const std::vector<std::string>& positionals) {
  if (positionals.empty()) return ReadStdin();
  const std::string& path = positionals.front();
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read '" + path + "'");
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The "plugin" folder of the resources beside the executable, as installed or as built.
fs::path DefaultPluginFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  fs::path beside = exe.parent_path() / "plugin";
  if (fs::is_directory(beside, error)) return beside;
  return exe.parent_path() / ".." / "share" / "brisko" / "plugin";
}

TPageList PageListOfWiki(const std::string& path) {
  OpenWiki(path);
  TPageList pages;
  for (const auto& page : TDocument::AllOrderBySortOrder()) {
    pages.emplace(page->Title(), "wikipage://" + html::EncodePageTitle(page->Title()));
  }
  return pages;
}

// One heading a line: a tab or line break inside a caption is written as a blank.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

int RunConvert(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "wiki", "plugins"}, {"no-heading-ids", "headings"});
  args.requireAtMost(1);
  std::string notationName = args.value("notation").value_or("markdown");
  std::unique_ptr<TWikiConverter> converter = CreateConverter(ParseNotation(notationName));
  if (!converter) throw std::runtime_error("the " + notationName + " notation is not yet available");

  fs::path pluginFolder = DefaultPluginFolder();
  if (auto folder = args.value("plugins")) {
    std::error_code error;
    if (!fs::is_directory(*folder, error)) throw std::runtime_error("plugin folder not found: '" + *folder + "'");
    pluginFolder = *folder;
  }
  TWikiPlugins plugins = pluginFolder.empty() ? TWikiPlugins() : LoadPlugins(pluginFolder);
  TPageList pages;
  if (auto wiki = args.value("wiki")) {
    pages = PageListOfWiki(*wiki);
    converter->SetPageList(&pages);
  }
  converter->SetPlugins(&plugins);
  converter->SetGiveIdToHeader(!args.has("no-heading-ids"));

  std::string text = ReadInput(args.positionals());
  if (args.has("headings")) {
    converter->SetHeader(text);
    for (const THeaderItem& item : converter->Header().HeaderList()) {
      std::cout << item.Level << '\t' << item.Id << '\t' << item.Line << '\t' << OneLine(item.Caption) << '\n';
    }
  } else {
    std::cout << converter->WikiToHtml(text);
  }
  return 0;
}

const Registrar kRegistrar(Command{
    "convert",
    "[--notation markdown|pukiwiki|text] [--wiki FILE] [--plugins DIR] [--no-heading-ids] [--headings] [FILE]",
    "converts page text (FILE or standard input) to HTML; --headings lists the headings instead "
    "(level, id, line, caption)",
    RunConvert});

}  // namespace

}  // namespace brisko::cli
