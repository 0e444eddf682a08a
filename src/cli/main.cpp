#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Version.h"
#include "cli/Command.h"
#include "util/MemoryPolicy.h"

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

}  // namespace

int main(int argc, char** argv) {
  brisko::KeepFreedMemoryForReuse();
  std::ios::sync_with_stdio(false);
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
    std::cerr << "brisko-cli: unknown command '" << name << "'\n";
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
    std::cerr << "brisko-cli: " << e.what() << "\nusage: brisko-cli " << it->name << ' ' << it->usage << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "brisko-cli: " << e.what() << '\n';
    return 1;
  }
}
