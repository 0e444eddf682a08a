/*
 * Resolves the names and types of a parsed program and rewrites its tree in place, so that a name,
 * call or member node becomes a variable, call, field or property node with its type set. Host
 * units are declared first, then the program's types, constants and routine headers, then
 * variables, routine bodies and statements in source order. A failed check records a message and
 * throws CheckError, which the nearest guard swallows, so one run can report several errors.
 * Scopes, the current frame and the loop and handler counters are shared by these steps. The
 * program is lowered only if the message list holds no errors.
 */
#include "script/Checker.h"

#include <deque>
#include <functional>
#include <unordered_map>

#include "script/Builtins.h"
#include "script/Evaluator.h"
#include "script/Lowering.h"
#include "script/Parser.h"
#include "script/Utf16.h"
#include "util/Unicode.h"

namespace brisko::script {
namespace {

// Carries no text, because fail has already put the message in the list when this is thrown.
// Whoever catches it has nothing to report and goes on with the next item.
struct CheckError {};

// What a name stands for in a scope. The kind decides which of the later fields is filled: var for
// a variable, value for a constant, and routine, builtin, hostFn or hostGlobal for the others. The
// type stays null for routines, builtins and host functions, whose result type is worked out at
// the call.
struct Symbol {
  enum class Kind { Var, Const, Type, Routine, Builtin, HostFunction, HostGlobal } kind;
  std::string name;
  Pos pos;
  const Type* type = nullptr;
  Variable* var = nullptr;
  bool global = false;
  bool isRef = false;     // var parameter
  bool readOnly = false;  // const parameter, for-loop variable
  // Set when the name is looked up by checkName, checkCall or typeByName, for reading and writing
  // alike, so a variable that is assigned but not read gets no hint.
  bool used = false;
  // True only for variables that declareVar adds without an initial value. Parameters, Result,
  // loop variables and exception variables are left out of the hint.
  bool hintUnused = false;
  Value value;
  RoutineDecl* routine = nullptr;
  const BuiltinInfo* builtin = nullptr;
  const HostMethod* hostFn = nullptr;
  const HostGlobal* hostGlobal = nullptr;
};

// Scope keys go through this, so Foo and foo are one name, while Symbol::name keeps the spelling
// of the declaration for messages.
std::string lower(std::string_view s) { return unicode::asciiLower(s); }

// Static arrays and records are allocated whole with every variable; larger ones are refused.
constexpr std::int64_t kMaxValues = std::int64_t{1} << 22;

// The number of values a variable of this type holds (saturating above the limit).
std::int64_t valueCount(const Type* t) {
  // An empty array has n = 0, so n is tested before it divides. Comparing with kMaxValues / n
  // instead of multiplying first avoids overflow. With a limit of 4194304, 2048 arrays of 2048
  // values give exactly 4194304 and pass. With 2049 values in each, 2049 > 4194304 / 2048 = 2048,
  // and the result is limit + 1.
  if (t->kind == TypeKind::StaticArray) {
    std::int64_t n = t->high - t->low + 1, each = valueCount(t->elem);
    return n > 0 && each > kMaxValues / n ? kMaxValues + 1 : n * each;
  }
  if (t->kind == TypeKind::Record) {
    // The record itself counts as one value, so a record of two integers counts as 3. Clamping
    // after each field keeps the sum small however many large fields follow.
    std::int64_t sum = 1;
    for (const auto& f : t->fields) sum = std::min(sum + valueCount(f.type), kMaxValues + 1);
    return sum;
  }
  return 1;
}

// Punctuation names come quoted already; keywords do not.
std::string opName(Tok t) {
  std::string name = tokenName(t);
  return name[0] == '"' ? name : "\"" + name + "\"";
}

// One instance checks one program, since run does not reset the scopes, counters or symbols. The
// tree, the type table and the variables belong to the CompiledProgram, and what the checker
// leaves behind in them must not point at its own symbols.
class Checker {
 public:
  Checker(CompiledProgram& program, MessageList& messages)
      : prog_(program), types_(program.types), messages_(messages) {}

  void run(const std::vector<std::shared_ptr<Unit>>& units) {
    // In this first scope add lets a later declaration replace an earlier one without an error, so
    // a host unit may redefine a standard function under the same name.
    scopes_.emplace_back();  // standard functions and host units
    for (int i = 0; i < builtinCount(); ++i) {
      Symbol& s = add(Symbol::Kind::Builtin, builtinTable()[i].name, {});
      s.builtin = &builtinTable()[i];
    }
    // Three passes, each over all units. Type names come first, so that parents and record fields
    // can name a type from a later unit. Constants, functions and globals come last, because their
    // types may be any of those. Merging the passes would make the result depend on the order of
    // the units.
    for (const auto& u : units) declareUnitTypes(*u);
    for (const auto& u : units) completeUnitTypes(*u);
    for (const auto& u : units) declareUnitValues(*u);
    // Looked up while only the host scope exists, so a script type of the same name cannot take
    // their place. Each is null when no unit declares the class, and checkStmt tests exceptionType
    // for null before it accepts a handler or a raised object.
    prog_.exceptionType = classType("Exception");
    prog_.convertErrorType = classType("EConvertError");
    prog_.rangeErrorType = classType("ERangeError");
    prog_.divByZeroType = classType("EDivByZero");

    // Being a scope of its own, it lets the program reuse a standard or host name without a
    // duplicate error; find then reaches the program's symbol first.
    scopes_.emplace_back();  // the program's own globals
    frame_ = {true, nullptr};
    ProgramAst& ast = prog_.ast;
    // The uses clause is only compared with the unit names. The names of every unit passed in are
    // visible whether or not the clause lists it.
    for (std::size_t i = 0; i < ast.uses.size(); ++i) {
      bool known = false;
      for (const auto& u : units) known = known || unicode::equalsIgnoreAsciiCase(u->name(), ast.uses[i]);
      if (!known) error(ast.usesPositions[i], "Unknown unit \"" + ast.uses[i] + "\"");
    }
    // Types, constants and routine headers first, so that routines may call each other in any order.
    for (auto& d : ast.items) {
      // Items are taken in source order, so a type or constant can refer only to those declared
      // above it, or to host ones. The guard around each item keeps one bad declaration from
      // hiding errors in the next.
      guard([&] {
        if (d.kind == Decl::Kind::Type) declareType(*d.type);
        if (d.kind == Decl::Kind::Const) declareConst(*d.constant);
        if (d.kind == Decl::Kind::Routine) declareRoutine(*d.routine);
      });
    }
    // Variables are declared in the same pass that checks bodies and statements. A routine
    // therefore sees the globals declared above it but not those below, although it can call
    // routines from anywhere in the program.
    for (auto& d : ast.items) {
      guard([&] {
        if (d.kind == Decl::Kind::Var) declareVar(*d.var);
        if (d.kind == Decl::Kind::Routine) checkRoutine(*d.routine);
        if (d.kind == Decl::Kind::Statement) checkStmt(d.stmt);
      });
    }
    // Done last, because an implementation may come any distance after its forward declaration and
    // is linked to it by declareRoutine.
    for (auto& d : ast.items)
      if (d.kind == Decl::Kind::Routine && d.routine->isForward && !d.routine->implementation)
        error(d.routine->pos, "Forward declaration of \"" + d.routine->name + "\" has no implementation");
    hintUnused(scopes_.back());
  }

 private:
  // Where newVariable puts a variable. The routine is null while global is true, so it may be used
  // only after testing global.
  struct Frame {
    bool global;
    RoutineDecl* routine;
  };

  // ---- messages
  void error(Pos p, const std::string& text) { messages_.add(Severity::Error, p.line, p.column, text); }
  // Records the message and leaves the current check at once. As it does not return, functions
  // with a result may end in a call to it, and code after a failed test may rely on the test
  // having passed.
  [[noreturn]] void fail(Pos p, const std::string& text) {
    error(p, text);
    throw CheckError{};
  }
  template <class F>
  void guard(F&& f) {
    // Swallows CheckError alone; any other exception passes through. Whatever f changed before it
    // failed stays changed, so scopes and counters raised inside f have to be restored by f
    // itself.
    try {
      f();
    } catch (const CheckError&) {
    }
  }

  // ---- scopes
  Symbol& add(Symbol::Kind kind, const std::string& name, Pos p) {
    // A duplicate is reported but still gets a new symbol, which takes over the name. The caller
    // thus has a symbol to fill in, and later uses see the latest declaration.
    auto key = lower(name);
    auto& scope = scopes_.back();
    auto it = scope.find(key);
    if (it != scope.end() && scopes_.size() > 1) error(p, "Name \"" + name + "\" already declared");
    // Scopes and callers keep pointers and references to symbols. A deque does not move its
    // elements when it grows at the end, which a vector would do.
    symbols_.emplace_back();
    Symbol& s = symbols_.back();
    s.kind = kind;
    s.name = name;
    s.pos = p;
    scope[key] = &s;
    return s;
  }

  // Searches from the innermost scope outwards, so inner names shadow outer ones. Returns null for
  // an unknown name and does not mark the symbol as used; that is left to the caller.
  Symbol* find(const std::string& name) {
    auto key = lower(name);
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      auto f = it->find(key);
      if (f != it->end()) return f->second;
    }
    return nullptr;
  }

  void hintUnused(const std::unordered_map<std::string, Symbol*>& scope) {
    // Runs in the order of the hash map, so the hints of one scope are not added in source order.
    for (const auto& [key, s] : scope)
      if (s->kind == Symbol::Kind::Var && s->hintUnused && !s->used)
        messages_.add(Severity::Hint, s->pos.line, s->pos.column,
                      "Variable \"" + s->name + "\" declared but never used");
  }

