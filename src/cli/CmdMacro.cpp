#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/CliMessages.h"
#include "cli/Command.h"
#include "cli/WikiCommandSupport.h"
#include "macros/Macro.h"
#include "macros/MacroRunner.h"
#include "macros/TextBuffer.h"

namespace brisko::cli {
namespace {

// No one to answer dialogs: messages and printed text go to stderr, an input box takes its default.
class StderrIO : public script::ScriptIO {
 public:
  void showMessage(const std::string& message) override { std::cerr << message << '\n'; }
  std::string inputBox(const std::string&, const std::string&, const std::string& defaultText) override {
    return defaultText;
  }
  void print(const std::string& text) override { std::cerr << text; }
};

// The editor breaks lines with CR LF; the output keeps LF unless the input used CR LF.
std::string WithInputLineBreaks(const std::string& text, const std::string& input) {
  if (input.find("\r\n") != std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// "LINE:CHAR" or "LINE:CHAR-LINE:CHAR", counted from 1 as scripts count.
void Select(macros::TTextBuffer& buffer, const std::string& spec) {
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  char tail = 0;
  int n = std::sscanf(spec.c_str(), "%d:%d-%d:%d%c", &l1, &c1, &l2, &c2, &tail);
  if (n == 2 && spec.find('-') == std::string::npos) {
    l2 = l1;
    c2 = c1;
  } else if (n != 4) {
    throw EUsage(Text(kChoice, {"select", "LINE:CHAR, LINE:CHAR-LINE:CHAR", spec}));
  }
  // Positions before the text are its start (the buffer clamps them), and INT_MIN - 1 would overflow.
  auto index = [](int number) { return std::max(number, 1) - 1; };
  buffer.SetSelection({index(l1), index(c1)}, {index(l2), index(c2)});
}

int TimeLimitSeconds(const std::optional<std::string>& value) {
  if (!value) return 60;
  int seconds = -1;
  char tail = 0;
  if (std::sscanf(value->c_str(), "%d%c", &seconds, &tail) != 1 || seconds < 0) {
    throw EUsage(Text(kChoice, {"time-limit", "0, 1, 2 ...", *value}));
  }
  return seconds;
}

int RunMacro(const std::vector<std::string>& argv) {
  Args args(argv, {"notation", "select", "time-limit"}, {});
  args.requireAtMost(1);
  const std::string& path = args.positional(0, "MACRO.md");
  TNotation notation = ParseNotation(args.value("notation").value_or("markdown"));
  macros::TMacro macro;
  macro.LoadFromFile(path);
  if (macro.Code.empty()) throw std::runtime_error("Code not defined. " + path);

  const std::string input = ReadStdin();
  macros::TTextBuffer buffer(input);
  if (auto select = args.value("select")) Select(buffer, *select);
  StderrIO io;
  macros::TMacroRunner runner(buffer, &io);
  // Nobody can press a Stop button here, so an endless macro ends after the time limit.
  script::RunOptions options;
  options.timeLimit = std::chrono::seconds(TimeLimitSeconds(args.value("time-limit")));
  macros::TMacroRunResult result = runner.Run(macro.Code, notation, options);
  std::cerr << result.Messages;
  // What a failed run left is no result: the text goes on as it came, so that a pipe that
  // stores the output loses nothing.
  std::cout << (result.Failed ? input : WithInputLineBreaks(buffer.Text(), input));
  return result.Failed ? 1 : 0;
}

const Registrar kRegistrar(
    {"macro",
     "MACRO.md [--notation markdown|pukiwiki|text] [--select LINE:CHAR[-LINE:CHAR]] "
     "[--time-limit SECONDS]",
     "runs a macro file on the text from stdin (caret or selection from --select) and prints "
     "the result; a macro still running after the time limit (60 s, 0 for none) is stopped; "
     "a macro that fails prints the text unchanged and exits with 1",
     RunMacro});

}  // namespace
}  // namespace brisko::cli
