/*
 * Lowers a program tree whose types are already set, and can print the result as text. The walk
 * numbers the variables with slots, copies those numbers into the nodes that use them, picks a
 * type-specific operation for operators, and turns string concatenations onto the same variable
 * into appends. Slots are numbered before any node is walked, and a statement's expressions are
 * lowered before the statement itself, because the later steps read what the earlier ones stored.
 * The printer only reads the tree and shows slots and operations as lowering left them.
 */
#include "script/Lowering.h"

#include "script/StringFunctions.h"
#include "script/Utf16.h"

namespace brisko::script {
namespace {

// The choice follows the type of the result, not of the operands. Sets share the integer bit
// operations, with union as IntOr and intersection as IntAnd; just the difference has an op of its
// own. Comparisons and "in" get one op whatever types they compare. Tokens not listed give None.
Op binaryOp(const Expr& e) {
  TypeKind t = e.type->kind;
  switch (e.tok) {
    case Tok::Plus:
      return t == TypeKind::Set      ? Op::IntOr
             : t == TypeKind::Float  ? Op::FltAdd
             : t == TypeKind::String ? Op::StrAdd
                                     : Op::IntAdd;
    case Tok::Minus:
      return t == TypeKind::Set ? Op::SetDiff : t == TypeKind::Float ? Op::FltSub : Op::IntSub;
    case Tok::Star:
      return t == TypeKind::Set ? Op::IntAnd : t == TypeKind::Float ? Op::FltMul : Op::IntMul;
    case Tok::Slash:
      return Op::FltDiv;
    case Tok::KwDiv:
      return Op::IntDiv;
    case Tok::KwMod:
      return Op::IntMod;
    case Tok::KwShl:
      return Op::IntShl;
    case Tok::KwShr:
      return Op::IntShr;
    case Tok::KwAnd:
      return t == TypeKind::Boolean ? Op::BoolAnd : Op::IntAnd;
    case Tok::KwOr:
      return t == TypeKind::Boolean ? Op::BoolOr : Op::IntOr;
    case Tok::KwXor:
      return t == TypeKind::Boolean ? Op::BoolXor : Op::IntXor;
    case Tok::Eq:
      return Op::Eq;
    case Tok::NotEq:
      return Op::NotEq;
    case Tok::Less:
      return Op::Less;
    case Tok::LessEq:
      return Op::LessEq;
    case Tok::Greater:
      return Op::Greater;
    case Tok::GreaterEq:
      return Op::GreaterEq;
    case Tok::KwIn:
      return Op::In;
    default:
      return Op::None;
  }
}

class Lowerer {
 public:
  explicit Lowerer(CompiledProgram& program) : prog_(program) {}

  void run() {
    // Slots are taken from the size of this list, so it has to start empty for the first global to
    // get slot 0.
    prog_.globalTypes.clear();
    for (Variable* v : prog_.globalVars) {
      v->slot = static_cast<int>(prog_.globalTypes.size());
      prog_.globalTypes.push_back(v->type);
    }
    for (auto& g : prog_.globalInits) g.slot = g.var->slot;
    // Done for all routines before any body is walked, since expr() copies slots out of the
    // variables and would otherwise copy numbers that aren't assigned yet.
    for (auto& r : prog_.ast.routines) numberFrame(*r);
    for (auto& d : prog_.ast.items) decl(d);
    for (auto& r : prog_.ast.routines) {
      for (auto& d : r->decls) decl(d);
      if (r->body) stmt(*r->body);
    }
  }

  // Static, so that lowerExpression() can use it without a program. Children go first, then the
  // node gets its slot or op; node kinds not listed get nothing beyond that.
  static void expr(Expr& e) {
    for (auto& k : e.kids) expr(*k);
    switch (e.kind) {
      case EK::Global:
      case EK::Local:
      case EK::RefParam:
        if (e.var) e.slot = e.var->slot;
        break;
      case EK::Binary:
        e.op = binaryOp(e);
        break;
      case EK::Unary:
        if (e.tok == Tok::KwNot)
          e.op = e.type->kind == TypeKind::Boolean ? Op::BoolNot : Op::IntNot;
        else
          e.op = e.type->kind == TypeKind::Float ? Op::FltNeg : Op::IntNeg;
        break;
      default:
        break;
    }
  }

 private:
  // Slots follow the order of r.frame, and types[i] describes slot i. A frame of a, b and Result
  // gives them 0, 1 and 2, a frameSize of 3 and a resultSlot of 2; without a result that is -1.
  // The result must itself be in r.frame, or its slot would not be set here.
  void numberFrame(RoutineDecl& r) {
    std::vector<const Type*> types;
    for (Variable* v : r.frame) {
      v->slot = static_cast<int>(types.size());
      types.push_back(v->type);
    }
    r.frameSize = static_cast<int>(types.size());
    r.resultSlot = r.result ? r.result->slot : -1;
    // The key is the routine's address, so a lookup works only with this same RoutineDecl object,
    // not with a copy.
    prog_.routineSlotTypes[&r] = std::move(types);
  }