  // A variable of the current frame; lowering gives it its slot.
  Variable* newVariable(const Type* t) {
    // Symbols, expressions and frames keep this address, so prog_.variables must not move its
    // elements as it grows. The order of calls matters too: it is the order in which lowering
    // numbers the frame.
    Variable& v = prog_.variables.emplace_back();
    v.type = t;
    v.global = frame_.global;
    (frame_.global ? prog_.globalVars : frame_.routine->frame).push_back(&v);
    return &v;
  }

  // The variable is made even if add reported a duplicate, so that every variable symbol has a
  // Variable that expressions can point to.
  Symbol& addVar(const std::string& name, Pos p, const Type* t, bool hint) {
    Symbol& s = add(Symbol::Kind::Var, name, p);
    s.type = t;
    s.global = frame_.global;
    s.var = newVariable(t);
    s.hintUnused = hint;
    return s;
  }

  // ---- host units
  const Type* classType(const std::string& name) {
    // Gives null both for an unknown name and for a name that is not a class. Callers choose their
    // own message, or none.
    Symbol* s = find(name);
    return s && s->kind == Symbol::Kind::Type && s->type->kind == TypeKind::Class ? s->type : nullptr;
  }

  // Classes are entered without their parent and records without their fields, to be completed
  // once all names are known. Enums are finished here, since their values need no other type: each
  // becomes a constant holding its position, starting at 0.
  void declareUnitTypes(const Unit& u) {
    for (const auto& c : u.classes()) {
      Type* t = types_.make(TypeKind::Class, c->name());
      t->cls.host = c.get();
      add(Symbol::Kind::Type, c->name(), {}).type = t;
      prog_.classesByName[lower(c->name())] = t;
    }
    for (const auto& r : u.records())
      add(Symbol::Kind::Type, r.name, {}).type = types_.make(TypeKind::Record, r.name);
    for (const auto& e : u.enums()) {
      Type* t = types_.make(TypeKind::Enum, e.name);
      t->enumNames = e.values;
      add(Symbol::Kind::Type, e.name, {}).type = t;
      for (std::size_t i = 0; i < e.values.size(); ++i) {
        Symbol& v = add(Symbol::Kind::Const, e.values[i], {});
        v.type = t;
        v.value = Value::integer(static_cast<std::int64_t>(i));
      }
    }
  }

  void completeUnitTypes(const Unit& u) {
    for (const auto& c : u.classes()) {
      // Symbols hold types as const, but declareUnitTypes made this one in the type table. Filling
      // in the same object lets every pointer already taken to it see the parent.
      auto* t = const_cast<Type*>(classType(c->name()));
      if (!c->parent().empty()) {
        t->cls.parent = classType(c->parent());
        if (!t->cls.parent)
          hostError("Unknown parent class \"" + c->parent() + "\" of \"" + c->name() + "\"");
      }
    }
    for (const auto& r : u.records()) {
      auto* t = const_cast<Type*>(find(r.name)->type);
      // A field whose type name is unknown still gets an entry, with the error type, so the
      // indexes of the fields after it do not shift.
      for (const auto& f : r.fields) t->fields.push_back({f.name, hostType(f.type)});
    }
  }

  void declareUnitValues(const Unit& u) {
    for (const auto& c : u.constants()) {
      Symbol& s = add(Symbol::Kind::Const, c.name, {});
      s.type = hostType(c.type);
      s.value = c.value;
    }
    for (const auto& f : u.functions()) {
      Symbol& s = add(Symbol::Kind::HostFunction, f.name, {});
      // The symbol, and later the call expression, keeps the address of the unit's own entry, so
      // the unit must stay alive as long as the compiled program is used.
      s.hostFn = &f;
    }
    for (const auto& g : u.globals()) {
      // With a getter the global stays a host access at each use and can be assigned only if it
      // has a setter. Without one it becomes an ordinary global variable of the program.
      if (g.getter) {
        Symbol& s = add(Symbol::Kind::HostGlobal, g.name, {});
        s.hostGlobal = &g;
        s.type = hostType(g.type);
        s.readOnly = !g.setter;
      } else {
        const Type* t = hostType(g.type);
        Symbol& s = add(Symbol::Kind::Var, g.name, {});
        s.type = t;
        s.global = true;
        // The frame is still the global one here, so the variable lands in globalVars. Its first
        // value is queued in globalInits, as there is no declaration in the script that could set
        // it.
        s.var = newVariable(t);
        prog_.globalInits.push_back({s.var, g.value});
      }
    }
  }

  // Host declarations are code, not script text: a bad type name there is the host's fault
  // and is reported at line 0.
  void hostError(const std::string& text) { messages_.add(Severity::Error, 0, 0, text); }

  const Type* hostType(const std::string& name) {
    // An empty name means that a host function or method returns nothing. An unknown name yields
    // the error type, which fits everything, so one bad host declaration does not cause a message
    // at each use.
    if (name.empty()) return types_.voidType();
    const Type* t = typeByName(name);
    if (!t) {
      hostError("Unknown type \"" + name + "\" in a host declaration");
      return types_.error();
    }
    return t;
  }

  const Type* typeByName(const std::string& name) {
    std::string key = lower(name);
    // Strips the nine characters of the prefix and resolves the rest by recursion, so "array of
    // array of Integer" gives an array whose element type is itself an array. A null from an
    // unknown element type is passed up.
    if (key.rfind("array of ", 0) == 0) {
      const Type* elem = typeByName(name.substr(9));
      return elem ? types_.dynArrayOf(elem) : nullptr;
    }
    // All integer names share one type and all floating names another, so Byte and Int64 are fully
    // interchangeable and Byte has no range of its own. Char is simply String.
    static const std::unordered_map<std::string, int> builtin = {
        {"integer", 0},   {"int64", 0},    {"cardinal", 0},      {"longint", 0},    {"byte", 0},
        {"word", 0},      {"smallint", 0}, {"shortint", 0},      {"longword", 0},   {"uint64", 0},
        {"nativeint", 0}, {"float", 1},    {"double", 1},        {"real", 1},       {"extended", 1},
        {"single", 1},    {"currency", 1}, {"tdatetime", 1},     {"boolean", 2},    {"string", 3},
        {"char", 3},      {"widechar", 3}, {"unicodestring", 3}, {"widestring", 3}, {"ansistring", 3},
        {"ansichar", 3}};
    // Declared types come before the built-in table, so a script or unit can give one of these
    // names a new meaning. A symbol that is not a type is passed over and the table is still
    // tried.
    if (Symbol* s = find(name); s && s->kind == Symbol::Kind::Type) {
      s->used = true;
      return s->type;
    }
    auto it = builtin.find(key);
    if (it == builtin.end()) return nullptr;
    switch (it->second) {
      case 0:
        return types_.integer();
      case 1:
        return types_.floating();
      case 2:
        return types_.boolean();
      default:
        return types_.string();
    }
  }

  // ---- declarations
  const Type* resolveType(const TypeExpr& t, const std::string& name = {}) {
    // The name is passed on only to records and enums, for use in messages. Failures throw, so
    // callers that must go on regardless use resolveOrError.
    switch (t.kind) {
      case TypeExprKind::Named: {
        const Type* r = typeByName(t.name);
        if (!r) fail(t.pos, "Unknown type \"" + t.name + "\"");
        return r;
      }
      case TypeExprKind::DynArray:
        return types_.dynArrayOf(resolveType(*t.elem));
      case TypeExprKind::StaticArray: {
        // Makes a new type each time, so two array types written out separately are different
        // types even with equal bounds. Variables that should be assignable to each other need one
        // declaration or a named type.
        Type* a = types_.make(TypeKind::StaticArray);
        // The bounds are checked and lowered where they stand, which may replace the expression
        // nodes. That is why constness is dropped here.
        ExprPtr& lo = const_cast<ExprPtr&>(t.low);
        ExprPtr& hi = const_cast<ExprPtr&>(t.high);
        Value l = constant(lo), h = constant(hi);
        if (!lo->type->isOrdinal() || !hi->type->isOrdinal())
          fail(t.pos, "Array bounds must be ordinal constants");
        a->low = l.toInteger();
        a->high = h.toInteger();
        // An upper bound one below the lower is accepted as an empty array: 1..0 passes with no
        // elements, while 1..-1 is refused. The span is limited before the element type is looked
        // at, which keeps the count in valueCount small.
        if (a->high < a->low - 1 || a->high - a->low >= kMaxValues) fail(t.pos, "Invalid array bounds");
        a->elem = resolveType(*t.elem);
        if (valueCount(a) > kMaxValues) fail(t.pos, "Array too large");
        return a;
      }
      case TypeExprKind::Record: {
        Type* r = types_.make(TypeKind::Record, name);
        for (const auto& f : t.fields) {
          const Type* ft = resolveType(*f->type);
          for (std::size_t i = 0; i < f->names.size(); ++i) {
            // A repeated field is reported but still added, and checking of the record goes on, so
            // further repeats are found in the same run.
            if (r->fieldIndex(f->names[i]) >= 0)
              error(f->namePositions[i], "Field \"" + f->names[i] + "\" already declared");
            r->fields.push_back({f->names[i], ft});
          }
        }
        if (valueCount(r) > kMaxValues) fail(t.pos, "Record too large");
        return r;
      }
      case TypeExprKind::Enum: {
        Type* e = types_.make(TypeKind::Enum, name);
        e->enumNames = t.enumNames;
        for (std::size_t i = 0; i < t.enumNames.size(); ++i) {
          // The values become constants of the scope in which the type is written, not of the
          // type, so they are used without a prefix and clash with other names declared there.
          Symbol& v = add(Symbol::Kind::Const, t.enumNames[i], t.pos);
          v.type = e;
          v.value = Value::integer(static_cast<std::int64_t>(i));
        }
        return e;
      }
      case TypeExprKind::SetOf: {
        const Type* elem = resolveType(*t.elem);
        if (!elem->isOrdinal()) fail(t.pos, "Set elements must be ordinal");
        return types_.setOf(elem);
      }
    }
    return types_.error();
  }

