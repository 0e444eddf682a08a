#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/Ast.h"
#include "script/HostUnit.h"
#include "script/Types.h"

namespace brisko::script {

// A host-bound global that holds a value: copied into its slot when a run starts.
struct GlobalInit {
  Variable* var;
  Value value;
  int slot = -1;  // set by lowering
};

// The checked program: the annotated tree and everything the evaluator needs beside it.
struct CompiledProgram {
  ProgramAst ast;
  TypeTable types;
  std::vector<std::shared_ptr<Unit>> units;  // keeps host functions alive while the program lives
  std::deque<Variable> variables;            // owns every variable
  std::vector<Variable*> globalVars;         // in declaration order: numbered into globalTypes by lowering
  std::vector<const Type*> globalTypes;
  std::vector<GlobalInit> globalInits;
  std::unordered_map<std::string, const Type*> classesByName;  // lower-case name
  const Type* exceptionType = nullptr;
  const Type* convertErrorType = nullptr;
  const Type* rangeErrorType = nullptr;
  const Type* divByZeroType = nullptr;
  std::unordered_map<const RoutineDecl*, std::vector<const Type*>> routineSlotTypes;
};

}  // namespace brisko::script