  void decl(Decl& d) {
    if (d.kind == Decl::Kind::Var) varDecl(*d.var);
    if (d.kind == Decl::Kind::Statement) stmt(*d.stmt);
  }

  void varDecl(VarDecl& v) {
    if (v.init) expr(*v.init);
    v.slots.clear();
    for (Variable* var : v.vars) v.slots.push_back(var->slot);
  }

  void body(std::vector<StmtPtr>& list) {
    for (auto& s : list) stmt(*s);
  }

  // Everything nested is lowered first, then the statement itself. The switch at the end depends
  // on that: makeAppend() reads ops and slots that expr() has just stored. The child fields are
  // tried for every kind of statement, and those that are null or empty are skipped.
  void stmt(Stmt& s) {
    for (ExprPtr* e : {&s.target, &s.value, &s.value2})
      if (*e) expr(**e);
    for (auto& p : s.pieces) expr(*p);
    if (s.decl) varDecl(*s.decl);
    body(s.body);
    body(s.elseBody);
    for (auto& b : s.branches) {
      for (auto& l : b.labels) expr(*l);
      if (b.body) stmt(*b.body);
    }
    for (auto& h : s.handlers) {
      if (h.var) h.slot = h.var->slot;
      if (h.body) stmt(*h.body);
    }
    switch (s.kind) {
      case SK::Assign:
        if (s.target->type->kind == TypeKind::String) makeAppend(s);
        break;
      case SK::CompoundAssign:
        compound(s);
        break;
      case SK::ForIn:
        s.hiddenSlot = s.hidden->slot;
        break;
      default:
        break;
    }
  }

  // Picks the operation by the target's type, so that "x += 1" becomes IntAdd for an Integer and
  // FltAdd for a Float. For a String the statement changes kind instead and its value moves into
  // pieces, leaving s.value null. With a plain variable s, "s += a" and "s := s + a" thus end up
  // in the same form.
  static void compound(Stmt& s) {
    switch (s.target->type->kind) {
      case TypeKind::String:
        s.kind = SK::AppendString;
        s.pieces.push_back(std::move(s.value));
        return;
      case TypeKind::Integer:
        s.op = s.tok == Tok::PlusAssign ? Op::IntAdd : s.tok == Tok::MinusAssign ? Op::IntSub : Op::IntMul;
        return;
      default:
        s.op = s.tok == Tok::PlusAssign    ? Op::FltAdd
               : s.tok == Tok::MinusAssign ? Op::FltSub
               : s.tok == Tok::StarAssign  ? Op::FltMul
                                           : Op::FltDiv;
    }
  }

  // s := s + a + b appends a and b in place, so building a long string is not quadratic.
  static void makeAppend(Stmt& s) {
    // Only plain variables qualify, because kind and slot are enough to tell them apart; fields
    // and elements stay ordinary assignments.
    if (s.target->kind != EK::Global && s.target->kind != EK::Local && s.target->kind != EK::RefParam) return;
    std::vector<Expr*> spine;
    Expr* e = s.value.get();
    // Concatenation nests to the left: s + a + b is ((s + a) + b). The loop goes down the left
    // operands, so spine holds the outer node, then the inner one, and e stops at s.
    while (e->kind == EK::Binary && e->op == Op::StrAdd) {
      spine.push_back(e);
      e = e->kids[0].get();
    }
    // The leftmost operand must be the target itself. Kind is compared as well as slot, since
    // global 2 and local 2 are different variables. "s := a + s" is left as it is, and so is "s :=
    // s", whose spine is empty.
    if (spine.empty() || e->kind != s.target->kind || e->slot != s.target->slot) return;
    std::vector<ExprPtr> pieces;
    // Read backwards, the spine gives the right operands in source order, here a and then b.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) pieces.push_back(std::move((*it)->kids[1]));
    s.kind = SK::AppendString;
    s.pieces = std::move(pieces);
    // The spine pointers lead into this tree, so it can be freed only after the operands have been
    // moved out.
    s.value.reset();
  }