  // The type is resolved before its name is added, so a declaration cannot refer to itself; the
  // name would be unknown or mean an outer one.
  void declareType(TypeDecl& d) {
    const Type* t = resolveType(*d.type, d.name);
    add(Symbol::Kind::Type, d.name, d.pos).type = t;
  }

  // Evaluates an expression while checking, for constants and array bounds. The order is fixed:
  // check turns named constants into literals, isConstant relies on that, and evaluation needs the
  // lowered form.
  Value constant(ExprPtr& e) {
    check(e);
    if (!isConstant(*e)) fail(e->pos, "Constant expression expected");
    lowerExpression(*e);  // evaluated now, so lowered now
    try {
      return evaluateConstant(prog_, *e);
    } catch (const std::exception& ex) {
      // An exception from the evaluation becomes a message at the expression instead of ending the
      // check.
      fail(e->pos, ex.what());
    }
  }

  // Expects a checked expression. A constant's name is a Literal by then, so a Name or a variable
  // node falls to the default and is refused.
  bool isConstant(const Expr& e) {
    switch (e.kind) {
      case EK::Literal:
        return true;
      case EK::ArrayLit:
      case EK::Unary:
      case EK::Binary:
      case EK::Convert:
      case EK::SetLit:
      case EK::Range:
        for (const auto& k : e.kids)
          if (!isConstant(*k)) return false;
        return true;
      // Among calls, only those to the standard functions listed here count, and only when all
      // their arguments are constant. Host functions and script routines are other node kinds and
      // are refused.
      case EK::CallBuiltin:
        switch (static_cast<Builtin>(e.slot)) {
          case Builtin::Chr:
          case Builtin::Ord:
          case Builtin::Length:
          case Builtin::High:
          case Builtin::Low:
          case Builtin::UpperCase:
          case Builtin::LowerCase:
          case Builtin::Abs:
          case Builtin::Min:
          case Builtin::Max:
          case Builtin::IntToStr:
          case Builtin::Succ:
          case Builtin::Pred:
          case Builtin::Sqr:
          case Builtin::DupeString:
            for (std::size_t i = 0; i < e.kids.size(); ++i)
              if (!isConstant(*e.kids[i])) return false;
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  void declareConst(ConstDecl& d) {
    const Type* t = check(d.value);
    if (d.type) {
      // A stated type replaces the one found by check, and the value is converted before it is
      // evaluated: a Float constant written as 3 is stored as 3.0.
      t = resolveType(*d.type);
      coerce(d.value, t);
    }
    Value v = constant(d.value);
    Symbol& s = add(Symbol::Kind::Const, d.name, d.pos);
    s.type = t;
    s.value = v;
  }

  // The names are added after the type and the initial value are resolved. In "var x := x" the x
  // on the right is therefore the outer one.
  void declareVar(VarDecl& v) {
    const Type* t = nullptr;
    if (v.type) t = resolveOrError(*v.type);
    if (v.init) {
      const Type* it = check(v.init);
      if (!t) {
        if (it->kind == TypeKind::Void) fail(v.init->pos, "Expression has no value");
        // Nil and a bracketed list have no single type to give the variable: nil fits any class,
        // and a list may turn into a set or an array. A declared type settles it, so the test
        // applies only without one.
        if (it->kind == TypeKind::Nil || it->kind == TypeKind::Set)
          fail(v.init->pos, "A type is needed here");
        t = it;
      }
      coerce(v.init, t);
    }
    v.resolved = t;
    v.global = frame_.global;
    for (std::size_t i = 0; i < v.names.size(); ++i) {
      Symbol& s = addVar(v.names[i], v.namePositions[i], t, true);
      // An initial value may be a call made for its effect, and such a variable gets no unused
      // hint.
      if (v.init) s.hintUnused = false;
      v.vars.push_back(s.var);
    }
  }

  // A type that fails to resolve is reported once and stands as the error type, so that the
  // declaration it belongs to still exists.
  const Type* resolveOrError(const TypeExpr& t) {
    try {
      return resolveType(t);
    } catch (const CheckError&) {
      return types_.error();
    }
  }

  void declareRoutine(RoutineDecl& r) {
    for (auto& p : r.params) {
      // The header is entered even if a parameter type is bad; with the error type in its place,
      // calls to the routine do not fail because of that parameter.
      p.resolved = resolveOrError(*p.type);
      if (p.defaultValue) {
        guard([&] {
          check(p.defaultValue);
          coerce(p.defaultValue, p.resolved);
          // The default is cloned into calls elsewhere in the program, where a local name from
          // here would have no meaning, so it must be constant.
          if (!isConstant(*p.defaultValue)) error(p.defaultValue->pos, "Constant expression expected");
        });
      }
    }
    r.resolvedReturn = r.returnType ? resolveOrError(*r.returnType) : types_.voidType();
    // Looks only in the current scope, so a routine named like a standard or host function is a
    // new routine, not a match.
    Symbol* existing = scopes_.back().count(lower(r.name)) ? scopes_.back()[lower(r.name)] : nullptr;
    if (existing && existing->kind == Symbol::Kind::Routine && existing->routine->isForward &&
        !existing->routine->implementation && !r.isForward) {
      RoutineDecl* f = existing->routine;
      // Types are compared by identity. Named types match, but a static array written out in both
      // headers does not, because resolveType makes a new type each time.
      bool same = f->params.size() == r.params.size() && f->resolvedReturn == r.resolvedReturn;
      for (std::size_t i = 0; same && i < r.params.size(); ++i)
        same = f->params[i].resolved == r.params[i].resolved && f->params[i].mode == r.params[i].mode;
      if (!same) error(r.pos, "Declaration of \"" + r.name + "\" differs from its forward declaration");
      // The symbol keeps pointing at the forward declaration. Calls take parameter modes and
      // default values from there, and the body is reached through this link.
      f->implementation = &r;
      return;
    }
    add(Symbol::Kind::Routine, r.name, r.pos).routine = &r;
  }

  void checkRoutine(RoutineDecl& r) {
    // The body is checked through the implementation, which is an item of its own, so the forward
    // declaration needs no frame.
    if (r.isForward) return;
    Frame saved = frame_;
    frame_ = {false, &r};
    scopes_.emplace_back();
    // Parameters go in first and Result next, before any local, because the frame layout described
    // in RoutineDecl depends on the order in which variables are made.
    for (auto& p : r.params) {
      Symbol& s = addVar(p.name, p.pos, p.resolved, false);
      s.isRef = p.mode == ParamMode::Var;
      s.readOnly = p.mode == ParamMode::Const;
    }
    Symbol* result = nullptr;
    if (r.isFunction) {
      result = &addVar("Result", r.pos, r.resolvedReturn, false);
      // Assigning to the function's own name is resolved through this pointer in checkTarget.
      r.result = result->var;
    }
    routine_ = &r;
    resultSet_ = false;
    for (auto& d : r.decls) {
      guard([&] {
        if (d.kind == Decl::Kind::Var) declareVar(*d.var);
        if (d.kind == Decl::Kind::Const) declareConst(*d.constant);
        if (d.kind == Decl::Kind::Type) declareType(*d.type);
      });
    }
    guard([&] { checkStmt(r.body); });
    // Both flags are needed. A mention of Result by name marks the symbol as used, while assigning
    // to the function's name or leaving with a value in Exit sets resultSet_ without looking
    // Result up.
    if (r.isFunction && !result->used && !resultSet_)
      messages_.add(Severity::Warning, r.pos.line, r.pos.column,
                    "Result of function \"" + r.name + "\" is never set");
    hintUnused(scopes_.back());
    scopes_.pop_back();
    frame_ = saved;
    routine_ = nullptr;
    r.checked = true;
  }

  // ---- types
  bool assignable(const Type* to, const Type* from) {
    // The error type goes with everything in both directions, so a mistake already reported does
    // not cause a second message here.
    if (to == from || to->kind == TypeKind::Error || from->kind == TypeKind::Error) return true;
    switch (to->kind) {
      case TypeKind::Float:
        return from->kind == TypeKind::Integer;
      case TypeKind::DynArray:
        // The element kinds must agree as well, since the elements are not converted: Integer fits
        // Float, yet an array of Integer does not fit an array of Float. An array of a derived
        // class does fit an array of its base class. Records as elements must be the very same
        // type.
        return from->kind == TypeKind::DynArray && assignable(to->elem, from->elem) &&
               to->elem->kind == from->elem->kind &&
               (to->elem == from->elem || to->elem->kind != TypeKind::Record);
      case TypeKind::Class:
        return from->kind == TypeKind::Nil || (from->kind == TypeKind::Class && from->derivesFrom(to));
      case TypeKind::Set:
        // A set without an element type fits any set. Otherwise the element types must be
        // identical.
        return from->kind == TypeKind::Set && (from->elem == nullptr || from->elem == to->elem);
      case TypeKind::Integer:
        return false;
      default:
        return false;
    }
  }

  void coerce(ExprPtr& e, const Type* to) {
    const Type* from = e->type;
    // A list in brackets is parsed as a set literal and becomes an array only here, once the
    // target type is known. Its elements must already have been checked. A static array needs the
    // exact count: bounds 0..2 ask for 2 - 0 + 1 = 3 elements. Nested lists are handled by the
    // recursion on the elements.
    if ((to->kind == TypeKind::StaticArray || to->kind == TypeKind::DynArray) && e->kind == EK::SetLit) {
      if (to->kind == TypeKind::StaticArray &&
          static_cast<std::int64_t>(e->kids.size()) != to->high - to->low + 1)
        fail(e->pos, std::to_string(to->high - to->low + 1) + " elements expected but " +
                         std::to_string(e->kids.size()) + " found");
      for (auto& k : e->kids) {
        if (k->kind == EK::Range) fail(k->pos, "Unexpected range");
        coerce(k, to->elem);
      }
      e->kind = EK::ArrayLit;
      e->type = to;
      return;
    }
    // The type that check gave the literal came from its first element, or was a placeholder if
    // empty, so the elements are tested again against the set wanted here.
    if (to->kind == TypeKind::Set && e->kind == EK::SetLit) {
      checkSetElements(*e, to->elem);
      e->type = to;
      return;
    }
    if (!assignable(to, from)) {
      fail(e->pos, "Incompatible types: \"" + to->displayName() + "\" expected but \"" + from->displayName() +
                       "\" found");
    }
    if (to->kind == TypeKind::Float && from->kind == TypeKind::Integer) {
      // An integer literal is turned into a floating one on the spot, 3 into 3.0, so no conversion
      // is left for run time. Anything else is wrapped in a Convert node that takes over the
      // expression; e then owns the wrapper.
      if (e->kind == EK::Literal) {
        e->value = Value::floating(static_cast<double>(e->value.toInteger()));
        e->type = to;
        return;
      }
      auto c = std::make_unique<Expr>();
      c->kind = EK::Convert;
      c->pos = e->pos;
      c->type = to;
      c->kids.push_back(std::move(e));
      e = std::move(c);
    }
  }

  void checkSetElements(Expr& set, const Type* elem) {
    // The elements may have been checked before. Repeating it does no harm, because a resolved
    // node simply returns the type it already has.
    for (auto& k : set.kids) {
      if (k->kind == EK::Range) {
        check(k->kids[0]);
        check(k->kids[1]);
        coerce(k->kids[0], elem);
        coerce(k->kids[1], elem);
        k->type = elem;
      } else {
        check(k);
        coerce(k, elem);
      }
    }
  }

  // ---- expressions
  const Type* check(ExprPtr& e) {
    // The check may replace the node that e owns, so the type is written to whatever e holds
    // afterwards. A raw pointer or reference to the old node must not be used after this call.
    const Type* t = checkInner(e);
    e->type = t;
    return t;
  }

  const Type* literalType(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Integer:
        return types_.integer();
      case Value::Kind::Float:
        return types_.floating();
      case Value::Kind::Boolean:
        return types_.boolean();
      case Value::Kind::String:
        return types_.string();
      default:
        return types_.nil();
    }
  }

  const Type* checkInner(ExprPtr& e) {
    switch (e->kind) {
      case EK::Literal:
        // A literal that came from a named constant keeps its declared type. Without this an enum
        // constant, whose value is an integer, would turn into an Integer when checked again.
        return e->type ? e->type : literalType(e->value);
      case EK::Name:
        return checkName(e, false);
      case EK::Call:
        return checkCall(e);
      case EK::Member:
        return checkMember(e, nullptr);
      case EK::Index:
        return checkIndex(e);
      case EK::Unary:
        return checkUnary(*e);
      case EK::Binary:
        return checkBinary(e);
      case EK::SetLit: {
        // A set literal's element type comes from its first element; "in" re-checks against its left side.
        const Type* elem = nullptr;
        for (auto& k : e->kids) {
          const Type* t =
              k->kind == EK::Range ? (check(k->kids[0]), check(k->kids[1]), k->kids[0]->type) : check(k);
          if (k->kind == EK::Range) k->type = t;
          if (!elem) elem = t;
        }
        // An empty literal gets the error type as its element type, which lets coerce and
        // checkSetBinary fit it to any set.
        return types_.setOf(elem ? elem : types_.error());
      }
      case EK::Range:
        // Ranges are legal in set literals and case labels, and the code for those takes the two
        // ends apart itself. Reaching this point means that a range stands somewhere else.
        fail(e->pos, "Unexpected range");
      default:
        return e->type;  // already resolved (defaults copied into a call)
    }
  }

  const Type* checkName(ExprPtr& e, bool asCallee) {
    Symbol* s = find(e->name);
    if (!s) {
      // Built-in type names (High(Integer)) are not symbols.
      if (const Type* t = typeByName(e->name)) {
        e->kind = EK::TypeRef;
        e->type = t;
        return t;
      }
      fail(e->pos, "Unknown name \"" + e->name + "\"");
    }
    s->used = true;
    switch (s->kind) {
      case Symbol::Kind::Var:
        // A var parameter also belongs to a frame, so isRef is tested first; as a Local the node
        // would name the slot itself and not the caller's variable.
        e->kind = s->isRef ? EK::RefParam : (s->global ? EK::Global : EK::Local);
        e->var = s->var;
        return s->type;
      case Symbol::Kind::Const:
        // The value is copied into the tree, so nothing refers to the constant's symbol after
        // checking, and isConstant can treat the name as a literal.
        e->kind = EK::Literal;
        e->value = s->value;
        e->type = s->type;
        return s->type;
      case Symbol::Kind::Type:
        e->kind = EK::TypeRef;
        e->type = s->type;
        return s->type;
      case Symbol::Kind::HostGlobal:
        e->kind = EK::HostGlobalGet;
        e->global = s->hostGlobal;
        return s->type;
      case Symbol::Kind::Routine:
      case Symbol::Kind::Builtin:
      case Symbol::Kind::HostFunction: {
        if (asCallee) return nullptr;
        // A routine named without parentheses is called without arguments.
        auto call = std::make_unique<Expr>();
        call->kind = EK::Call;
        call->pos = e->pos;
        // The name node becomes the callee of a new call, and checkCall resolves it from there.
        // Functions without arguments can thus stand in any expression without parentheses.
        call->kids.push_back(std::move(e));
        e = std::move(call);
        return checkCall(e);
      }
    }
    return types_.error();
  }

  const Type* checkCall(ExprPtr& e) {
    // Callee and arguments are taken out because the same node is reused for the resolved call,
    // whose kids hold arguments alone, or the object first for a method.
    ExprPtr callee = std::move(e->kids[0]);
    std::vector<ExprPtr> args;
    for (std::size_t i = 1; i < e->kids.size(); ++i) args.push_back(std::move(e->kids[i]));
    e->kids.clear();
    if (callee->kind == EK::Member) return checkMember(callee, &args, &e);
    if (callee->kind != EK::Name) fail(e->pos, "Not a procedure or function");
    Symbol* s = find(callee->name);
    if (!s) fail(callee->pos, "Unknown name \"" + callee->name + "\"");
    s->used = true;
    std::string name = callee->name;
    switch (s->kind) {
      case Symbol::Kind::Routine: {
        RoutineDecl* r = s->routine;
        e->kind = EK::CallRoutine;
        e->routine = r;
        e->name = r->name;
        std::vector<ParamMode> modes;
        std::vector<const Type*> ptypes;
        std::vector<const Expr*> defaults;
        for (auto& p : r->params) {
          modes.push_back(p.mode);
          ptypes.push_back(p.resolved);
          // A null pointer marks a parameter without a default, which the call must supply.
          defaults.push_back(p.defaultValue.get());
        }
        checkArgs(*e, name, std::move(args), modes, ptypes, defaults);
        return r->resolvedReturn;
      }
      case Symbol::Kind::Builtin:
        return checkBuiltin(e, *s->builtin, std::move(args));
      case Symbol::Kind::HostFunction: {
        e->kind = EK::CallHost;
        e->method = s->hostFn;
        e->name = s->hostFn->name;
        checkHostArgs(*e, *s->hostFn, std::move(args));
        return hostType(s->hostFn->returnType);
      }
      case Symbol::Kind::Type: {
        if (args.size() != 1) fail(e->pos, "A type cast takes one argument");
        const Type* to = s->type;
        const Type* from = check(args[0]);
        e->kids.push_back(std::move(args[0]));
        // The classes need not be related for this test; casting nil is accepted too. The target
        // class is kept as the type of the node.
        if (to->kind == TypeKind::Class && (from->kind == TypeKind::Class || from->kind == TypeKind::Nil)) {
          e->kind = EK::Cast;
          return to;
        }
        if (to->isOrdinal() && from->isOrdinal()) {
          e->kind = EK::Cast;
          return to;
        }
        if (to == from) {
          // The argument is first moved out of e, since assigning to e destroys the node that held
          // it. A cast to the same type leaves no trace in the tree.
          ExprPtr inner = std::move(e->kids[0]);
          e = std::move(inner);
          return to;
        }
        if (to->kind == TypeKind::Float && from->kind == TypeKind::Integer) {
          e->kind = EK::Convert;
          return to;
        }
        fail(e->pos,
             "Invalid type cast from \"" + from->displayName() + "\" to \"" + to->displayName() + "\"");
      }
      default:
        fail(callee->pos, "\"" + name + "\" cannot be called");
    }
  }

  // Routines and the standard functions change their var arguments in place; host calls
  // write them back afterwards, so a property will do for those.
  void requirePlace(const Expr& e, std::size_t i, const std::string& name) {
    // Characters of a string, properties and host globals pass checkTarget but are missing here,
    // so s[1] can be assigned to and yet not be passed as a var argument to a routine.
    if (e.kind == EK::Global || e.kind == EK::Local || e.kind == EK::RefParam || e.kind == EK::Field ||
        e.kind == EK::Element)
      return;
    fail(e.pos, "Argument " + std::to_string(i + 1) + " of \"" + name + "\" must be a variable");
  }

  void checkArgs(Expr& call, const std::string& name, std::vector<ExprPtr> args,
                 const std::vector<ParamMode>& modes, const std::vector<const Type*>& ptypes,
                 const std::vector<const Expr*>& defaults, bool hostCall = false) {
    if (args.size() > ptypes.size())
      fail(args[ptypes.size()]->pos, "Too many arguments for \"" + name + "\"");
    // Fills up from the right: with parameters a and b = 2, a call with one argument gets a copy
    // of the 2 at index 1. Each call needs its own copy, because checking and lowering change the
    // nodes.
    for (std::size_t i = args.size(); i < ptypes.size(); ++i) {
      if (!defaults[i]) fail(call.pos, "Not enough arguments for \"" + name + "\"");
      args.push_back(cloneExpr(*defaults[i]));
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (modes[i] == ParamMode::Var) {
        checkTarget(args[i], false);
        if (!hostCall) requirePlace(*args[i], i, name);
        // A var argument is written as well as read, so its type must match exactly and no
        // conversion applies: an Integer variable cannot be passed for a Float parameter. Dynamic
        // arrays with the same element type count as equal.
        if (args[i]->type != ptypes[i] &&
            !(args[i]->type->kind == TypeKind::DynArray && ptypes[i]->kind == TypeKind::DynArray &&
              args[i]->type->elem == ptypes[i]->elem))
          fail(args[i]->pos, "Argument " + std::to_string(i + 1) + " of \"" + name +
                                 "\" must be a variable of type \"" + ptypes[i]->displayName() + "\"");
      } else {
        check(args[i]);
        coerce(args[i], ptypes[i]);
      }
      call.kids.push_back(std::move(args[i]));
    }
    // Kept parallel to kids, one mode per argument. Code that adds a kid later has to add a mode
    // too, as the method call in resolveMember does.
    call.modes = modes;
  }

  void checkHostArgs(Expr& call, const HostMethod& m, std::vector<ExprPtr> args) {
    std::vector<ParamMode> modes;
    std::vector<const Type*> ptypes;
    std::vector<const Expr*> defaults;
    for (const auto& p : m.params) {
      modes.push_back(p.mode);
      ptypes.push_back(hostType(p.type));
      // Host parameters have no defaults here, so a host call must give all its arguments.
      defaults.push_back(nullptr);
    }
    checkArgs(call, m.name, std::move(args), modes, ptypes, defaults, true);
  }

  // Finds a method or property along the class chain.
  const HostMethod* findMethod(const Type* cls, const std::string& name, bool constructor) {
    // Starts at the class itself, so a member of a derived class hides one of the same name
    // further up. The first match by name wins whatever its parameters, so there is no choice
    // between overloads. Constructors are inherited in the same way.
    for (const Type* t = cls; t; t = t->cls.parent) {
      const auto& list = constructor ? t->cls.host->constructors() : t->cls.host->methods();
      for (const auto& m : list)
        if (unicode::equalsIgnoreAsciiCase(m.name, name)) return &m;
    }
    return nullptr;
  }
  const HostProperty* findProperty(const Type* cls, const std::string& name) {
    for (const Type* t = cls; t; t = t->cls.parent)
      for (const auto& p : t->cls.host->properties())
        if (unicode::equalsIgnoreAsciiCase(p.name, name)) return &p;
    return nullptr;
  }
  const HostProperty* findDefaultProperty(const Type* cls) {
    for (const Type* t = cls; t; t = t->cls.parent)
      for (const auto& p : t->cls.host->properties())
        if (p.isDefault) return &p;
    return nullptr;
  }

  // obj.Name, obj.Name(args), TClass.Create(args). `args` is set when called with parentheses;
  // `call` then receives the resolved call.
  const Type* checkMember(ExprPtr& e, std::vector<ExprPtr>* args, ExprPtr* call = nullptr) {
    ExprPtr& obj = e->kids[0];
    // The right side runs first and may replace obj, for instance when a function named without
    // parentheses becomes a call. The type then goes to the new node.
    obj->type = obj->kind == EK::Name ? checkName(obj, false) : check(obj);
    return resolveMember(e, args, call);
  }

  // The member of obj.Name once obj is checked.
  const Type* resolveMember(ExprPtr& e, std::vector<ExprPtr>* args, ExprPtr* call) {
    ExprPtr& obj = e->kids[0];
    const Type* ot = obj->type;
    // For a call the result goes into the call node and not into the member node, which is then
    // dropped by checkCall. Without parentheses the member node itself is replaced.
    ExprPtr& out = call ? *call : e;
    std::vector<ExprPtr> noArgs;
    std::vector<ExprPtr>& a = args ? *args : noArgs;
    if (obj->kind == EK::TypeRef) {
      if (ot->kind != TypeKind::Class)
        fail(e->pos, "\"" + ot->displayName() + "\" has no member \"" + e->name + "\"");
      const HostMethod* ctor = findMethod(ot, e->name, true);
      if (!ctor) fail(e->pos, "Unknown constructor \"" + e->name + "\" of \"" + ot->displayName() + "\"");
      auto c = std::make_unique<Expr>();
      c->kind = EK::CallConstructor;
      c->pos = e->pos;
      c->method = ctor;
      c->name = ctor->name;
      // The result has the class named in the script, even when the constructor was found in one
      // of its ancestors.
      c->type = ot;
      checkHostArgs(*c, *ctor, std::move(a));
      out = std::move(c);
      return ot;
    }
    if (ot->kind == TypeKind::Record) {
      int idx = ot->fieldIndex(e->name);
      if (idx < 0) fail(e->pos, "Unknown field \"" + e->name + "\" of \"" + ot->displayName() + "\"");
      // A non-null args means that parentheses were written, even empty ones, and a field cannot
      // be called.
      if (args) fail(e->pos, "\"" + e->name + "\" is not a method");
      e->kind = EK::Field;
      e->slot = idx;
      return ot->fields[idx].type;
    }
    if (ot->kind == TypeKind::Class) {
      if (const HostMethod* m = findMethod(ot, e->name, false)) {
        auto c = std::make_unique<Expr>();
        c->kind = EK::CallMethod;
        c->pos = e->pos;
        c->method = m;
        c->name = m->name;
        // The object is taken out of the member node first, because assigning to out below may
        // destroy that node. It goes in front of the arguments only after they are checked, since
        // checkHostArgs counts and appends the arguments alone.
        ExprPtr objHeld = std::move(obj);
        checkHostArgs(*c, *m, std::move(a));
        c->kids.insert(c->kids.begin(), std::move(objHeld));
        // Gives the object a mode of its own, so that modes[i] still belongs to kids[i] after the
        // insertion.
        c->modes.insert(c->modes.begin(), ParamMode::Value);
        out = std::move(c);
        return hostType(m->returnType);
      }
      if (const HostProperty* p = findProperty(ot, e->name)) {
        if (args) fail(e->pos, "\"" + e->name + "\" is a property");
        // An indexed property with its brackets is handled by checkIndex before it gets here, so
        // this one was written without them.
        if (!p->indexes.empty()) fail(e->pos, "Property \"" + e->name + "\" needs an index");
        e->kind = EK::PropGet;
        e->property = p;
        return hostType(p->type);
      }
      fail(e->pos, "Unknown member \"" + e->name + "\" of \"" + ot->displayName() + "\"");
    }
    if (ot->kind == TypeKind::Error) return ot;
    fail(e->pos, "\"" + ot->displayName() + "\" has no member \"" + e->name + "\"");
  }

  const Type* checkIndex(ExprPtr& e) {
    ExprPtr& base = e->kids[0];
    // obj.Prop[i, j]: an indexed property takes every index at once.
    if (base->kind == EK::Member) {
      ExprPtr& obj = base->kids[0];
      const Type* ot = obj->kind == EK::Name ? checkName(obj, false) : check(obj);
      obj->type = ot;
      if (ot->kind == TypeKind::Class) {
        const HostProperty* p = findProperty(ot, base->name);
        // The object was checked just above, so the paths from here use resolveMember or
        // propertyIndex and not checkMember. Without indexes of its own, the member is read first
        // and the brackets apply to its value.
        if (p && !p->indexes.empty()) return propertyIndex(e, std::move(obj), p);
      }
      base->type = resolveMember(base, nullptr, nullptr);
    } else {
      check(base);
    }
    const Type* bt = base->type;
    if (bt->kind == TypeKind::Class) {
      // Brackets on an object go to its default property, which receives all the indexes at once,
      // so this must come before the splitting below.
      const HostProperty* p = findDefaultProperty(bt);
      if (!p) fail(e->pos, "\"" + bt->displayName() + "\" has no default property");
      return propertyIndex(e, std::move(base), p);
    }
    // a[i, j] is a[i][j]
    while (e->kids.size() > 2) {
      // Peels off one index per round. For a[i, j, k] the kids a, i, j, k become (a[i]), j, k and
      // then (a[i][j]), k. Each new inner node is checked at once, since the next level needs its
      // type. The last pair stays in e and is resolved below.
      auto inner = std::make_unique<Expr>();
      inner->kind = EK::Index;
      inner->pos = e->pos;
      inner->kids.push_back(std::move(e->kids[0]));
      inner->kids.push_back(std::move(e->kids[1]));
      e->kids.erase(e->kids.begin());
      e->kids[0] = std::move(inner);
      check(e->kids[0]);
    }
    const Type* t = e->kids[0]->type;
    const Type* it = check(e->kids[1]);
    if (t->kind == TypeKind::String) {
      coerce(e->kids[1], types_.integer());
      e->kind = EK::StrChar;
      // There is no character type, so one character of a string is again a String.
      return types_.string();
    }
    if (t->kind == TypeKind::DynArray || t->kind == TypeKind::StaticArray) {
      // Any ordinal will do as an index, an enum value for example, and it is not converted or
      // matched against the type of the bounds.
      if (!it->isOrdinal() && it->kind != TypeKind::Error)
        fail(e->kids[1]->pos, "Array index must be ordinal");
      e->kind = EK::Element;
      return t->elem;
    }
    if (t->kind == TypeKind::Error) return t;
    fail(e->pos, "\"" + t->displayName() + "\" cannot be indexed");
  }

  const Type* propertyIndex(ExprPtr& e, ExprPtr obj, const HostProperty* p) {
    std::vector<ExprPtr> indexes;
    // The object arrives as a separate argument, already detached from e. Clearing the kids would
    // otherwise destroy it along with the member node that held it.
    for (std::size_t i = 1; i < e->kids.size(); ++i) indexes.push_back(std::move(e->kids[i]));
    e->kids.clear();
    if (indexes.size() != p->indexes.size())
      fail(e->pos, "Property \"" + p->name + "\" takes " + std::to_string(p->indexes.size()) + " index(es)");
    e->kind = EK::PropGet;
    e->property = p;
    e->kids.push_back(std::move(obj));
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      check(indexes[i]);
      coerce(indexes[i], hostType(p->indexes[i].type));
      e->kids.push_back(std::move(indexes[i]));
    }
    return hostType(p->type);
  }

  const Type* checkUnary(Expr& e) {
    const Type* t = check(e.kids[0]);
    // "not" works on Boolean and, bit by bit, on Integer, but not on Float. The other unary
    // operators need a number. In both cases the result has the type of the operand.
    if (e.tok == Tok::KwNot) {
      if (t->kind == TypeKind::Boolean || t->kind == TypeKind::Integer) return t;
    } else {
      if (t->isNumeric()) return t;
    }
    if (t->kind == TypeKind::Error) return t;
    fail(e.pos, "Operator " + opName(e.tok) + " cannot be applied to \"" + t->displayName() + "\"");
  }

  // Decides whether the two operand types fit the operator, converts them where needed and returns
  // the result type. For comparisons it also fills operandType, because the result is Boolean and
  // no longer shows what was compared. The op field is not set here.
  const Type* checkBinary(ExprPtr& ep) {
    Expr& e = *ep;
    if (e.tok == Tok::KwIn) return checkIn(e);
    if (e.tok == Tok::KwIs || e.tok == Tok::KwAs) {
      const Type* l = check(e.kids[0]);
      const Type* r = check(e.kids[1]);
      if (e.kids[1]->kind != EK::TypeRef || r->kind != TypeKind::Class)
        fail(e.kids[1]->pos, "Class type expected");
      if (l->kind != TypeKind::Class && l->kind != TypeKind::Nil) fail(e.kids[0]->pos, "Object expected");
      if (e.tok == Tok::KwIs) {
        e.kind = EK::IsTest;
        e.operandType = r;
        return types_.boolean();
      }
      e.kind = EK::Cast;
      // The class name is dropped since the returned class becomes the type of the node, which
      // leaves the same shape as a cast written as T(x).
      e.kids.pop_back();
      return r;
    }
    const Type* l = check(e.kids[0]);
    const Type* r = check(e.kids[1]);
    if (l->kind == TypeKind::Error || r->kind == TypeKind::Error) return types_.error();
    if (l->kind == TypeKind::Set || r->kind == TypeKind::Set) return checkSetBinary(e, l, r);
    auto bad = [&]() -> const Type* {
      fail(e.pos, "Operator " + opName(e.tok) + " cannot be applied to \"" + l->displayName() + "\" and \"" +
                      r->displayName() + "\"");
    };
    bool ints = l->kind == TypeKind::Integer && r->kind == TypeKind::Integer;
    bool nums = l->isNumeric() && r->isNumeric();
    bool bools = l->kind == TypeKind::Boolean && r->kind == TypeKind::Boolean;
    auto toFloat = [&] {
      coerce(e.kids[0], types_.floating());
      coerce(e.kids[1], types_.floating());
    };
    // Two integers also satisfy nums, so the cases test ints first; otherwise 1 + 2 would become
    // Float. Division with a slash has no such test: 7 / 2 is computed as 7.0 / 2.0, while "div"
    // takes integers only.
    switch (e.tok) {
      case Tok::Plus:
        if (ints) return l;
        if (nums) return toFloat(), types_.floating();
        if (l->kind == TypeKind::String && r->kind == TypeKind::String) return l;
        return bad();
      case Tok::Minus:
      case Tok::Star:
        if (ints) return l;
        if (nums) return toFloat(), types_.floating();
        return bad();
      case Tok::Slash:
        if (nums) return toFloat(), types_.floating();
        return bad();
      case Tok::KwDiv:
        if (ints) return l;
        return bad();
      case Tok::KwMod:
        if (ints) return l;
        return bad();
      case Tok::KwShl:
        if (ints) return l;
        return bad();
      case Tok::KwShr:
        if (ints) return l;
        return bad();
      case Tok::KwAnd:
        if (bools) return l;
        if (ints) return l;
        return bad();
      case Tok::KwOr:
        if (bools) return l;
        if (ints) return l;
        return bad();
      case Tok::KwXor:
        if (bools) return l;
        if (ints) return l;
        return bad();
      case Tok::Eq:
      case Tok::NotEq:
      case Tok::Less:
      case Tok::LessEq:
      case Tok::Greater:
      case Tok::GreaterEq: {
        bool equality = e.tok == Tok::Eq || e.tok == Tok::NotEq;
        if (ints) return e.operandType = l, types_.boolean();
        if (nums) return toFloat(), e.operandType = types_.floating(), types_.boolean();
        if (l->kind == TypeKind::String && r->kind == TypeKind::String)
          return e.operandType = l, types_.boolean();
        // Enums compare only within one enum type, in contrast to integers and floats, which meet
        // as Float.
        if (bools || (l->kind == TypeKind::Enum && l == r)) return e.operandType = l, types_.boolean();
        // Objects have no order, so they can only be tested for equality, with each other or with
        // nil. Nil as the operand type stands for both cases, and the two classes need not be
        // related.
        if (equality && (l->kind == TypeKind::Class || l->kind == TypeKind::Nil) &&
            (r->kind == TypeKind::Class || r->kind == TypeKind::Nil))
          return e.operandType = types_.nil(), types_.boolean();
        return bad();
      }
      default:
        return bad();
    }
  }

  // Union, difference, intersection, equality and inclusion of two sets of one element type.
  const Type* checkSetBinary(Expr& e, const Type* l, const Type* r) {
    auto bad = [&]() -> const Type* {
      fail(e.pos, "Operator " + opName(e.tok) + " cannot be applied to \"" + l->displayName() + "\" and \"" +
                      r->displayName() + "\"");
    };
    if (l->kind != TypeKind::Set || r->kind != TypeKind::Set) return bad();
    // A literal takes the type of the other side; an empty literal fits any set.
    auto known = [](const Expr& x) {
      return x.kind != EK::SetLit || (x.type->elem && x.type->elem->kind != TypeKind::Error);
    };
    // Takes the type of a side that is not a literal, the left one first. In "[] = s" that is the
    // type of s. With two literals the left one decides, unless its element type is unknown, as
    // when it is empty.
    const Type* st = e.kids[0]->kind != EK::SetLit   ? l
                     : e.kids[1]->kind != EK::SetLit ? r
                     : known(*e.kids[0])             ? l
                                                     : r;
    // Literals are fitted to the chosen type before the two sides are compared, because a
    // literal's own set type came from its first element alone.
    for (auto& k : e.kids)
      if (k->kind == EK::SetLit && k->type != st && st->elem && st->elem->kind != TypeKind::Error)
        coerce(k, st);
    if (!assignable(st, e.kids[0]->type) || !assignable(st, e.kids[1]->type)) return bad();
    if (st->elem && !st->elem->isOrdinal() && st->elem->kind != TypeKind::Error)
      fail(e.pos, "Set elements must be ordinal");
    // The arithmetic signs give a set again and the comparisons a Boolean. Strict "<" and ">" fall
    // to the default and are refused.
    switch (e.tok) {
      case Tok::Plus:
      case Tok::Minus:
      case Tok::Star:
        return st;
      case Tok::Eq:
      case Tok::NotEq:
      case Tok::LessEq:
      case Tok::GreaterEq:
        break;
      default:
        return bad();
    }
    e.operandType = st;
    return types_.boolean();
  }

  const Type* checkIn(Expr& e) {
    const Type* l = check(e.kids[0]);
    // The literal's elements are checked against the type on the left and not against each other.
    // This also allows strings on the left, as in c in ["a", "b"], although a String could not be
    // the element type of a declared set.
    if (e.kids[1]->kind == EK::SetLit) {
      if (!l->isOrdinal() && l->kind != TypeKind::String && l->kind != TypeKind::Error)
        fail(e.kids[0]->pos, "Ordinal or character expected before \"in\"");
      checkSetElements(*e.kids[1], l);
      e.kids[1]->type = types_.setOf(l);
      e.operandType = l;
      return types_.boolean();
    }
    const Type* r = check(e.kids[1]);
    if (r->kind == TypeKind::DynArray || r->kind == TypeKind::StaticArray) {
      coerce(e.kids[0], r->elem);
      e.operandType = r->elem;
      return types_.boolean();
    }
    if (r->kind == TypeKind::Set) {
      coerce(e.kids[0], r->elem);
      e.operandType = r->elem;
      return types_.boolean();
    }
    if (r->kind == TypeKind::String && l->kind == TypeKind::String) {
      e.operandType = r;  // substring test
      return types_.boolean();
    }
    fail(e.pos, "Set or array expected after \"in\"");
  }

  // ---- builtins
  const Type* checkBuiltin(ExprPtr& e, const BuiltinInfo& b, std::vector<ExprPtr> args) {
    e->kind = EK::CallBuiltin;
    e->slot = static_cast<int>(b.id);
    e->name = b.name;
    std::string spec = b.params;
    // The position of the question mark equals the number of required arguments. A spec of "si?i"
    // gives required = 2 and letters "sii", so two or three arguments are accepted.
    std::size_t required = spec.find('?');
    if (required == std::string::npos) required = spec.size();
    std::string letters;
    for (char c : spec)
      if (c != '?') letters += c;
    if (args.size() < required) fail(e->pos, "Not enough arguments for \"" + std::string(b.name) + "\"");
    if (args.size() > letters.size())
      fail(args[letters.size()]->pos, "Too many arguments for \"" + std::string(b.name) + "\"");
    bool anyFloat = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
      ExprPtr& a = args[i];
      char c = letters[i];
      auto argError = [&](const char* what) {
        fail(a->pos, "Argument " + std::to_string(i + 1) + " of \"" + b.name + "\": " + what +
                         " expected but \"" + a->type->displayName() + "\" found");
      };
      switch (c) {
        case 'S':
        case 'D':
        case 'T':
        case 'V': {
          // These letters name arguments that the function changes. A value or a property will not
          // do, and the argument is not converted, so only its kind is tested.
          checkTarget(a, false);
          requirePlace(*a, i, b.name);
          const Type* t = a->type;
          if (t->kind == TypeKind::Error) break;
          if (c == 'S' && t->kind != TypeKind::String) argError("String variable");
          if (c == 'D' && t->kind != TypeKind::String && t->kind != TypeKind::DynArray)
            argError("String or dynamic array variable");
          if (c == 'V' && !t->isOrdinal()) argError("Ordinal variable");
          if (c == 'T' && t->kind != TypeKind::Set) argError("Set variable");
          break;
        }
        case 'c':
          if (a->kind != EK::SetLit) {
            check(a);
            if (a->type->kind != TypeKind::DynArray) argError("[...]");
          } else {
            // Elements may have different types here, so they are checked one by one without being
            // fitted to a common type. The set type without an element type marks such a mixed
            // list.
            for (auto& k : a->kids) {
              if (k->kind == EK::Range) fail(k->pos, "Unexpected range");
              check(k);
            }
            a->type = types_.setOf(nullptr);
          }
          break;
        case 'F': {
          // The flags belong to an enum that a host unit or the script must have declared under
          // this name. Without it, any call that passes flags is refused.
          Symbol* flags = find("TReplaceFlag");
          if (a->kind != EK::SetLit || !flags || flags->kind != Symbol::Kind::Type)
            fail(a->pos, "Replace flags expected");
          checkSetElements(*a, flags->type);
          a->type = types_.setOf(flags->type);
          break;
        }
        default: {
          const Type* t = check(a);
          if (t->kind == TypeKind::Error) break;
          switch (c) {
            case 'i':
              coerceArg(a, types_.integer(), i, b);
              break;
            case 'f':
              coerceArg(a, types_.floating(), i, b);
              break;
            case 's':
              coerceArg(a, types_.string(), i, b);
              break;
            case 'b':
              coerceArg(a, types_.boolean(), i, b);
              break;
            case 'n':
              if (!t->isNumeric()) argError("Number");
              // Remembered for the whole call, since one Float among the arguments changes the
              // type of all of them and of the result.
              anyFloat = anyFloat || t->kind == TypeKind::Float;
              break;
            case 'o':
              if (!t->isOrdinal() && t->kind != TypeKind::String) argError("Ordinal");
              break;
            case 'L':
              // Besides values, a type name is accepted when it is an enum, Integer or a static
              // array, as in High(Integer). It is told apart by its node kind, so a variable of
              // type Integer is still refused.
              if (t->kind != TypeKind::String && t->kind != TypeKind::DynArray &&
                  t->kind != TypeKind::StaticArray &&
                  !(a->kind == EK::TypeRef && (t->kind == TypeKind::Enum || t->kind == TypeKind::Integer ||
                                               t->kind == TypeKind::StaticArray)))
                argError("String or array");
              break;
            case 'A':
              if (t->kind != TypeKind::DynArray && t->kind != TypeKind::StaticArray) argError("Array");
              if (t->elem->kind != TypeKind::String) argError("Array of String");
              break;
            case 'x':
              if (t->kind == TypeKind::Void) argError("Value");
              break;
          }
        }
      }
    }
    // With letters "nn" and arguments 1 and 2.5, the 1 becomes 1.0 and a result letter of n gives
    // Float. With 1 and 2 nothing changes and the result is Integer.
    if (anyFloat)
      for (auto& a : args) coerce(a, types_.floating());
    // Include and Exclude take an element of the set's own type.
    if ((b.id == Builtin::Include || b.id == Builtin::Exclude) && args[0]->type->kind == TypeKind::Set &&
        args[0]->type->elem)
      coerce(args[1], args[0]->type->elem);
    // Read before the next line moves the arguments into the call, which leaves null pointers in
    // args.
    const Type* first = args.empty() ? nullptr : args[0]->type;
    for (auto& a : args) e->kids.push_back(std::move(a));
    switch (b.result) {
      case 'v':
        return types_.voidType();
      case 'i':
        return types_.integer();
      case 'f':
        return types_.floating();
      case 's':
        return types_.string();
      case 'b':
        return types_.boolean();
      case 'n':
        return anyFloat ? types_.floating() : types_.integer();
      case 'a':
        return types_.dynArrayOf(types_.string());
      case 'e':
        return first;
      case 'R':
        return e->kids.empty() ? types_.floating() : types_.integer();
      case 'E':
        if (first->kind == TypeKind::Enum) return first;
        return types_.integer();
    }
    return types_.error();
  }

