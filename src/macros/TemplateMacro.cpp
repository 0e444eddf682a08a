/*
 * Applies one macro file to a text held in memory. The name is checked before a path is built from
 * it, the file is loaded, and its code runs on a TTextBuffer in place of an editor; a failed run
 * becomes a std::runtime_error carrying the messages. The buffer's text is returned in the input's
 * line breaks.
 */
#include "macros/TemplateMacro.h"

#include <chrono>
#include <stdexcept>

#include "macros/Macro.h"
#include "macros/MacroRunner.h"
#include "macros/TextBuffer.h"

namespace brisko::macros {
namespace {

// Dots and path separators are refused, so the path built from the name lies directly in the
// folder; an empty name is refused too.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The buffer breaks lines with CR LF; a text that had none gets none back.
std::string WithLineBreaksOf(const std::string& text, const std::string& input) {
  // One CR LF anywhere in the input keeps them all. For "a\nb" the buffer gives "a\r\nb" and the
  // CR is dropped again; a CR without LF stays.
  if (input.find("\r\n") != std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

std::string RunTemplateMacro(const std::filesystem::path& folder, const std::string& name,
                             const std::string& text, TNotation notation) {
  if (!IsPlainName(name)) throw std::runtime_error("Invalid macro name: " + name);
  const std::filesystem::path path = folder / (name + ".md");
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("Macro not found: " + path.string());
  TMacro macro;
  macro.LoadFromFile(path.string());
  if (macro.Code.empty()) throw std::runtime_error("Code not defined. " + path.string());
  TTextBuffer buffer(text);
  TMacroRunner runner(buffer, nullptr);
  script::RunOptions options;
  options.timeLimit = std::chrono::seconds(10);
  const TMacroRunResult result = runner.Run(macro.Code, notation, options);
  if (result.Failed) throw std::runtime_error(name + ": " + result.Messages);
  return WithLineBreaksOf(buffer.Text(), text);
}

}  // namespace brisko::macros
