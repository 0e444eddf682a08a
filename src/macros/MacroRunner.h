#pragma once

#include <memory>
#include <string>

#include "macros/EditorApi.h"
#include "macros/MacroEditor.h"
#include "macros/RegExApi.h"
#include "macros/ScriptApi.h"
#include "script/Engine.h"
#include "storage/Notation.h"

namespace brisko::macros {

// How one run ended.
struct TMacroRunResult {
  bool Compiled = false;  // false: compile errors, nothing ran
  bool Failed = false;    // compile or run-time errors
  // Compile messages (errors, warnings and hints) when it did not compile, else the run's
  // messages; each followed by CR LF. Empty after a clean run.
  std::string Messages;
};

// The script number of a page's notation: 1 Markdown, 2 PukiWiki, 3 Text. Any other value
// throws std::out_of_range "Invalid notation. [%d]".
int ScriptNotation(TNotation notation);

// Compiles and runs macros against one editor. Editor and RegEx are the same objects for every
// run, so RegEx's stored match lives on from one run to the next.
class TMacroRunner {
 public:
  // `io` shows the scripts' dialogs; not owned; null sends them nowhere.
  TMacroRunner(IMacroEditor& edit, script::ScriptIO* io);

  // Sets the notation, compiles `code` and runs it when it compiled. Afterwards the undo
  // blocks the script left open are closed, and every change of the run undoes as one step,
  // also when the run failed or was stopped.
  TMacroRunResult Run(const std::string& code, TNotation notation, const script::RunOptions& options = {});

  TEditorApi& EditorApi() { return editorApi_; }
  TRegExApi& RegExApi() { return regexApi_; }

 private:
  IMacroEditor& edit_;
  TEditorApi editorApi_;
  TRegExApi regexApi_;
  TScriptApi scriptApi_;
  script::Engine engine_;
};

}  // namespace brisko::macros