  void coerceArg(ExprPtr& a, const Type* to, std::size_t i, const BuiltinInfo& b) {
    // The same test is made in coerce, but its message would not say which argument of which
    // function is wrong.
    if (!assignable(to, a->type))
      fail(a->pos, "Argument " + std::to_string(i + 1) + " of \"" + b.name + "\": \"" + to->displayName() +
                       "\" expected but \"" + a->type->displayName() + "\" found");
    coerce(a, to);
  }

  // ---- statements
  // Checks an assignable place; `assigning` also refuses read-only places.
  const Type* checkTarget(ExprPtr& e, bool assigning) {
    // With assigning set, the function's own name stands for Result. For a var argument the flag
    // is false, and the name is then taken as a call to the function, which the switch below
    // refuses.
    if (e->kind == EK::Name && routine_ && routine_->isFunction &&
        unicode::equalsIgnoreAsciiCase(e->name, routine_->name) && assigning) {
      e->kind = EK::Local;
      e->var = routine_->result;
      e->type = routine_->resolvedReturn;
      resultSet_ = true;
      return e->type;
    }
    // The symbol is fetched before the check, since afterwards the node is no longer a Name. It
    // stays null for fields, elements and properties.
    Symbol* s = e->kind == EK::Name ? find(e->name) : nullptr;
    const Type* t = check(e);
    switch (e->kind) {
      case EK::Global:
      case EK::Local:
      case EK::RefParam:
        // Refuses const parameters and running loop variables whatever the value of assigning, so
        // they cannot be passed as var arguments either.
        if (s && s->readOnly) fail(e->pos, "\"" + s->name + "\" cannot be changed here");
        if (s && unicode::equalsIgnoreAsciiCase(s->name, "Result")) resultSet_ = true;
        return t;
      case EK::Field:
      case EK::Element:
        // Changing a part needs a variable to hold the whole. An element of an array that a
        // property returned is refused, even if the property has a setter.
        checkTargetBase(*e->kids[0]);
        return t;
      case EK::StrChar:
        checkTargetBase(*e->kids[0]);
        return t;
      case EK::PropGet:
        if (!e->property->setter) fail(e->pos, "Property \"" + e->property->name + "\" is read-only");
        return t;
      case EK::HostGlobalGet:
        if (!e->global->setter) fail(e->pos, "\"" + e->global->name + "\" is read-only");
        return t;
      default:
        fail(e->pos, "Cannot assign to this expression");
    }
  }

