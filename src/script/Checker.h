#pragma once

#include <memory>
#include <vector>

#include "script/Compiled.h"
#include "script/Messages.h"

namespace brisko::script {

// Resolves every name and type of a parsed program against the standard functions and the
// host units: names become variables, calls and members, and implicit conversions are made
// explicit. A program without errors is then lowered (Lowering.h) for the evaluator. Errors,
// warnings and hints go to `messages`.
void checkProgram(CompiledProgram& program, const std::vector<std::shared_ptr<Unit>>& units,
                  MessageList& messages);

}  // namespace brisko::script
