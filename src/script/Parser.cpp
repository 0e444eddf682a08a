/*
 * Turns script source into a syntax tree by recursive descent over a token vector read through one
 * index, i_. parseProgram tokenizes first, then run reads one top-level item after another while
 * the parse methods hand owned nodes upward. A syntax error unwinds as an exception to run, which
 * reports it, skips ahead with synchronize and goes on, so one pass can report several errors.
 * Statements call into expressions, which descend through three precedence levels to unary,
 * primary and postfix forms. Names and types stay unresolved here; nodes keep their positions for
 * later messages.
 */
#include "script/Parser.h"

#include <cstdint>
#include <stdexcept>

namespace brisko::script {
namespace {

// Carries a failure from the parse methods up to run, the only place that catches it. Nodes under
// construction are held by unique_ptr, so unwinding frees them.
struct SyntaxError {
  Pos pos;
  std::string text;
};

class Parser {
 public:
  Parser(std::vector<Token> tokens, MessageList& messages) : toks_(std::move(tokens)), messages_(messages) {}

  ProgramAst run() {
    ProgramAst prog;
    // parseRoutine stores routines through this pointer, so it must be set before any declaration
    // is parsed.
    prog_ = &prog;
    try {
      if (at(Tok::KwProgram)) {
        next();
        expectIdent();
        expect(Tok::Semicolon);
      }
      if (at(Tok::KwUses)) {
        next();
        do {
          prog.usesPositions.push_back(pos());
          prog.uses.push_back(expectIdent());
        } while (accept(Tok::Comma));
        expect(Tok::Semicolon);
      }
    } catch (const SyntaxError& e) {
      // A broken program or uses clause does not stop the parse: the items after it are still
      // read.
      report(e);
      synchronize();
    }
    while (!at(Tok::End)) {
      std::size_t before = i_;
      try {
        // The rest of a block whose statement failed: its error is already reported.
        if (at(Tok::KwEnd) && messages_.hasErrors()) {
          next();
          if (!accept(Tok::Dot)) accept(Tok::Semicolon);
          continue;
        }
        // False means that no token was consumed, so the same token can then be tried as a
        // statement.
        if (parseDeclaration(prog.items, true)) continue;
        if (at(Tok::KwBegin)) {
          Decl d;
          d.kind = Decl::Kind::Statement;
          d.stmt = parseBlock();
          prog.items.push_back(std::move(d));
          if (accept(Tok::Dot)) break;  // "end." ends the program
          // Without the dot a block is one statement among others, and only the last one in the
          // source may leave out its semicolon.
          if (!at(Tok::End)) expect(Tok::Semicolon);
          continue;
        }
        Decl d;
        d.kind = Decl::Kind::Statement;
        d.stmt = parseStatement();
        prog.items.push_back(std::move(d));
        if (!at(Tok::End)) expectSemicolon();
      } catch (const SyntaxError& e) {
        report(e);
        synchronize();
        // synchronize can return without moving when it already stands on a declaration keyword.
        // Stepping over one token here guarantees that each failed round makes progress and the
        // loop ends.
        if (i_ == before) next();
      }
    }
    return prog;
  }

