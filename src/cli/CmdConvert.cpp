#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "conversion/WikiPlugin.h"
#include "wiki/AppFolder.h"
#include "wiki/ConverterFactory.h"

namespace brisko::cli {

namespace {

namespace fs = std::filesystem;

std::string ReadInput(const std::vector<std::string>& positionals) {
  if (positionals.empty()) return ReadStdin();
  const std::string& path = positionals.front();
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(Text(kCannotRead, {path}));
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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
  std::unique_ptr<TWikiConverter> converter =
      CreateConverter(ParseNotation(args.value("notation").value_or("markdown")));

  fs::path pluginFolder = AppFolder() / "plugin";
  if (auto folder = args.value("plugins")) {
    std::error_code error;
    if (!fs::is_directory(*folder, error))
      throw std::runtime_error(Text(kFolderNotFound, {"plugin", *folder}));
    pluginFolder = *folder;
  }
  TWikiPlugins plugins = LoadPlugins(pluginFolder);
  TWikiSession session;
  const std::optional<std::string> wiki = args.value("wiki");
  if (wiki) session.Open(*wiki, TWikiOpenScope::FileOnly);
  converter->SetPlugins(&plugins);
  converter->SetGiveIdToHeader(!args.has("no-heading-ids"));

  std::string text = ReadInput(args.positionals());
  TPageList links;
  if (wiki) {
    links = session.LinkMapFor(text);
    converter->SetPageList(&links);
  }
  if (args.has("headings")) {
    for (const THeaderItem& item : converter->ScanHeadings(text)) {
      std::cout << item.Level << '\t' << item.Id << '\t' << item.Line << '\t' << OneLine(item.Caption)
                << '\n';
    }
  } else {
    std::cout << converter->WikiToHtml(text);
  }
  return 0;
}

const Registrar kRegistrar(Command{
    "convert",
    "[--notation markdown|pukiwiki|text] [--wiki FILE] [--plugins DIR] [--no-heading-ids] [--headings] "
    "[FILE]",
    "converts page text (FILE or standard input) to HTML; --headings lists the headings instead "
    "(level, id, line, caption)",
    RunConvert});

}  // namespace

}  // namespace brisko::cli
