#include "script/Engine.h"

#include "script/Checker.h"
#include "script/ClassesUnit.h"
#include "script/Compiled.h"
#include "script/Evaluator.h"
#include "script/LargeStack.h"
#include "script/Lowering.h"
#include "script/Parser.h"
#include "script/SystemUnit.h"

namespace brisko::script {
namespace {

// Room for the default call depth limit with the sanitizers' larger frames; only the pages a
// run touches are taken.
constexpr std::size_t kScriptStackSize = std::size_t{512} << 20;

}  // namespace

// Defined here, where `CompiledProgram` is complete, as the `unique_ptr` member needs to destroy
// it.
Program::Program() = default;
Program::~Program() = default;

MessageList Program::run(const RunOptions& options) {
  if (hasErrors() || !compiled_) return messages_;
  stopRequested_.store(false);
  MessageList result;
  // The call depth limit, not the caller's stack, decides how deep a script may recurse.
  runOnLargeStack(kScriptStackSize, [&] {
    Evaluator evaluator(*compiled_, io_ ? *io_ : silentIO(), options, &stopRequested_);
    result = evaluator.run();
  });
  return result;
}

std::string Program::lowered() const {
  return hasErrors() || !compiled_ ? std::string() : printLowered(*compiled_);
}

Engine::Engine() {
  units_.push_back(makeSystemUnit());
  units_.push_back(makeClassesUnit());
}

Engine::~Engine() = default;

void Engine::addUnit(std::shared_ptr<Unit> unit) { units_.push_back(std::move(unit)); }

std::unique_ptr<Program> Engine::compile(std::string_view source) const {
  std::unique_ptr<Program> program(new Program());
  program->io_ = io_;
  auto compiled = std::make_unique<CompiledProgram>();
  compiled->units = units_;
  compiled->ast = parseProgram(source, program->messages_);
  // Names are resolved only in a tree that parsed cleanly, so that one typo gives one message.
  if (!program->messages_.hasErrors()) checkProgram(*compiled, units_, program->messages_);
  // Stored even after errors, so `run` and `lowered` test `hasErrors()` as well as the pointer.
  program->compiled_ = std::move(compiled);
  return program;
}

}  // namespace brisko::script