  CompiledProgram& prog_;
};

// ---- printing

const char* exprKindName(EK k) {
  // With no default in the switch, a compiler can warn when a new kind has no label.
  switch (k) {
    case EK::Literal:
      return "Literal";
    case EK::Name:
      return "Name";
    case EK::Call:
      return "Call";
    case EK::Member:
      return "Member";
    case EK::Index:
      return "Index";
    case EK::Unary:
      return "Unary";
    case EK::Binary:
      return "Binary";
    case EK::SetLit:
      return "Set";
    case EK::Range:
      return "Range";
    case EK::Global:
      return "Global";
    case EK::Local:
      return "Local";
    case EK::RefParam:
      return "RefParam";
    case EK::Field:
      return "Field";
    case EK::Element:
      return "Element";
    case EK::StrChar:
      return "StrChar";
    case EK::CallRoutine:
      return "CallRoutine";
    case EK::CallBuiltin:
      return "CallBuiltin";
    case EK::CallHost:
      return "CallHost";
    case EK::CallMethod:
      return "CallMethod";
    case EK::CallConstructor:
      return "CallConstructor";
    case EK::PropGet:
      return "PropGet";
    case EK::HostGlobalGet:
      return "HostGlobal";
    case EK::TypeRef:
      return "Type";
    case EK::Cast:
      return "Cast";
    case EK::IsTest:
      return "Is";
    case EK::Convert:
      return "Convert";
    case EK::ArrayLit:
      return "Array";
  }
  return "?";
}

const char* opName(Op op) {
  switch (op) {
    case Op::None:
      return "";
    case Op::IntAdd:
      return "IntAdd";
    case Op::IntSub:
      return "IntSub";
    case Op::IntMul:
      return "IntMul";
    case Op::IntDiv:
      return "IntDiv";
    case Op::IntMod:
      return "IntMod";
    case Op::IntShl:
      return "IntShl";
    case Op::IntShr:
      return "IntShr";
    case Op::IntAnd:
      return "IntAnd";
    case Op::IntOr:
      return "IntOr";
    case Op::IntXor:
      return "IntXor";
    case Op::IntNeg:
      return "IntNeg";
    case Op::IntNot:
      return "IntNot";
    case Op::FltAdd:
      return "FltAdd";
    case Op::FltSub:
      return "FltSub";
    case Op::FltMul:
      return "FltMul";
    case Op::FltDiv:
      return "FltDiv";
    case Op::FltNeg:
      return "FltNeg";
    case Op::StrAdd:
      return "StrAdd";
    case Op::BoolAnd:
      return "BoolAnd";
    case Op::BoolOr:
      return "BoolOr";
    case Op::BoolXor:
      return "BoolXor";
    case Op::BoolNot:
      return "BoolNot";
    case Op::Eq:
      return "Eq";
    case Op::NotEq:
      return "NotEq";
    case Op::Less:
      return "Less";
    case Op::LessEq:
      return "LessEq";
    case Op::Greater:
      return "Greater";
    case Op::GreaterEq:
      return "GreaterEq";
    case Op::In:
      return "In";
    case Op::SetDiff:
      return "SetDiff";
  }
  return "?";
}

const char* stmtKindName(SK k) {
  switch (k) {
    case SK::Block:
      return "Block";
    case SK::Assign:
      return "Assign";
    case SK::CompoundAssign:
      return "CompoundAssign";
    case SK::AppendString:
      return "AppendString";
    case SK::ExprStmt:
      return "Call";
    case SK::If:
      return "If";
    case SK::Case:
      return "Case";
    case SK::For:
      return "For";
    case SK::ForIn:
      return "ForIn";
    case SK::While:
      return "While";
    case SK::Repeat:
      return "Repeat";
    case SK::Break:
      return "Break";
    case SK::Continue:
      return "Continue";
    case SK::Exit:
      return "Exit";
    case SK::Try:
      return "Try";
    case SK::Raise:
      return "Raise";
    case SK::VarDecl:
      return "Var";
    case SK::Empty:
      return "Empty";
  }
  return "?";
}

// Builds the text in `out`, indented by depth. Expressions come back as strings, so they fit into
// the line of the statement that holds them.
class Printer {
 public:
  std::string out;

  void program(const CompiledProgram& p) {
    for (std::size_t i = 0; i < p.globalTypes.size(); ++i)
      out += "global " + std::to_string(i) + ": " + p.globalTypes[i]->displayName() + "\n";
    for (const auto& r : p.ast.routines) {
      if (!r->body) continue;
      out += "routine " + r->name + " frame " + std::to_string(r->frameSize);
      if (r->resultSlot >= 0) out += " result " + std::to_string(r->resultSlot);
      out += "\n";
      for (const auto& d : r->decls) decl(d, 1);
      stmt(*r->body, 1);
    }
    out += "main\n";
    for (const auto& d : p.ast.items) decl(d, 1);
  }

 private:
  void line(int depth, const std::string& text) {
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + text + "\n";
  }

  void decl(const Decl& d, int depth) {
    if (d.kind == Decl::Kind::Var) varDecl(*d.var, depth);
    if (d.kind == Decl::Kind::Statement) stmt(*d.stmt, depth);
  }

