#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brisko::cli {

// A usage error: exit code 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Arguments of one subcommand: positionals in order, `--name value` options (repeatable) and switches.
class Args {
 public:
  // `valued` names the options that take a value; every other `--name` is a switch.
  Args(const std::vector<std::string>& argv, const std::vector<std::string>& valued,
       const std::vector<std::string>& switches);

  const std::vector<std::string>& positionals() const { return positionals_; }
  // The positional at `index`, or a usage error naming `what`.
  const std::string& positional(std::size_t index, const char* what) const;
  std::optional<std::string> value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const;
  bool has(const std::string& name) const;
  bool help() const { return help_; }
  // A usage error when more positionals than `max` were given.
  void requireAtMost(std::size_t max) const;

 private:
  std::vector<std::string> positionals_;
  std::multimap<std::string, std::string> options_;
  bool help_ = false;
};

struct Command {
  std::string name;
  std::string usage;    // the synopsis after "brisko-cli NAME"
  std::string summary;  // one line
  std::function<int(const std::vector<std::string>& argv)> run;
};

// Commands register themselves from their own source files.
std::vector<Command>& Registry();
struct Registrar {
  explicit Registrar(Command command) { Registry().push_back(std::move(command)); }
};

// Reads all of standard input as bytes.
std::string ReadStdin();
// Standard input as page text: UTF-8, else decoded as imported files are, never invalid UTF-8.
std::string ReadStdinText();
// Prints the usage of `name` to stdout.
void PrintUsage(const Command& command);

}  // namespace brisko::cli