  // A field or element is a place when what holds it is a variable.
  void checkTargetBase(Expr& e) {
    switch (e.kind) {
      case EK::Global:
      case EK::Local:
      case EK::RefParam:
        return;
      case EK::Field:
      case EK::Element:
        checkTargetBase(*e.kids[0]);
        return;
      default:
        fail(e.pos, "Cannot assign to a part of a value that is not a variable");
    }
  }

  void pushScope() { scopes_.emplace_back(); }
  void popScope() {
    hintUnused(scopes_.back());
    scopes_.pop_back();
  }

  void checkBody(std::vector<StmtPtr>& body) {
    // Each statement has its own guard, so an error in one does not keep the following ones from
    // being checked.
    for (auto& s : body) guard([&] { checkStmt(s); });
  }

  void checkCondition(ExprPtr& e) {
    const Type* t = check(e);
    if (t->kind != TypeKind::Boolean && t->kind != TypeKind::Error)
      fail(e->pos, "Boolean expected but \"" + t->displayName() + "\" found");
  }

  void checkStmt(StmtPtr& sp) {
    Stmt& s = *sp;
    switch (s.kind) {
      case SK::Block:
        pushScope();
        checkBody(s.body);
        popScope();
        return;
      case SK::Assign: {
        const Type* t = checkTarget(s.target, true);
        check(s.value);
        coerce(s.value, t);
        return;
      }
      case SK::CompoundAssign: {
        const Type* t = checkTarget(s.target, true);
        const Type* v = check(s.value);
        // Appending to a string needs no conversion. Other operators on strings, and adding a
        // number to a string, fall through to the message below.
        if (t->kind == TypeKind::String && s.tok == Tok::PlusAssign && v->kind == TypeKind::String) return;
        bool ok = false;
        // The slash form is left out for integers because division gives a Float, which an Integer
        // target cannot take. A Float target accepts all four with an integer on the right, which
        // is converted first.
        if (t->kind == TypeKind::Integer && v->kind == TypeKind::Integer && s.tok != Tok::SlashAssign) {
          ok = true;
        } else if (t->kind == TypeKind::Float && v->isNumeric()) {
          coerce(s.value, t);
          ok = true;
        }
        if (!ok && t->kind != TypeKind::Error && v->kind != TypeKind::Error)
          fail(s.pos, "Operator " + opName(s.tok) + " cannot be applied to \"" + t->displayName() +
                          "\" and \"" + v->displayName() + "\"");
        return;
      }
      case SK::ExprStmt: {
        ExprPtr& e = s.value;
        if (e->kind == EK::Name) {
          Symbol* sym = find(e->name);
          if (sym && (sym->kind == Symbol::Kind::Routine || sym->kind == Symbol::Kind::Builtin ||
                      sym->kind == Symbol::Kind::HostFunction)) {
            check(e);
            return;
          }
        }
        check(e);
        // Calls may stand alone and their result is dropped. Reading a variable or a property, or
        // a comparison written where an assignment was meant, is refused.
        if (e->kind != EK::CallRoutine && e->kind != EK::CallBuiltin && e->kind != EK::CallHost &&
            e->kind != EK::CallMethod && e->kind != EK::CallConstructor)
          fail(e->pos, "Statement expected, but expression found");
        return;
      }
      case SK::If:
        checkCondition(s.value);
        checkBody(s.body);
        checkBody(s.elseBody);
        return;
      case SK::While:
        checkCondition(s.value);
        ++loops_;
        checkBody(s.body);
        --loops_;
        return;
      case SK::Repeat:
        ++loops_;
        pushScope();
        checkBody(s.body);
        popScope();
        --loops_;
        // Checked after the body's scope has been left, so variables declared inside the loop are
        // not visible in its condition.
        checkCondition(s.value);
        return;
      case SK::For:
      case SK::ForIn: {
        // A loop variable's scope is left even when its header fails.
        std::size_t depth = scopes_.size();
        try {
          s.kind == SK::For ? checkFor(s) : checkForIn(s);
        } catch (const CheckError&) {
          // Both header checks can fail only before they raise loops_, so the scopes are all that
          // has to be restored. Cutting them off directly also skips the unused hints.
          scopes_.resize(depth);
          throw;
        }
        return;
      }
      case SK::Case:
        return checkCase(s);
      case SK::Break:
      case SK::Continue:
        if (loops_ == 0)
          fail(s.pos, std::string(s.kind == SK::Break ? "\"Break\"" : "\"Continue\"") + " outside a loop");
        return;
      case SK::Exit:
        if (s.value) {
          if (!routine_ || !routine_->isFunction)
            fail(s.value->pos, "\"Exit\" takes a value only in a function");
          check(s.value);
          coerce(s.value, routine_->resolvedReturn);
          // Leaving with a value counts as setting the result, so a function that uses nothing but
          // Exit(x) gets no warning.
          resultSet_ = true;
        }
        return;
      case SK::Raise:
        if (s.value) {
          const Type* t = check(s.value);
          if (t->kind != TypeKind::Class || !prog_.exceptionType || !t->derivesFrom(prog_.exceptionType))
            fail(s.value->pos, "Exception object expected");
        } else if (handlers_ == 0) {
          fail(s.pos, "\"raise\" without an object is allowed only in an exception handler");
        }
        return;
      case SK::Try: {
        checkBody(s.body);
        // Counts the handlers around the current statement, which is what allows a bare "raise".
        // It is a counter and not a flag, because a handler can contain another try.
        ++handlers_;
        for (auto& h : s.handlers) {
          const Type* t = classType(h.typeName);
          if (!t || !prog_.exceptionType || !t->derivesFrom(prog_.exceptionType))
            fail(h.pos, "Unknown exception class \"" + h.typeName + "\"");
          h.type = t;
          // Each handler has a scope of its own, so several handlers of one try may use the same
          // variable name.
          pushScope();
          if (!h.varName.empty()) {
            Symbol& v = addVar(h.varName, h.pos, t, false);
            h.var = v.var;
            h.global = v.global;
          }
          if (h.body) guard([&] { checkStmt(h.body); });
          popScope();
        }
        // The same list holds the else part of "except" or the body of "finally". The first is
        // still inside the handlers and may use a bare "raise"; the second is checked after the
        // counter has gone down again.
        if (!s.hasFinally) checkBody(s.elseBody);
        --handlers_;
        if (s.hasFinally) checkBody(s.elseBody);
        return;
      }
      case SK::VarDecl:
        declareVar(*s.decl);
        return;
      case SK::AppendString:
      case SK::Empty:
        return;
    }
  }