 private:
  // ---- tokens
  const Token& cur() const { return toks_[i_]; }
  // Looking past the end yields the last token again, so callers need no bounds check.
  const Token& peekTok(std::size_t ahead = 1) const { return toks_[std::min(i_ + ahead, toks_.size() - 1)]; }
  bool at(Tok k) const { return cur().kind == k; }
  Pos pos() const { return {cur().line, cur().column}; }
  // The index never leaves the last token. Loops that test for Tok::End rely on the vector ending
  // with that kind.
  void next() {
    if (i_ + 1 < toks_.size()) ++i_;
  }
  bool accept(Tok k) {
    if (!at(k)) return false;
    next();
    return true;
  }
  // The error gets the position of the current token, so a caller that wants to point at a token
  // must fail before consuming it.
  [[noreturn]] void fail(const std::string& text) { throw SyntaxError{pos(), text}; }
  [[noreturn]] void expected(const char* what) {
    fail(std::string(what) + " expected but " + describe(cur()) + " found");
  }
  static std::string describe(const Token& t) {
    if (t.kind == Tok::Ident) return "\"" + t.text + "\"";
    if (t.kind == Tok::IntLit || t.kind == Tok::FloatLit) return "\"" + t.text + "\"";
    if (t.kind == Tok::StrLit) return "string";
    std::string name = tokenName(t.kind);
    // Depends on the order of the Tok enumerators: kinds from KwAnd onwards are put in quotes,
    // while the others use tokenName's text as it is.
    if (t.kind >= Tok::KwAnd) return "\"" + name + "\"";
    return name;
  }
  void expect(Tok k) {
    if (accept(k)) return;
    std::string name = tokenName(k);
    // Some token names come with their own quotes and must not get a second pair. The temporary
    // string behind c_str() lives until the throw has copied its text.
    expected((name[0] == '"' ? name : "\"" + name + "\"").c_str());
  }
  void expectSemicolon() {
    if (!accept(Tok::Semicolon)) expected("\";\"");
  }
  std::string expectIdent() {
    if (!at(Tok::Ident)) expected("Identifier");
    std::string s = cur().text;
    next();
    return s;
  }
  void report(const SyntaxError& e) {
    // One message per position: a failed resynchronisation must not repeat itself.
    if (e.pos.line == lastLine_ && e.pos.column == lastColumn_) return;
    lastLine_ = e.pos.line;
    lastColumn_ = e.pos.column;
    messages_.add(Severity::Error, e.pos.line, e.pos.column, e.text);
  }
  // Skips to a point where a new item can plausibly start: past the next semicolon, past an "end"
  // with its semicolon or dot, or in front of a declaration keyword, which is left for run to
  // read.
  void synchronize() {
    depth_ = 0;
    while (!at(Tok::End)) {
      if (accept(Tok::Semicolon)) return;
      if (at(Tok::KwEnd) || at(Tok::KwProcedure) || at(Tok::KwFunction) || at(Tok::KwVar) ||
          at(Tok::KwConst) || at(Tok::KwType)) {
        if (at(Tok::KwEnd)) {
          next();
          accept(Tok::Semicolon);
          accept(Tok::Dot);
        }
        return;
      }
      next();
    }
  }

  // Counts recursion for as long as it is in scope, to bound the use of the call stack. In "x :=
  // ((1))" the statement counts 1, and then the value and each pair of parentheses add 2, one in
  // parseExpr and one in parseUnary, giving 7 at the literal.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
      if (++p.depth_ > kMaxNesting) {
        // A throwing constructor gets no destructor call. The count is cleared here, and the
        // guards further out find 0 while unwinding and leave it there, so it cannot become
        // negative.
        p.depth_ = 0;
        p.fail("Nesting too deep");
      }
    }
    ~Nest() {
      if (p.depth_ > 0) --p.depth_;
    }
  };

  // ---- declarations
  bool parseDeclaration(std::vector<Decl>& out, bool topLevel) {
    if (at(Tok::KwVar) && !topLevel) {
      next();
      // Inside a routine only more declarations or "begin" can follow, so any identifier starts
      // another entry.
      do {
        Decl d;
        d.kind = Decl::Kind::Var;
        d.var = parseVarDecl(true);
        out.push_back(std::move(d));
        expectSemicolon();
      } while (at(Tok::Ident));
      return true;
    }
    if (at(Tok::KwVar)) {
      // Top level: "var" starts a section whose entries may also carry ":=" initial values.
      next();
      // Statements may follow the section here, so it goes on only at a name followed by a colon
      // or comma. In "var a: Integer; b := 2;" b is read as an assignment, whereas a routine's var
      // section reads it as a second variable.
      do {
        Decl d;
        d.kind = Decl::Kind::Var;
        d.var = parseVarDecl(true);
        out.push_back(std::move(d));
        if (at(Tok::End)) return true;
        expectSemicolon();
      } while (at(Tok::Ident) && (peekTok().kind == Tok::Colon || peekTok().kind == Tok::Comma));
      return true;
    }
    if (at(Tok::KwConst)) {
      next();
      // The lookahead at the loop's end keeps a following statement such as "x := 1" out of the
      // section, although a constant's own value may be introduced by ":=" as well as "=".
      do {
        Decl d;
        d.kind = Decl::Kind::Const;
        d.constant = std::make_unique<ConstDecl>();
        d.constant->pos = pos();
        d.constant->name = expectIdent();
        if (accept(Tok::Colon)) d.constant->type = parseType();
        if (!accept(Tok::Eq) && !accept(Tok::Assign)) expected("\"=\"");
        d.constant->value = parseExpr();
        out.push_back(std::move(d));
        expectSemicolon();
      } while (at(Tok::Ident) && (peekTok().kind == Tok::Eq || peekTok().kind == Tok::Colon));
      return true;
    }
    if (at(Tok::KwType)) {
      next();
      do {
        Decl d;
        d.kind = Decl::Kind::Type;
        d.type = std::make_unique<TypeDecl>();
        d.type->pos = pos();
        d.type->name = expectIdent();
        expect(Tok::Eq);
        d.type->type = parseType();
        out.push_back(std::move(d));
        expectSemicolon();
      } while (at(Tok::Ident) && peekTok().kind == Tok::Eq);
      return true;
    }
    if (at(Tok::KwProcedure) || at(Tok::KwFunction)) {
      // Locals are parsed through this same method with topLevel false, which is how a routine
      // inside a routine is recognized and refused.
      if (!topLevel) fail("Nested procedures and functions are not supported");
      Decl d;
      d.kind = Decl::Kind::Routine;
      d.routine = parseRoutine();
      out.push_back(std::move(d));
      return true;
    }
    return false;
  }

