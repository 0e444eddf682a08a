#include "cli/Command.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "cli/CliMessages.h"
#include "util/TextFile.h"
#include "util/Unicode.h"

namespace brisko::cli {

Args::Args(const std::vector<std::string>& argv, const std::vector<std::string>& valued,
           const std::vector<std::string>& switches) {
  auto contains = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  bool onlyPositionals = false;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (onlyPositionals || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      positionals_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyPositionals = true;
      continue;
    }
    std::string name = arg.substr(2);
    std::optional<std::string> inlineValue;
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    if (name == "help") {
      help_ = true;
    } else if (contains(valued, name)) {
      if (inlineValue) {
        options_.emplace(name, *inlineValue);
      } else {
        if (i + 1 >= argv.size()) throw EUsage(Text(kNeedsValue, {name}));
        options_.emplace(name, argv[++i]);
      }
    } else if (contains(switches, name)) {
      if (inlineValue) throw EUsage(Text(kTakesNoValue, {name}));
      options_.emplace(name, "");
    } else {
      throw EUsage(Text(kUnknownOption, {name}));
    }
  }
}

const std::string& Args::positional(std::size_t index, const char* what) const {
  if (index >= positionals_.size()) throw EUsage(Text(kMissing, {what}));
  return positionals_[index];
}

std::optional<std::string> Args::value(const std::string& name) const {
  auto range = options_.equal_range(name);
  if (range.first == range.second) return std::nullopt;
  return std::prev(range.second)->second;  // the last one given wins
}

std::vector<std::string> Args::values(const std::string& name) const {
  std::vector<std::string> out;
  auto range = options_.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
  return out;
}

bool Args::has(const std::string& name) const { return options_.count(name) > 0; }

void Args::requireAtMost(std::size_t max) const {
  if (positionals_.size() > max) throw EUsage(Text(kUnexpectedArgument, {positionals_[max]}));
}

std::vector<Command>& Registry() {
  static std::vector<Command> commands;
  return commands;
}

std::string ReadStdin() {
  std::ios::sync_with_stdio(false);
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

std::string ReadStdinText() {
  TImportedText input = ReadImportedTextStream(0);
  if (input.Problem == TTextProblem::TooLarge)
    throw std::runtime_error("standard input is larger than 64 MB; no page was written");
  if (input.Problem == TTextProblem::NotText)
    throw std::runtime_error("standard input holds NUL bytes and no UTF-16 or UTF-32 mark: not text");
  if (input.Guessed) std::cerr << "brisko-cli: standard input read as " << input.Encoding << '\n';
  // A UTF-8 mark is kept, as it always was.
  if (input.ByteOrderMark && input.Encoding == "UTF-8") input.Text.insert(0, "\xEF\xBB\xBF");
  return std::move(input.Text);
}

void PrintUsage(const Command& command) {
  // The synopsis and summary are English, so is their label.
  std::cout << "usage: brisko-cli " << command.name << ' ' << command.usage << '\n'
            << command.summary << '\n';
}

}  // namespace brisko::cli
