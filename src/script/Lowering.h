#pragma once

#include <string>

#include "script/Compiled.h"

namespace brisko::script {

// The second pass over a program that checked cleanly: numbers each frame's variables into
// slots, picks every operator's operation from its operand types, and turns s := s + ... into
// appends in place. Name resolution and typing are done before it and are not changed by it.
void lowerProgram(CompiledProgram& program);

// Picks the operations of one expression: constants are evaluated while the program is still
// being checked.
void lowerExpression(Expr& e);

// The lowered program as text: globals, then every routine with its frame, then the top-level
// statements, one per line with its nested parts indented.
std::string printLowered(const CompiledProgram& program);

}  // namespace brisko::script