  // Does nothing for a loop over an existing variable. Otherwise it opens a scope that the caller
  // must close after the body, and the variable is read-only in it. A type written in the header
  // replaces the one derived from the loop's value.
  void loopVar(Stmt& s, const Type* t) {
    if (s.decl) {
      pushScope();
      if (s.decl->type) t = resolveOrError(*s.decl->type);
      Symbol& v = addVar(s.decl->names[0], s.decl->pos, t, false);
      v.readOnly = true;
      s.decl->resolved = t;
      s.decl->vars.push_back(v.var);
      s.decl->global = v.global;
    }
  }

  void checkFor(Stmt& s) {
    // The start value is checked before the variable exists, so in "for var i := i to 9" the
    // second i is the outer one.
    const Type* st = check(s.value);
    if (s.decl) {
      loopVar(s, st);
      check(s.target);
      Symbol* v = find(s.decl->names[0]);
      v->used = true;
    } else {
      checkTarget(s.target, true);
      if (s.target->kind != EK::Global && s.target->kind != EK::Local && s.target->kind != EK::RefParam)
        fail(s.target->pos, "Loop variable must be a simple variable");
    }
    const Type* vt = s.target->type;
    if (!vt->isOrdinal() && vt->kind != TypeKind::Error) fail(s.target->pos, "Loop variable must be ordinal");
    // Both limits are converted to the type of the variable, so a loop over an enum needs both in
    // that same enum.
    coerce(s.value, vt);
    check(s.value2);
    coerce(s.value2, vt);
    Symbol* sym = s.decl ? nullptr : find(s.target->name);
    bool wasReadOnly = sym && sym->readOnly;
    // Assignments to an existing loop variable are refused while its body is checked, and the
    // earlier state returns afterwards. The node's name is still valid for the lookup, although
    // its kind has changed.
    if (sym) sym->readOnly = true;
    ++loops_;
    checkBody(s.body);
    --loops_;
    if (sym) sym->readOnly = wasReadOnly;
    if (s.decl) popScope();
  }

