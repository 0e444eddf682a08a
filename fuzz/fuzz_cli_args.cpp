// libFuzzer target: the command line. The first byte picks a command, the rest split at NUL bytes
// are its arguments. Parsing them with the command's options either fails as a usage error with a
// message, or gives arguments that parse the same again from their plain spelling
// ("--name=value", then "--" and the positionals); option values go through the commands' own
// checks. The commands whose checks live inside them are run on a wiki that does not exist and a
// macro that does nothing, so they stop at their options or at opening the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"

namespace {

using brisko::cli::Args;
using brisko::cli::EUsage;

struct TOptions {
  const char* command;
  std::vector<std::string> valued, switches;
};

// The options each command declares.
const std::vector<TOptions> kOptions = {
    {"add", {"notation", "after"}, {}},
    {"convert", {"notation", "wiki", "plugins"}, {"no-heading-ids", "headings"}},
    {"delete", {}, {}},
    {"export", {"pages", "template", "design", "ext-markdown", "ext-pukiwiki", "ext-text"}, {}},
    {"history", {"show", "restore"}, {}},
    {"import", {"notation", "exists"}, {"recursive"}},
    {"links", {}, {"to", "from"}},
    {"macro", {"notation", "select", "time-limit"}, {}},
    {"search", {}, {"regex", "match-case", "titles-only", "content-only"}},
    {"set", {"notation", "title", "read-only", "protect"}, {"text", "rewrite-links"}},
    {"sort", {"by"}, {"desc"}},
};

void CheckUsage(const EUsage& error) {
  if (*error.what() == '\0') std::abort();
}

bool Same(const Args& a, const Args& b, const TOptions& options) {
  if (a.positionals() != b.positionals() || a.help() != b.help()) return false;
  for (const auto* names : {&options.valued, &options.switches})
    for (const std::string& name : *names)
      if (a.values(name) != b.values(name)) return false;
  return true;
}

void CheckArgs(const std::vector<std::string>& argv, const TOptions& options) {
  std::optional<Args> parsed;
  try {
    parsed.emplace(argv, options.valued, options.switches);
  } catch (const EUsage& error) {
    CheckUsage(error);
    return;
  }
  const Args& args = *parsed;
  std::vector<std::string> plain;
  if (args.help()) plain.push_back("--help");
  for (const auto* names : {&options.valued, &options.switches}) {
    for (const std::string& name : *names) {
      const std::vector<std::string> values = args.values(name);
      if (args.has(name) != !values.empty()) std::abort();
      if (args.value(name) != (values.empty() ? std::nullopt : std::optional(values.back()))) std::abort();
      for (const std::string& value : values) {
        if (names == &options.switches && !value.empty()) std::abort();
        plain.push_back(names == &options.switches ? "--" + name : "--" + name + "=" + value);
      }
    }
  }
  plain.push_back("--");
  for (const std::string& positional : args.positionals()) plain.push_back(positional);
  if (!Same(args, Args(plain, options.valued, options.switches), options)) std::abort();

  const std::size_t count = args.positionals().size();
  args.requireAtMost(count);
  if (count > 0) {
    try {
      args.requireAtMost(count - 1);
      std::abort();
    } catch (const EUsage& error) {
      CheckUsage(error);
    }
  }
  try {
    args.positional(count, "X");
    std::abort();
  } catch (const EUsage& error) {
    CheckUsage(error);
  }
  for (const std::string& name : options.valued) {
    for (const std::string& value : args.values(name)) {
      try {
        if (name == "notation") brisko::cli::ParseNotation(value);
        if (name == "read-only" || name == "protect") brisko::cli::ParseOnOff(name, value);
      } catch (const EUsage& error) {
        CheckUsage(error);
      }
    }
  }
}

// Runs a command as brisko-cli would, without letting it write or wait: standard input is empty
// and standard output is thrown away.
void RunCommand(const std::string& name, std::vector<std::string> argv) {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brisko-fuzz-cli-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path path(pattern);
    std::ofstream(path / "Nothing.md") << "# Nothing\n\n## Code\n```pascal\nbegin\nend.\n```\n";
    if (!std::freopen("/dev/null", "r", stdin)) std::abort();
    return path;
  }();
  static std::ostringstream sink;
  const auto& commands = brisko::cli::Registry();
  const auto* command = [&]() -> const brisko::cli::Command* {
    for (const auto& c : commands)
      if (c.name == name) return &c;
    std::abort();
  }();
  if (name == "macro") {
    argv.insert(argv.begin(), (folder / "Nothing.md").string());
  } else {
    argv.insert(argv.begin(), {(folder / "missing.wiki").string(), "Title"});
  }
  auto* out = std::cout.rdbuf(sink.rdbuf());
  auto* err = std::cerr.rdbuf(sink.rdbuf());
  try {
    command->run(argv);
  } catch (const EUsage& error) {
    CheckUsage(error);
  } catch (const std::exception& error) {
    if (*error.what() == '\0') std::abort();
  }
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);
  sink.str("");
  if (std::filesystem::exists(folder / "missing.wiki")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1024) return 0;
  const unsigned pick = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> argv;
  for (std::size_t start = 0; start <= rest.size() && argv.size() < 32;) {
    std::size_t end = rest.find('\0', start);
    if (end == std::string_view::npos) end = rest.size();
    argv.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  const TOptions& options = kOptions[pick % kOptions.size()];
  CheckArgs(argv, options);
  // Options only: a positional would name another file.
  if (pick >= 128 &&
      (options.command == std::string_view("macro") || options.command == std::string_view("history"))) {
    std::vector<std::string> onlyOptions;
    for (const std::string& arg : argv)
      if (arg.rfind("--", 0) == 0 && arg != "--") onlyOptions.push_back(arg);
    RunCommand(options.command, onlyOptions);
  }
  return 0;
}
