/*
 * Copies an expression tree node by node. Kids are cloned recursively, while types, variables,
 * routines and host entries are pointed to by both trees, so their owners must outlive the copy.
 */
#include "script/Ast.h"

namespace brisko::script {

ExprPtr cloneExpr(const Expr& e) {
  auto c = std::make_unique<Expr>();
  c->kind = e.kind;
  c->pos = e.pos;
  c->tok = e.tok;
  c->op = e.op;
  c->type = e.type;
  c->operandType = e.operandType;
  c->name = e.name;
  c->value = e.value;
  c->slot = e.slot;
  c->var = e.var;
  c->hasParens = e.hasParens;
  c->depth = e.depth;
  c->routine = e.routine;
  c->method = e.method;
  c->property = e.property;
  c->global = e.global;
  c->modes = e.modes;
  for (const auto& k : e.kids) c->kids.push_back(cloneExpr(*k));
  return c;
}

}  // namespace brisko::script
