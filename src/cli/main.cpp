#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "language/Language.h"
#include "util/MemoryPolicy.h"
#include "util/Unicode.h"
#include "wiki/AppFolder.h"

using brisko::cli::Command;
using brisko::cli::Registry;

namespace {

void PrintHelp(std::ostream& out) {
  out << "usage: brisko-cli COMMAND [ARGS...]\n\ncommands:\n";
  std::vector<Command> commands = Registry();
  std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.name < b.name; });
  for (const Command& c : commands)
    out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
  out << "\nEvery command takes --help.\n";
}

// The tool speaks the locale's language: Japanese for "ja", else English, through the same
// language files as the window.
std::unique_ptr<brisko::TLanguage> LoadLanguage() {
  const std::string locale = brisko::LocaleFromEnvironment();
  const bool japanese = brisko::unicode::equalsIgnoreAsciiCase(locale.substr(0, locale.find('-')), "ja");
  try {
    auto language = std::make_unique<brisko::TLanguage>((brisko::AppFolder() / "language").string());
    language->Load(japanese ? "ja" : "en");
    if (!language->CurrentId().empty()) return language;
  } catch (const std::exception&) {
    // Without the files the built-in texts speak.
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  brisko::KeepFreedMemoryForReuse();
  std::ios::sync_with_stdio(false);
  const std::unique_ptr<brisko::TLanguage> language = LoadLanguage();
  brisko::SetCaptionLanguage(language.get());
  if (argc < 2) {
    PrintHelp(std::cerr);
    return 2;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "help") {
    PrintHelp(std::cout);
    return 0;
  }
  if (name == "--version") {
    std::cout << brisko::version::kProductName << ' ' << brisko::version::kVersion << '\n';
    return 0;
  }
  auto& commands = Registry();
  auto it = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == name; });
  if (it == commands.end()) {
    std::cerr << "brisko-cli: " << brisko::cli::Text(brisko::cli::kUnknownCommand, {name}) << '\n';
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
      brisko::cli::PrintUsage(*it);
      return 0;
    }
    int rc = it->run(args);
    std::cout.flush();
    return rc;
  } catch (const brisko::cli::EUsage& e) {
    std::cerr << "brisko-cli: " << e.what() << '\n'
              << brisko::cli::Text(brisko::cli::kUsage) << " brisko-cli " << it->name << ' ' << it->usage
              << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "brisko-cli: " << brisko::cli::ErrorText(e) << '\n';
    return 1;
  }
}
