#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "script/Compiled.h"
#include "script/Engine.h"
#include "script/LargeStack.h"

namespace brisko::script {

// A script exception on its way to a handler: catchable by try/except.
struct ScriptException {
  Value object;
  Pos pos;
};

// Ends the run whatever handlers there are: a stop request, a limit, a stack overflow.
struct ScriptAbort {
  std::string text;
  Pos pos;
};

enum class Flow { Normal, Break, Continue, Exit };

// Walks the checked tree. One evaluator serves one run.
class Evaluator {
 public:
  Evaluator(CompiledProgram& program, ScriptIO& io, const RunOptions& options,
            const std::atomic<bool>* stopRequested);
  MessageList run();
  Value evaluate(Expr& e) { return eval(&e); }

 private:
  friend class BuiltinCalls;
  // expressions
  Value eval(Expr* e);
  std::int64_t evalInt(Expr* e);
  double evalFloat(Expr* e);
  bool evalBool(Expr* e);
  Value evalBinary(Expr* e);
  bool compare(Expr* e);
  bool evalIn(Expr* e);
  Value* place(Expr* e);
  Value& elementPlace(Expr* e, Value& base, std::int64_t index);
  Value callRoutine(Expr* e);
  Value callHost(Expr* e, const NativeFunction& fn, HostObject* self, std::size_t firstArg);
  Value callBuiltin(Expr* e);
  Value getProperty(Expr* e);
  // Refuses an object the script has freed, naming its class.
  void checkAlive(const Value& obj, const Type* declared, Pos pos);
  void setProperty(Expr* target, Value value);
  Value defaultValue(const Type* t);
  static Value copyOnStore(const Value& v);
  // statements
  Flow exec(Stmt* s);
  Flow execBody(std::vector<StmtPtr>& body);
  Flow execFor(Stmt* s);
  Flow execForIn(Stmt* s);
  Flow execCase(Stmt* s);
  Flow execTry(Stmt* s);
  void assign(Expr* target, Value value);
  // errors and limits
  [[noreturn]] void raise(const Type* cls, const std::string& text, Pos pos);
  [[noreturn]] void abort(const std::string& text, Pos pos) {
    cleanStackForThrow();
    throw ScriptAbort{text, pos};
  }
  void tick(Pos pos) {
    lastPos_ = pos;
    if ((stop_ && stop_->load(std::memory_order_relaxed)) ||
        (options_.stop && options_.stop->load(std::memory_order_relaxed)) || ++steps_ >= nextCheck_)
      slowCheck(pos);
  }
  void slowCheck(Pos pos);
  // Stop, time and memory, without counting a step: also called inside long operations.
  void heavyCheck(Pos pos, bool measureMemory = false);
  // After an operation on `chars` characters: a long one checks the limits at once.
  void costly(std::size_t chars, Pos pos);
  // The limits after a host call, its result's memory counted at once when it is large.
  void hostReturned(const Value& result, Pos pos);
  // Refuses, before it is made, an allocation of `bytes` that would take the run over its memory limit.
  void reserve(std::size_t bytes, Pos pos);
  [[noreturn]] void memoryExceeded(Pos pos);
  void growString(Value& target, std::size_t added, Pos pos);
  friend void checkRunLimits();
  friend void reserveRunMemory(std::size_t bytes);
  void checkStack(Pos pos);
  std::string display(const Value& v, const Type* t);

  CompiledProgram& prog_;
  ScriptIO& io_;
  const RunOptions& options_;
  const std::atomic<bool>* stop_;
  std::vector<Value> globals_;
  Value* frame_ = nullptr;
  const RoutineDecl* routine_ = nullptr;
  int depth_ = 0;
  std::uint64_t steps_ = 0, nextCheck_ = 0;
  std::size_t costlyChars_ = 0;  // the longest string a standard function call handled
  std::chrono::steady_clock::time_point start_, lastPoll_, lastMemoryCheck_;
  std::size_t heapAtStart_ = 0;
  Pos lastPos_;
  const char* stackBase_ = nullptr;
  std::size_t stackLimit_ = 0;
  std::vector<ScriptException> handling_;
  std::mt19937_64 random_{0x5eed};
};

// Dialogs answered with their defaults, output dropped: for runs without a host's IO.
ScriptIO& silentIO();

// Evaluates a constant expression at compile time (no variables are reachable).
Value evaluateConstant(CompiledProgram& program, Expr& e);

}  // namespace brisko::script