  void varDecl(const VarDecl& v, int depth) {
    std::string text = "Var";
    // The prefix g marks a global slot and l a local one, so two globals initialized to 5 give
    // "Var g0 g1 := 5".
    for (int slot : v.slots) text += " " + std::string(v.global ? "g" : "l") + std::to_string(slot);
    if (v.init) text += " := " + expr(*v.init);
    line(depth, text);
  }

  // The head line is put together in a fixed order: kind, operation, target, arrow, values,
  // pieces. With s in g0 and a in g1, the lowered "s := s + a" prints as "AppendString g0 <- g1".
  // Bodies and branches follow, indented deeper.
  void stmt(const Stmt& s, int depth) {
    std::string text = stmtKindName(s.kind);
    if (s.op != Op::None) text += std::string(" ") + opName(s.op);
    if (s.kind == SK::For && s.downto) text += " downto";
    if (s.kind == SK::ForIn)
      text += " hidden " + std::string(s.hiddenGlobal ? "g" : "l") + std::to_string(s.hiddenSlot);
    if (s.target) text += " " + expr(*s.target);
    if (s.kind == SK::Assign || s.kind == SK::CompoundAssign || s.kind == SK::AppendString) text += " <-";
    if (s.value) text += " " + expr(*s.value);
    if (s.value2) text += " " + expr(*s.value2);
    for (const auto& p : s.pieces) text += " " + expr(*p);
    line(depth, text);
    if (s.decl && s.kind == SK::VarDecl) varDecl(*s.decl, depth + 1);
    for (const auto& b : s.body) stmt(*b, depth + 1);
    for (const auto& br : s.branches) {
      std::string labels = "of";
      for (const auto& l : br.labels) labels += " " + expr(*l);
      line(depth + 1, labels);
      if (br.body) stmt(*br.body, depth + 2);
    }
    for (const auto& h : s.handlers) {
      line(depth + 1,
           "on " + (h.type ? h.type->displayName() : std::string("?")) +
               (h.slot >= 0 ? std::string(h.global ? " g" : " l") + std::to_string(h.slot) : std::string()));
      if (h.body) stmt(*h.body, depth + 2);
    }
    if (!s.elseBody.empty()) {
      // The same list serves as an else part and as the finally part of a try, so hasFinally
      // decides the word.
      line(depth, s.kind == SK::Try && s.hasFinally ? "finally" : "else");
      for (const auto& b : s.elseBody) stmt(*b, depth + 1);
    }
  }

  // Literals and variables return at once as bare text. The rest leave the switch with an open
  // parenthesis, add their children and close it: g0 + 1 on integers gives "(IntAdd g0 1)".
  static std::string expr(const Expr& e) {
    std::string text = "(";
    switch (e.kind) {
      case EK::Literal:
        if (e.value.kind() == Value::Kind::String) return "'" + e.value.toString() + "'";
        if (e.value.kind() == Value::Kind::Float) return utf16ToUtf8(formatFloat(e.value.toFloat()));
        if (e.value.kind() == Value::Kind::Boolean) return e.value.toBoolean() ? "True" : "False";
        if (e.value.kind() == Value::Kind::Object) return "nil";
        return std::to_string(e.value.toInteger());
      case EK::Global:
        return "g" + std::to_string(e.slot);
      case EK::Local:
        return "l" + std::to_string(e.slot);
      case EK::RefParam:
        return "ref" + std::to_string(e.slot);
      case EK::Binary:
      case EK::Unary:
        text += opName(e.op);
        break;
      case EK::Field:
        text += "Field " + std::to_string(e.slot);
        break;
      case EK::CallRoutine:
      case EK::CallBuiltin:
      case EK::CallHost:
      case EK::CallMethod:
      case EK::CallConstructor:
        text += std::string(exprKindName(e.kind)) + " " + e.name;
        break;
      case EK::PropGet:
        text += "PropGet " + e.property->name;
        break;
      case EK::TypeRef:
      case EK::Cast:
      case EK::Convert:
        text += std::string(exprKindName(e.kind)) + " " + e.type->displayName();
        break;
      default:
        text += exprKindName(e.kind);
    }
    for (const auto& k : e.kids) text += " " + expr(*k);
    return text + ")";
  }
};

}  // namespace

void lowerProgram(CompiledProgram& program) { Lowerer(program).run(); }

// Handles one expression on its own. Its variables must have their slots already, since nothing is
// numbered here.
void lowerExpression(Expr& e) { Lowerer::expr(e); }

std::string printLowered(const CompiledProgram& program) {
  Printer p;
  p.program(program);
  return p.out;
}

}  // namespace brisko::script
