#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/HostUnit.h"
#include "script/Lexer.h"
#include "script/Types.h"
#include "script/Value.h"

namespace brisko::script {

struct Expr;
struct Stmt;
struct TypeExpr;
struct RoutineDecl;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
using TypeExprPtr = std::unique_ptr<TypeExpr>;

struct Pos {
  int line = 0;
  int column = 0;
};

// A variable as name resolution finds it: a global, or a slot in the frame of one routine.
// Lowering numbers the variables of each frame in the order they were declared.
struct Variable {
  const Type* type = nullptr;
  bool global = false;
  int slot = -1;  // set by lowering
};

enum class EK : std::uint8_t {
  // as parsed
  Literal,
  Name,
  Call,
  Member,
  Index,
  Unary,
  Binary,
  SetLit,
  Range,
  // as resolved by the checker
  Global,
  Local,
  RefParam,  // variable slots; RefParam holds a reference to the caller's variable
  Field,     // kids[0].fields[slot]
  Element,   // kids[0][kids[1]] of an array
  StrChar,   // kids[0][kids[1]] of a string
  CallRoutine,
  CallBuiltin,
  CallHost,
  CallMethod,
  CallConstructor,
  PropGet,  // kids[0] object, kids[1..] indexes
  HostGlobalGet,
  TypeRef,  // a class name before ".Create"
  Cast,     // class cast T(x) or x as T
  IsTest,
  Convert,   // Integer to Float widening
  ArrayLit,  // [a, b] as a dynamic array
};

enum class Op : std::uint8_t {
  None,
  IntAdd,
  IntSub,
  IntMul,
  IntDiv,
  IntMod,
  IntShl,
  IntShr,
  IntAnd,
  IntOr,
  IntXor,
  IntNeg,
  IntNot,
  FltAdd,
  FltSub,
  FltMul,
  FltDiv,
  FltNeg,
  StrAdd,
  BoolAnd,
  BoolOr,
  BoolXor,
  BoolNot,
  Eq,
  NotEq,
  Less,
  LessEq,
  Greater,
  GreaterEq,  // compared by operand kind
  In,
  SetDiff,  // sets are bit masks: union and intersection are IntOr and IntAnd
};

struct Expr {
  EK kind = EK::Literal;
  Pos pos;
  Tok tok = Tok::End;  // operator token as written
  Op op = Op::None;
  const Type* type = nullptr;
  const Type* operandType = nullptr;  // comparisons: the type both sides share
  std::vector<ExprPtr> kids;
  std::string name;
  Value value;
  int slot = -1;            // variable slot (from `var` once lowered), field index, builtin id
  Variable* var = nullptr;  // Global, Local, RefParam
  bool hasParens = false;
  int depth = 1;  // height of the tree below, bounded by the parser
  RoutineDecl* routine = nullptr;
  const HostMethod* method = nullptr;
  const HostProperty* property = nullptr;
  const HostGlobal* global = nullptr;
  std::vector<ParamMode> modes;  // of the called routine's parameters
};

// A deep copy: a default value or an array bound shared by several declarations, and a
// default copied into each call that leaves it out.
ExprPtr cloneExpr(const Expr& e);

enum class SK : std::uint8_t {
  Block,
  Assign,
  CompoundAssign,
  AppendString,
  ExprStmt,
  If,
  Case,
  For,
  ForIn,
  While,
  Repeat,
  Break,
  Continue,
  Exit,
  Try,
  Raise,
  VarDecl,
  Empty,
};

struct CaseBranch {
  std::vector<ExprPtr> labels;  // values or Range expressions
  StmtPtr body;
};

struct ExceptHandler {
  Pos pos;
  std::string varName;
  std::string typeName;
  const Type* type = nullptr;
  int slot = -1;
  bool global = false;
  Variable* var = nullptr;
  StmtPtr body;
};

struct VarDecl {
  Pos pos;
  std::vector<std::string> names;
  std::vector<Pos> namePositions;
  TypeExprPtr type;  // null: taken from the initial value
  ExprPtr init;
  bool isConst = false;
  // resolved
  const Type* resolved = nullptr;
  std::vector<int> slots;
  std::vector<Variable*> vars;
  bool global = false;
};

struct Stmt {
  SK kind = SK::Empty;
  Pos pos;
  Tok tok = Tok::End;
  ExprPtr target, value, value2;  // assignment; for: variable, start, stop; if/while/repeat: condition
  std::vector<StmtPtr> body;      // block, then-branch, loop body, try body
  std::vector<StmtPtr> elseBody;  // else branch, except-else, finally body
  std::vector<CaseBranch> branches;
  std::vector<ExceptHandler> handlers;
  std::unique_ptr<VarDecl> decl;  // inline var, for var
  bool downto = false;
  bool hasExcept = false, hasFinally = false;
  // For-in over a string or an array: the hidden slot holding the collection.
  int hiddenSlot = -1;
  bool hiddenGlobal = false;
  Variable* hidden = nullptr;  // the collection; the position follows in the next slot
  Op op = Op::None;
  std::vector<ExprPtr> pieces;  // AppendString: the texts appended in order
};

enum class TypeExprKind { Named, DynArray, StaticArray, Record, Enum, SetOf };

struct TypeExpr {
  TypeExprKind kind = TypeExprKind::Named;
  Pos pos;
  std::string name;
  ExprPtr low, high;
  TypeExprPtr elem;
  std::vector<std::unique_ptr<VarDecl>> fields;
  std::vector<std::string> enumNames;
};

struct ParamDecl {
  Pos pos;
  std::string name;
  TypeExprPtr type;
  ParamMode mode = ParamMode::Value;
  ExprPtr defaultValue;
  const Type* resolved = nullptr;
};

struct TypeDecl {
  Pos pos;
  std::string name;
  TypeExprPtr type;
};

struct ConstDecl {
  Pos pos;
  std::string name;
  TypeExprPtr type;
  ExprPtr value;
};

// One item of a declaration section or of the top level, in source order.
struct Decl {
  enum class Kind { Var, Const, Type, Routine, Statement } kind = Kind::Statement;
  std::unique_ptr<VarDecl> var;
  std::unique_ptr<ConstDecl> constant;
  std::unique_ptr<TypeDecl> type;
  RoutineDecl* routine = nullptr;
  StmtPtr stmt;
};

struct RoutineDecl {
  Pos pos;
  std::string name;
  bool isFunction = false;
  bool isForward = false;
  std::vector<ParamDecl> params;
  TypeExprPtr returnType;
  std::vector<Decl> decls;  // local var, const and type sections
  StmtPtr body;             // null for a forward declaration
  // resolved
  const Type* resolvedReturn = nullptr;
  int frameSize = 0;  // params first, then Result, then locals
  int resultSlot = -1;
  std::vector<Variable*> frame;  // every variable of the frame in declaration order, params first
  Variable* result = nullptr;
  RoutineDecl* implementation = nullptr;  // a forward declaration's body
  bool checked = false;
};

struct ProgramAst {
  std::vector<std::string> uses;
  std::vector<Pos> usesPositions;
  std::vector<Decl> items;
  std::vector<std::unique_ptr<RoutineDecl>> routines;  // owns every routine
};

}  // namespace brisko::script
