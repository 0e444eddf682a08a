#pragma once

#include <string_view>

#include "script/Ast.h"
#include "script/Messages.h"

namespace brisko::script {

// Deeper nesting of expressions and statements than this is refused rather than risking the
// native stack in the parser, the checker and the evaluator.
constexpr int kMaxNesting = 200;
constexpr int kMaxExpressionDepth = 512;

// Parses a whole script. Syntax errors go to `messages`; the parser resynchronises at the
// next statement so that one run reports several independent errors.
ProgramAst parseProgram(std::string_view source, MessageList& messages);

}  // namespace brisko::script