  void checkForIn(Stmt& s) {
    const Type* ct = check(s.value);
    // A string is walked as a series of strings, one type for the whole and its characters. Sets
    // are not accepted as collections.
    const Type* et = ct->kind == TypeKind::String                                            ? types_.string()
                     : (ct->kind == TypeKind::DynArray || ct->kind == TypeKind::StaticArray) ? ct->elem
                                                                                             : nullptr;
    if (!et) fail(s.value->pos, "String or array expected after \"in\"");
    if (s.decl) {
      loopVar(s, et);
      check(s.target);
      find(s.decl->names[0])->used = true;
    } else {
      checkTarget(s.target, true);
      if (s.target->kind != EK::Global && s.target->kind != EK::Local && s.target->kind != EK::RefParam)
        fail(s.target->pos, "Loop variable must be a simple variable");
    }
    // Only the types are compared: the element has no expression in the tree that coerce could
    // wrap.
    if (!assignable(s.target->type, et))
      fail(s.target->pos, "Incompatible types: \"" + s.target->type->displayName() + "\" expected but \"" +
                              et->displayName() + "\" found");
    // The collection is evaluated once and held in a hidden slot, as is the position.
    s.hidden = newVariable(ct);
    // Only the collection's variable is recorded in the statement, and the position is expected in
    // the slot right after it. No other variable may be made between these two calls.
    newVariable(types_.integer());
    s.hiddenGlobal = frame_.global;
    ++loops_;
    checkBody(s.body);
    --loops_;
    if (s.decl) popScope();
  }

