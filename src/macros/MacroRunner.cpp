#include "macros/MacroRunner.h"

#include <stdexcept>

#include "wiki/Notation.h"

namespace brisko::macros {

int ScriptNotation(TNotation notation) {
  if (const TNotationInfo* info = FindNotation(notation)) return info->ScriptConstant;
  throw std::out_of_range("Invalid notation. [" + std::to_string(static_cast<int>(notation)) + "]");
}

TMacroRunner::TMacroRunner(IMacroEditor& edit, script::ScriptIO* io)
    : edit_(edit), editorApi_(edit), scriptApi_(editorApi_, regexApi_) {
  engine_.addUnit(scriptApi_.Unit());
  engine_.setIO(io);
}

TMacroRunResult TMacroRunner::Run(const std::string& code, TNotation notation,
                                  const script::RunOptions& options) {
  editorApi_.SetNotation(ScriptNotation(notation));
  std::unique_ptr<script::Program> program = engine_.compile(code);
  TMacroRunResult result;
  if (program->hasErrors()) {
    result.Failed = true;
    result.Messages = program->messages().toString();
    return result;
  }
  result.Compiled = true;
  // A run that fails or is stopped half way is still undone in one step.
  edit_.BeginMacroRun();
  script::MessageList messages;
  try {
    messages = program->run(options);
  } catch (...) {
    editorApi_.CloseUnclosedUndoBlock();
    edit_.EndMacroRun();
    throw;
  }
  editorApi_.CloseUnclosedUndoBlock();
  edit_.EndMacroRun();
  result.Failed = messages.hasErrors();
  result.Messages = messages.toString();
  return result;
}

}  // namespace brisko::macros