  std::unique_ptr<VarDecl> parseVarDecl(bool allowInit) {
    auto v = std::make_unique<VarDecl>();
    v->pos = pos();
    do {
      // The position is taken before expectIdent advances, which keeps namePositions parallel to
      // names.
      v->namePositions.push_back(pos());
      v->names.push_back(expectIdent());
    } while (accept(Tok::Comma));
    if (accept(Tok::Colon)) v->type = parseType();
    if (allowInit && (at(Tok::Assign) || at(Tok::Eq))) {
      next();
      v->init = parseExpr();
    }
    // Either a type or an initial value is enough: "a := 1" leaves type null, to be settled from
    // init. Several names need a written type, so "a, b := 1" is refused. Record fields are parsed
    // without init and therefore always need a type.
    if (!v->type && !v->init) expected("\":\"");
    if (!v->type && v->names.size() > 1) fail("A type is needed to declare several variables");
    return v;
  }

  TypeExprPtr parseType() {
    Nest nest(*this);
    auto t = std::make_unique<TypeExpr>();
    t->pos = pos();
    if (at(Tok::Ident)) {
      t->kind = TypeExprKind::Named;
      t->name = cur().text;
      next();
      return t;
    }
    if (accept(Tok::KwArray)) {
      if (accept(Tok::LBracket)) {
        // array[a..b, c..d] of T is array[a..b] of array[c..d] of T
        std::vector<std::pair<ExprPtr, ExprPtr>> ranges;
        do {
          ExprPtr lo = parseExpr();
          expect(Tok::DotDot);
          ranges.emplace_back(std::move(lo), parseExpr());
        } while (accept(Tok::Comma));
        expect(Tok::RBracket);
        expect(Tok::KwOf);
        TypeExprPtr elem = parseType();
        // Wraps from the last range to the first, so that the first ends up outermost. For
        // array[1..2, 0..3] of T, 0..3 is put around T first and 1..2 around that. Each level
        // takes the position of the whole type, and t itself is dropped.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
          auto a = std::make_unique<TypeExpr>();
          a->pos = t->pos;
          a->kind = TypeExprKind::StaticArray;
          a->low = std::move(it->first);
          a->high = std::move(it->second);
          a->elem = std::move(elem);
          elem = std::move(a);
        }
        return elem;
      }
      expect(Tok::KwOf);
      t->kind = TypeExprKind::DynArray;
      t->elem = parseType();
      return t;
    }
    if (accept(Tok::KwRecord)) {
      t->kind = TypeExprKind::Record;
      while (!at(Tok::KwEnd)) {
        t->fields.push_back(parseVarDecl(false));
        // The semicolon after the last field is optional; without one, only "end" may follow.
        if (!accept(Tok::Semicolon)) break;
      }
      expect(Tok::KwEnd);
      return t;
    }
    if (accept(Tok::LParen)) {
      t->kind = TypeExprKind::Enum;
      do t->enumNames.push_back(expectIdent());
      while (accept(Tok::Comma));
      expect(Tok::RParen);
      return t;
    }
    if (accept(Tok::KwSet)) {
      expect(Tok::KwOf);
      t->kind = TypeExprKind::SetOf;
      t->elem = parseType();
      return t;
    }
    expected("Type");
  }

  RoutineDecl* parseRoutine() {
    auto r = std::make_unique<RoutineDecl>();
    r->isFunction = at(Tok::KwFunction);
    next();
    r->pos = pos();
    r->name = expectIdent();
    if (accept(Tok::LParen)) {
      // An empty pair of parentheses is accepted and gives no parameters.
      if (!at(Tok::RParen)) {
        do {
          ParamMode mode = ParamMode::Value;
          if (accept(Tok::KwVar)) {
            mode = ParamMode::Var;
          } else if (accept(Tok::KwConst)) {
            mode = ParamMode::Const;
          } else if (at(Tok::Ident) && cur().text.size() == 3 &&
                     (cur().text == "out" || cur().text == "Out") && peekTok().kind == Tok::Ident) {
            // "out" is no keyword, so it counts as a mode only in front of another identifier. In
            // "(out: Integer)" a colon follows, and it is the parameter's name.
            next();
            mode = ParamMode::Var;
          }
          std::vector<std::pair<std::string, Pos>> names;
          do {
            Pos p = pos();
            names.emplace_back(expectIdent(), p);
          } while (accept(Tok::Comma));
          expect(Tok::Colon);
          TypeExpr* shared = nullptr;
          // Marks where this group starts. The names are added before their type is known, and the
          // loop below fills in the type and default from here on, leaving earlier groups alone.
          std::size_t first = r->params.size();
          for (auto& [name, p] : names) {
            ParamDecl pd;
            pd.pos = p;
            pd.name = name;
            pd.mode = mode;
            r->params.push_back(std::move(pd));
          }
          TypeExprPtr type = parseType();
          shared = type.get();
          (void)shared;
          ExprPtr def;
          if (accept(Tok::Eq)) def = parseExpr();
          for (std::size_t k = first; k < r->params.size(); ++k) {
            // Each parameter owns its own type tree. For "a, b, c: T" a and b get copies and c
            // takes the original; the move has to come last, because the copies are made from it.
            // The default value is shared out in the same way.
            r->params[k].type = k + 1 == r->params.size() ? std::move(type) : cloneType(*type);
            if (def) r->params[k].defaultValue = k + 1 == r->params.size() ? std::move(def) : cloneExpr(*def);
          }
        } while (accept(Tok::Semicolon));
      }
      expect(Tok::RParen);
    }
    if (r->isFunction) {
      expect(Tok::Colon);
      r->returnType = parseType();
    }
    expectSemicolon();
    // The program takes ownership below, so the raw pointer is what the rest of this method and
    // the caller's declaration use. If the body fails to parse, the routine stays in routines
    // without a body, while no declaration for it reaches the items.
    RoutineDecl* raw = r.get();
    prog_->routines.push_back(std::move(r));
    // A forward declaration ends after its own semicolon, with no locals and a null body.
    if (accept(Tok::KwForward)) {
      raw->isForward = true;
      expectSemicolon();
      return raw;
    }
    while (parseDeclaration(raw->decls, false)) {
    }
    raw->body = parseBlock();
    expectSemicolon();
    return raw;
  }

  // Deep copy, for parameters declared together. Initial values of fields are not copied because
  // parseType reads record fields with initial values disallowed.
  static TypeExprPtr cloneType(const TypeExpr& t) {
    auto c = std::make_unique<TypeExpr>();
    c->kind = t.kind;
    c->pos = t.pos;
    c->name = t.name;
    c->enumNames = t.enumNames;
    if (t.low) c->low = cloneExpr(*t.low);
    if (t.high) c->high = cloneExpr(*t.high);
    if (t.elem) c->elem = cloneType(*t.elem);
    for (const auto& f : t.fields) {
      auto v = std::make_unique<VarDecl>();
      v->pos = f->pos;
      v->names = f->names;
      v->namePositions = f->namePositions;
      if (f->type) v->type = cloneType(*f->type);
      c->fields.push_back(std::move(v));
    }
    return c;
  }

  // ---- statements
  StmtPtr make(SK kind, Pos p) {
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    s->pos = p;
    return s;
  }

  StmtPtr parseBlock() {
    auto s = make(SK::Block, pos());
    expect(Tok::KwBegin);
    parseStatementList(s->body, {Tok::KwEnd});
    expect(Tok::KwEnd);
    return s;
  }

  // Stops in front of an ender and leaves it to the caller, who consumes it and so reports it when
  // it is absent. Tok::End always stops the list too, otherwise an unclosed block would not
  // terminate. Extra semicolons are skipped without a node, and the last statement needs none.
  void parseStatementList(std::vector<StmtPtr>& out, std::initializer_list<Tok> enders) {
    auto atEnd = [&] {
      for (Tok k : enders)
        if (at(k)) return true;
      return at(Tok::End);
    };
    while (!atEnd()) {
      if (accept(Tok::Semicolon)) continue;
      out.push_back(parseStatement());
      if (atEnd()) break;
      expectSemicolon();
    }
  }

  // Each branch starts on a token not yet consumed, so p is the start of the statement and is
  // passed on to the helpers. An omitted body, as in "while a do;", leaves body empty, with the
  // semicolon left for the enclosing list.
  StmtPtr parseStatement() {
    Nest nest(*this);
    Pos p = pos();
    switch (cur().kind) {
      case Tok::KwBegin:
        return parseBlock();
      case Tok::KwIf: {
        next();
        auto s = make(SK::If, p);
        s->value = parseExpr();
        expect(Tok::KwThen);
        // An inner "if" takes a following "else" before it returns, so in "if a then if b then x
        // else y" the else belongs to b. "if a then else y" is accepted, with an empty body.
        if (!at(Tok::KwElse) && !at(Tok::Semicolon)) s->body.push_back(parseStatement());
        if (accept(Tok::KwElse) && !at(Tok::Semicolon) && !at(Tok::KwEnd))
          s->elseBody.push_back(parseStatement());
        return s;
      }
      case Tok::KwCase:
        return parseCase(p);
      case Tok::KwFor:
        return parseFor(p);
      case Tok::KwWhile: {
        next();
        auto s = make(SK::While, p);
        s->value = parseExpr();
        expect(Tok::KwDo);
        if (!at(Tok::Semicolon)) s->body.push_back(parseStatement());
        return s;
      }
      case Tok::KwRepeat: {
        next();
        auto s = make(SK::Repeat, p);
        parseStatementList(s->body, {Tok::KwUntil});
        expect(Tok::KwUntil);
        s->value = parseExpr();
        return s;
      }
      case Tok::KwBreak:
        next();
        return make(SK::Break, p);
      case Tok::KwContinue:
        next();
        return make(SK::Continue, p);
      case Tok::KwExit: {
        next();
        auto s = make(SK::Exit, p);
        // "exit" and "exit()" both leave value null; only "exit(v)" sets it.
        if (accept(Tok::LParen)) {
          if (!at(Tok::RParen)) s->value = parseExpr();
          expect(Tok::RParen);
        }
        return s;
      }
      case Tok::KwTry:
        return parseTry(p);
      case Tok::KwRaise: {
        next();
        auto s = make(SK::Raise, p);
        // A token that can end the statement means a "raise" without an operand, which leaves
        // value null.
        if (!at(Tok::Semicolon) && !at(Tok::KwEnd) && !at(Tok::KwElse) && !at(Tok::KwExcept) && !at(Tok::End))
          s->value = parseExpr();
        return s;
      }
      case Tok::KwVar: {
        next();
        auto s = make(SK::VarDecl, p);
        s->decl = parseVarDecl(true);
        return s;
      }
      case Tok::Semicolon:
        return make(SK::Empty, p);
      default:
        break;
    }
    // Assignments and calls both begin with an expression, so the choice is made only after it.
    // Because "=" is a relational operator, "x = 1" arrives here as one comparison node, and its
    // position, that of the "=", is where the error is put. Parentheses around it make it an
    // ordinary expression statement.
    ExprPtr target = parseExpr();
    Tok k = cur().kind;
    if (k == Tok::Assign || k == Tok::PlusAssign || k == Tok::MinusAssign || k == Tok::StarAssign ||
        k == Tok::SlashAssign) {
      Pos ap = pos();
      next();
      auto s = make(k == Tok::Assign ? SK::Assign : SK::CompoundAssign, p);
      // Tells the compound forms apart, since they share one statement kind.
      s->tok = k;
      s->target = std::move(target);
      s->value = parseExpr();
      s->value2 = nullptr;
      (void)ap;
      return s;
    }
    // "x = 1;" written for an assignment
    if (target->kind == EK::Binary && target->tok == Tok::Eq && !target->hasParens)
      throw SyntaxError{target->pos, "\":=\" expected but \"=\" found"};
    auto s = make(SK::ExprStmt, p);
    s->value = std::move(target);
    return s;
  }

  StmtPtr parseCase(Pos p) {
    next();
    auto s = make(SK::Case, p);
    s->value = parseExpr();
    expect(Tok::KwOf);
    while (!at(Tok::KwElse) && !at(Tok::KwEnd) && !at(Tok::End)) {
      CaseBranch b;
      // A label is a single expression or a range; "1, 3..5:" gives two labels, the second a Range
      // node with the kids 3 and 5, positioned at the dots.
      do {
        ExprPtr lo = parseExpr();
        if (at(Tok::DotDot)) {
          auto r = std::make_unique<Expr>();
          r->kind = EK::Range;
          r->pos = pos();
          next();
          r->kids.push_back(std::move(lo));
          r->kids.push_back(parseExpr());
          lo = std::move(r);
        }
        b.labels.push_back(std::move(lo));
      } while (accept(Tok::Comma));
      expect(Tok::Colon);
      // A branch with nothing after its colon keeps a null body.
      if (!at(Tok::Semicolon) && !at(Tok::KwEnd) && !at(Tok::KwElse)) b.body = parseStatement();
      s->branches.push_back(std::move(b));
      if (!accept(Tok::Semicolon)) break;
    }
    if (accept(Tok::KwElse)) parseStatementList(s->elseBody, {Tok::KwEnd});
    expect(Tok::KwEnd);
    return s;
  }

  StmtPtr parseFor(Pos p) {
    next();
    auto s = make(SK::For, p);
    if (accept(Tok::KwVar)) {
      s->decl = std::make_unique<VarDecl>();
      s->decl->pos = pos();
      s->decl->namePositions.push_back(pos());
      s->decl->names.push_back(expectIdent());
      if (accept(Tok::Colon)) s->decl->type = parseType();
      // With "var" the loop variable is in decl and also repeated as a name in target, so both
      // forms of the loop can be read through target.
      auto name = std::make_unique<Expr>();
      name->kind = EK::Name;
      name->pos = s->decl->pos;
      name->name = s->decl->names[0];
      s->target = std::move(name);
    } else {
      auto name = std::make_unique<Expr>();
      name->kind = EK::Name;
      name->pos = pos();
      name->name = expectIdent();
      s->target = std::move(name);
    }
    // For a loop over "in", value is what is iterated and value2 stays unset. For a counting loop
    // value is the start and value2 the end.
    if (accept(Tok::KwIn)) {
      s->kind = SK::ForIn;
      s->value = parseExpr();
    } else {
      expect(Tok::Assign);
      s->value = parseExpr();
      if (accept(Tok::KwDownto)) {
        s->downto = true;
      } else {
        expect(Tok::KwTo);
      }
      s->value2 = parseExpr();
    }
    expect(Tok::KwDo);
    if (!at(Tok::Semicolon)) s->body.push_back(parseStatement());
    return s;
  }

  StmtPtr parseTry(Pos p) {
    next();
    auto s = make(SK::Try, p);
    // Either keyword ends the protected part, and one try takes only one of them; using both needs
    // a nested try.
    parseStatementList(s->body, {Tok::KwExcept, Tok::KwFinally});
    // elseBody serves three purposes: the finally part, the statements of a plain except, or the
    // else after the handlers. hasFinally, hasExcept and handlers tell them apart.
    if (accept(Tok::KwFinally)) {
      s->hasFinally = true;
      parseStatementList(s->elseBody, {Tok::KwEnd});
      expect(Tok::KwEnd);
      return s;
    }
    expect(Tok::KwExcept);
    s->hasExcept = true;
    if (at(Tok::KwOn)) {
      while (at(Tok::KwOn)) {
        ExceptHandler h;
        h.pos = pos();
        next();
        // In "on E: T do" the colon shows that the first identifier is a variable. In "on T do" it
        // is already the type, and varName stays unset.
        if (at(Tok::Ident) && peekTok().kind == Tok::Colon) {
          h.varName = cur().text;
          next();
          next();
        }
        h.typeName = expectIdent();
        expect(Tok::KwDo);
        if (!at(Tok::Semicolon) && !at(Tok::KwEnd) && !at(Tok::KwElse)) h.body = parseStatement();
        s->handlers.push_back(std::move(h));
        if (!accept(Tok::Semicolon)) break;
      }
      if (accept(Tok::KwElse)) parseStatementList(s->elseBody, {Tok::KwEnd});
    } else {
      parseStatementList(s->elseBody, {Tok::KwEnd});
    }
    expect(Tok::KwEnd);
    return s;
  }

  // ---- expressions
  ExprPtr makeExpr(EK kind, Pos p) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = p;
    return e;
  }

  // p is the operator's position, not the left operand's, so messages about the operation point at
  // the operator.
  ExprPtr binary(Tok op, Pos p, ExprPtr l, ExprPtr r) {
    auto e = makeExpr(EK::Binary, p);
    e->tok = op;
    e->kids.push_back(std::move(l));
    e->kids.push_back(std::move(r));
    return seal(std::move(e));
  }

  // Operator and postfix chains grow trees without recursing here; their depth is bounded
  // too, because the checker and the evaluator recurse over it.
  ExprPtr seal(ExprPtr e) {
    // One more than the deepest child: operands of depth 3 and 1 give 4. This must run after all
    // children are attached, and uses the depth they already carry rather than walking the tree.
    int d = 0;
    for (const auto& k : e->kids) d = std::max(d, k->depth);
    e->depth = d + 1;
    if (e->depth > kMaxExpressionDepth) fail("Expression too complex");
    return e;
  }

  // Pascal's binary operators in three levels of precedence, loosest first.
  enum class Level { Relation, Adding, Multiplying };

  // "and" sits with the multiplying operators and "or" with the adding ones, above the relations.
  // "a = 1 and b = 2" therefore groups as (a = (1 and b)) = 2, and conditions joined this way need
  // parentheses.
  static bool isOperatorOf(Level level, Tok k) {
    switch (level) {
      case Level::Relation:
        return k == Tok::Eq || k == Tok::NotEq || k == Tok::Less || k == Tok::LessEq || k == Tok::Greater ||
               k == Tok::GreaterEq || k == Tok::KwIn || k == Tok::KwIs || k == Tok::KwAs;
      case Level::Adding:
        return k == Tok::Plus || k == Tok::Minus || k == Tok::KwOr || k == Tok::KwXor;
      case Level::Multiplying:
        return k == Tok::Star || k == Tok::Slash || k == Tok::KwDiv || k == Tok::KwMod || k == Tok::KwAnd ||
               k == Tok::KwShl || k == Tok::KwShr;
    }
    return false;
  }

  ExprPtr parseExpr() {
    Nest nest(*this);
    return parseLevel(Level::Relation);
  }

  // Each level reads its operands from the next tighter one, and the loop makes operators of the
  // same level group to the left: "a - b - c" is (a - b) - c. The cast to the next level depends
  // on the enumerators running from loosest to tightest.
  ExprPtr parseLevel(Level level) {
    auto operand = [&] {
      return level == Level::Multiplying ? parseUnary()
                                         : parseLevel(static_cast<Level>(static_cast<int>(level) + 1));
    };
    ExprPtr l = operand();
    while (isOperatorOf(level, cur().kind)) {
      Tok k = cur().kind;
      Pos p = pos();
      next();
      l = binary(k, p, std::move(l), operand());
    }
    return l;
  }

  ExprPtr parseUnary() {
    Nest nest(*this);
    Tok k = cur().kind;
    // A literal token holding INT64_MIN is accepted only here, straight after a minus;
    // parsePrimary rejects it. The value is used as it stands because its negation has no signed
    // 64-bit form.
    if (k == Tok::Minus && peekTok().kind == Tok::IntLit && peekTok().intValue == INT64_MIN) {
      auto e = makeExpr(EK::Literal, pos());
      next();
      next();
      e->value = Value::integer(INT64_MIN);
      return parsePostfix(std::move(e));
    }
    if (k == Tok::KwNot || k == Tok::Minus || k == Tok::Plus) {
      Pos p = pos();
      next();
      // The operand is read at this level, not as a full expression, so a sign or "not" binds
      // tighter than any binary operator: "not a = b" is (not a) = b. Signs can be repeated, and a
      // plus adds no node.
      ExprPtr operand = parseUnary();
      if (k == Tok::Plus) return operand;
      // Fold negative literals so that the smallest Integer can be written.
      if (k == Tok::Minus && operand->kind == EK::Literal && !operand->hasParens) {
        // Parentheses prevent folding: -5 becomes a literal, while -(5) remains a Unary node over
        // 5.
        if (operand->value.kind() == Value::Kind::Integer) {
          // Subtracting as unsigned wraps where signed negation could overflow. For 5 it computes
          // 0 - 5 modulo 2^64, which converts back to -5.
          operand->value = Value::integer(
              static_cast<std::int64_t>(0ULL - static_cast<std::uint64_t>(operand->value.toInteger())));
          // The folded literal now begins at its sign.
          operand->pos = p;
          return operand;
        }
        if (operand->value.kind() == Value::Kind::Float) {
          operand->value = Value::floating(-operand->value.toFloat());
          operand->pos = p;
          return operand;
        }
      }
      auto e = makeExpr(EK::Unary, p);
      e->tok = k;
      e->kids.push_back(std::move(operand));
      return seal(std::move(e));
    }
    return parsePostfix(parsePrimary());
  }

  ExprPtr parsePrimary() {
    Pos p = pos();
    const Token& t = cur();
    switch (t.kind) {
      case Tok::IntLit: {
        if (t.intValue == INT64_MIN) fail("Integer constant too large");
        auto e = makeExpr(EK::Literal, p);
        e->value = Value::integer(t.intValue);
        next();
        return e;
      }
      case Tok::FloatLit: {
        auto e = makeExpr(EK::Literal, p);
        e->value = Value::floating(t.floatValue);
        next();
        return e;
      }
      case Tok::StrLit: {
        auto e = makeExpr(EK::Literal, p);
        e->value = Value::string16(t.str);
        next();
        return e;
      }
      case Tok::KwTrue:
      case Tok::KwFalse: {
        auto e = makeExpr(EK::Literal, p);
        e->value = Value::boolean(t.kind == Tok::KwTrue);
        next();
        return e;
      }
      case Tok::KwNil: {
        auto e = makeExpr(EK::Literal, p);
        e->value = Value::nil();
        next();
        return e;
      }
      case Tok::Ident: {
        auto e = makeExpr(EK::Name, p);
        e->name = t.text;
        next();
        return e;
      }
      case Tok::KwExit:
        fail("\"Exit\" is a statement");
      case Tok::LParen: {
        next();
        ExprPtr e = parseExpr();
        if (at(Tok::Comma)) {
          // ('a', 'b'): the element list of a typed array constant.
          auto list = makeExpr(EK::SetLit, p);
          list->kids.push_back(std::move(e));
          while (accept(Tok::Comma)) list->kids.push_back(parseExpr());
          e = seal(std::move(list));
        }
        expect(Tok::RParen);
        // Read in two places: parseStatement uses it to tell "(x = 1)" from a mistyped assignment,
        // and parseUnary to leave a literal in parentheses unfolded.
        e->hasParens = true;
        return e;
      }
      case Tok::LBracket: {
        next();
        auto e = makeExpr(EK::SetLit, p);
        // "[]" is accepted and gives a SetLit without kids. Elements may be ranges, so "[1, 3..5]"
        // has two kids, the second a Range.
        if (!at(Tok::RBracket)) {
          do {
            ExprPtr lo = parseExpr();
            if (at(Tok::DotDot)) {
              auto r = makeExpr(EK::Range, pos());
              next();
              r->kids.push_back(std::move(lo));
              r->kids.push_back(parseExpr());
              lo = std::move(r);
            }
            e->kids.push_back(std::move(lo));
          } while (accept(Tok::Comma));
        }
        expect(Tok::RBracket);
        return seal(std::move(e));
      }
      default:
        expected("Expression");
    }
  }

  // Wraps e once for each suffix, so the last suffix becomes the root: "a.b(1)[2]" is an Index
  // over a Call over a Member over a. In each of these nodes kids[0] is what the suffix applies
  // to, followed by any arguments or indexes.
  ExprPtr parsePostfix(ExprPtr e) {
    for (;;) {
      Pos p = pos();
      if (accept(Tok::Dot)) {
        auto m = makeExpr(EK::Member, p);
        // Moves the position from the dot to the member's name, so an unknown member is reported
        // at its name.
        m->pos = pos();
        m->name = expectIdent();
        m->kids.push_back(std::move(e));
        e = seal(std::move(m));
      } else if (at(Tok::LParen)) {
        next();
        // The callee's position has to be read before e is moved into the call below.
        auto c = makeExpr(EK::Call, e->pos);
        c->kids.push_back(std::move(e));
        if (!at(Tok::RParen)) {
          do c->kids.push_back(parseExpr());
          while (accept(Tok::Comma));
        }
        expect(Tok::RParen);
        e = seal(std::move(c));
      } else if (at(Tok::LBracket)) {
        next();
        std::vector<ExprPtr> indexes;
        do indexes.push_back(parseExpr());
        while (accept(Tok::Comma));
        expect(Tok::RBracket);
        // a[i, j] is a[i][j] for arrays; properties take all indexes at once, which the
        // checker restores from the Index node's extra children.
        auto x = makeExpr(EK::Index, p);
        x->kids.push_back(std::move(e));
        for (auto& i : indexes) x->kids.push_back(std::move(i));
        e = seal(std::move(x));
      } else {
        return e;
      }
    }
  }

  std::vector<Token> toks_;
  std::size_t i_ = 0;
  MessageList& messages_;
  // Valid only while run executes, since it points at run's local result.
  ProgramAst* prog_ = nullptr;
  int depth_ = 0;
  // Positions count from 1, so the initial -1 never suppresses the first error.
  int lastLine_ = -1, lastColumn_ = -1;
};

}  // namespace

// Errors already in messages when this is called count as well, so a list that holds any yields an
// empty program. Callers should check messages for errors before using the result, because after
// syntax errors the tree holds only what could be read.
ProgramAst parseProgram(std::string_view source, MessageList& messages) {
  std::vector<Token> tokens = tokenize(source, messages);
  // After a lexical error (an unterminated string swallows the rest of its line) the parser
  // would only report what follows from it.
  if (messages.hasErrors()) return ProgramAst{};
  return Parser(std::move(tokens), messages).run();
}

}  // namespace brisko::script