  void checkCase(Stmt& s) {
    const Type* t = check(s.value);
    if (!t->isOrdinal() && t->kind != TypeKind::String && t->kind != TypeKind::Error)
      fail(s.value->pos, "Ordinal or string expected");
    for (auto& b : s.branches) {
      for (auto& l : b.labels) {
        // Guarded one label at a time, so a bad label does not hide errors in the other labels or
        // in the branch. Both ends of a range, like a single label, must fit the type of the
        // selector.
        guard([&] {
          if (l->kind == EK::Range) {
            check(l->kids[0]);
            check(l->kids[1]);
            coerce(l->kids[0], t);
            coerce(l->kids[1], t);
            l->type = t;
          } else {
            check(l);
            coerce(l, t);
          }
        });
      }
      if (b.body) guard([&] { checkStmt(b.body); });
    }
    checkBody(s.elseBody);
  }

  CompiledProgram& prog_;
  TypeTable& types_;
  MessageList& messages_;
  std::deque<Symbol> symbols_;
  // The first holds standard and host names, the second the program's globals, and later ones
  // routines, blocks, loops and handlers. The symbols themselves live in symbols_ and stay there
  // after their scope is gone.
  std::vector<std::unordered_map<std::string, Symbol*>> scopes_;
  Frame frame_{true, nullptr};
  // Null outside routine bodies, so code that needs the current function has to test it first.
  RoutineDecl* routine_ = nullptr;
  bool resultSet_ = false;
  int loops_ = 0;
  int handlers_ = 0;
};

}  // namespace

void checkProgram(CompiledProgram& program, const std::vector<std::shared_ptr<Unit>>& units,
                  MessageList& messages) {
  Checker(program, messages).run(units);
  // The list may already contain errors from before the check, and those prevent lowering as well.
  // Lowering can thus rely on a tree in which nothing was reported as wrong.
  if (!messages.hasErrors()) lowerProgram(program);
}

}  // namespace brisko::script
