/*
 * Runs a compiled script by walking its tree: run() fills the globals, exec() carries out
 * statements and returns Break, Continue and Exit as Flow values, and eval() computes expressions,
 * with evalInt(), evalFloat() and evalBool() as direct paths for plain types. Assignments find
 * their storage through place(). Globals live in globals_, and the variables of the current
 * routine in frame_, which callRoutine() swaps for each call. Script errors travel as
 * ScriptException, which script code can catch; stops and limits travel as ScriptAbort and end the
 * run. heavyCheck() tests the stop flags, memory and time, and is also called around host calls.
 */
#include "script/Evaluator.h"

#include <malloc.h>
#include <pthread.h>

#include <cmath>

#include "script/LargeStack.h"
#include "script/StringFunctions.h"
#include "script/SystemUnit.h"
#include "script/Utf16.h"

namespace brisko::script {
namespace {

// Calls nested deeper than this many bytes of native stack are refused, whatever the call
// depth limit says, so that a script never overflows the thread it runs on.
constexpr std::size_t kStackReserve = 1024 * 1024;
// Steps between two rounds of the heavier checks. Reading the clock and the stop flags at each
// step would cost more than many steps do.
constexpr std::uint64_t kCheckInterval = 256;

// Asks pthreads for the stack size of the calling thread and falls back to 8 MB when the query
// fails. The attributes are destroyed only after a successful query, since only then were they
// initialised.
std::size_t threadStackSize() {
  pthread_attr_t attr;
  std::size_t size = 8 * 1024 * 1024;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// Bytes the heap holds for the program now. The run's share is the growth since it began; other
// threads add a little noise, far below any useful limit.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer puts its own allocator in place of malloc, so the figures of mallinfo2()
  // would not describe the heap in such a build.
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 m = mallinfo2();
  // Large blocks are mapped directly and counted in hblkhd, not in uordblks. Without the second
  // term a script's biggest strings and arrays would not show up.
  return m.uordblks + m.hblkhd;
#endif
}

// Allocations smaller than this are not measured one by one; the regular checks catch their sum.
constexpr std::size_t kMeasuredAllocation = std::size_t{1} << 20;
// Limits how often the regular checks measure the heap. A check that follows a large allocation
// measures at once, whatever the interval.
constexpr auto kMemoryCheckInterval = std::chrono::milliseconds(10);
// A string operation on this many characters costs as much as hundreds of steps: the limits are
// checked after it rather than at the next regular check.
constexpr std::size_t kCostlyChars = std::size_t{1} << 14;

// The evaluator running on this thread, or null outside a run. Host code has no evaluator at hand,
// so checkRunLimits() and reserveRunMemory() find it through this; being per thread, scripts on
// different threads do not see each other.
thread_local Evaluator* currentRun = nullptr;

// Drops messages and output and answers an input box with its default text, the same answer as
// when a user cancels.
class SilentIO : public ScriptIO {
 public:
  void showMessage(const std::string&) override {}
  std::string inputBox(const std::string&, const std::string&, const std::string& d) override { return d; }
  void print(const std::string&) override {}
};

}  // namespace

// One instance serves all callers, which works because SilentIO holds no state.
ScriptIO& silentIO() {
  static SilentIO io;
  return io;
}

// Construct the evaluator on the thread that will run it, and right before the run: the address of
// a local marks the base from which checkStack() measures, and both the time limit and the memory
// limit count from this moment, not from run().
Evaluator::Evaluator(CompiledProgram& program, ScriptIO& io, const RunOptions& options,
                     const std::atomic<bool>* stopRequested)
    : prog_(program), io_(io), options_(options), stop_(stopRequested) {
  char marker;
  stackBase_ = &marker;
  std::size_t size = largeStackSize() ? largeStackSize() : threadStackSize();
  // The reserve is the part of the stack kept free. An 8 MB stack lets calls use 7 MB; a stack of
  // 2 MB or less gives half its size, so the subtraction can neither wrap nor leave next to
  // nothing.
  stackLimit_ = size > 2 * kStackReserve ? size - kStackReserve : size / 2;
  start_ = lastPoll_ = lastMemoryCheck_ = std::chrono::steady_clock::now();
  nextCheck_ = kCheckInterval;
  if (options_.memoryLimit) heapAtStart_ = heapInUse();
}

// Tests the step limit, sets the step count for the next check and runs the other checks. The next
// check is pulled in to land on the limit itself: with steps_ at 768 and a limit of 1000 it comes
// at 1000, not at 1024.
void Evaluator::slowCheck(Pos pos) {
  if (options_.maxSteps && steps_ >= options_.maxSteps) abort("Step limit exceeded", pos);
  nextCheck_ = steps_ + kCheckInterval;
  if (options_.maxSteps && nextCheck_ > options_.maxSteps) nextCheck_ = options_.maxSteps;
  heavyCheck(pos);
}

void Evaluator::memoryExceeded(Pos pos) {
  abort("Memory limit exceeded (" + std::to_string(options_.memoryLimit >> 20) + " MB)", pos);
}

// Refuses a block before it is allocated, so a huge request fails with the memory message instead
// of straining the machine first. Nothing is set aside: it is a test against the heap as it stands
// now.
void Evaluator::reserve(std::size_t bytes, Pos pos) {
  if (!options_.memoryLimit || bytes < kMeasuredAllocation) return;
  std::size_t now = heapInUse();
  // The heap can be smaller than at the start when older blocks were freed meanwhile; the growth
  // then counts as zero instead of wrapping to a huge number.
  std::size_t used = now > heapAtStart_ ? now - heapAtStart_ : 0;
  // The size alone is compared first, so that the subtraction cannot wrap. With a limit of 256 MB
  // and 200 MB used, 50 MB passes (200 against 206) and 60 MB is refused (200 against 196).
  if (bytes > options_.memoryLimit || used > options_.memoryLimit - bytes) memoryExceeded(pos);
}

void checkRunLimits() {
  if (currentRun) currentRun->heavyCheck(currentRun->lastPos_);
}

void reserveRunMemory(std::size_t bytes) {
  if (currentRun) currentRun->reserve(bytes, currentRun->lastPos_);
}

// Runs the checks for string work of 16384 characters or more and does nothing for shorter texts.
// From 524288 characters, which is 1 MB of UTF-16, the heap is measured even if it was measured a
// moment ago.
void Evaluator::costly(std::size_t chars, Pos pos) {
  if (chars >= kCostlyChars) heavyCheck(pos, chars * sizeof(char16_t) >= kMeasuredAllocation);
}

// Tests stop, memory and time, then polls. It leaves by throwing when a limit is hit, so callers
// must be able to unwind at this point.
void Evaluator::heavyCheck(Pos pos, bool measureMemory) {
  if ((stop_ && stop_->load()) || (options_.stop && options_.stop->load())) abort("Script stopped.", pos);
  auto now = std::chrono::steady_clock::now();
  if (options_.memoryLimit && (measureMemory || now - lastMemoryCheck_ > kMemoryCheckInterval)) {
    lastMemoryCheck_ = now;
    std::size_t heap = heapInUse();
    if (heap > heapAtStart_ && heap - heapAtStart_ > options_.memoryLimit) memoryExceeded(pos);
  }
  if (options_.timeLimit.count() > 0 && now - start_ > options_.timeLimit) abort("Time limit exceeded", pos);
  if (options_.poll && now - lastPoll_ > std::chrono::milliseconds(20)) {
    // The time is stored before the callback runs, so a check made from inside the callback does
    // not start polling again at once.
    lastPoll_ = now;
    options_.poll();
    // The callback may have handled a Stop button, so the flags are read again instead of running
    // on until the next check.
    if ((stop_ && stop_->load()) || (options_.stop && options_.stop->load())) abort("Script stopped.", pos);
  }
}

// A script call recurses through eval(), callRoutine() and exec() on the native stack, so both the
// number of calls and the bytes used are bounded. The distance is taken in either direction, which
// makes the way the stack grows irrelevant.
void Evaluator::checkStack(Pos pos) {
  char marker;
  std::size_t used =
      static_cast<std::size_t>(stackBase_ > &marker ? stackBase_ - &marker : &marker - stackBase_);
  // depth_ already counts the call being refused. With a limit of 10000 the call that brings it to
  // 10001 fails, and the message names 10000 nested calls.
  if (depth_ > options_.maxCallDepth || used > stackLimit_)
    abort("Stack overflow: more than " + std::to_string(depth_ - 1) + " nested calls", pos);
}

// Throws a script exception of class cls, or of the general exception type when cls is null. It
// never returns, and callers count on that: they go on as if the failed condition were ruled out.
// The script exceptions thrown elsewhere also call cleanStackForThrow() just before the throw;
// keep that order in new code.
void Evaluator::raise(const Type* cls, const std::string& text, Pos pos) {
  auto ex = std::make_shared<ExceptionObject>(text);
  ex->type = cls ? cls : prog_.exceptionType;
  cleanStackForThrow();
  throw ScriptException{Value::object(std::move(ex)), pos};
}

// Builds the value a variable has before anything is assigned, going down into records and static
// arrays. Enums start at ordinal 0 and sets as an empty bit mask, which is why both share the
// integer case.
Value Evaluator::defaultValue(const Type* t) {
  switch (t->kind) {
    case TypeKind::Integer:
    case TypeKind::Enum:
    case TypeKind::Set:
      return Value::integer(0);
    case TypeKind::Float:
      return Value::floating(0);
    case TypeKind::Boolean:
      return Value::boolean(false);
    case TypeKind::String:
      return Value::string16({});
    case TypeKind::Record: {
      std::vector<Value> fields;
      for (const auto& f : t->fields) fields.push_back(defaultValue(f.type));
      return Value::record(std::move(fields));
    }
    case TypeKind::StaticArray: {
      std::vector<Value> items;
      // The memory test comes before the allocation. Bounds are inclusive, so an array from 1 to
      // 10 asks for 10 values; nested static arrays make their own request for each inner array.
      reserve(static_cast<std::size_t>(t->high - t->low + 1) * sizeof(Value), lastPos_);
      items.reserve(static_cast<std::size_t>(t->high - t->low + 1));
      for (auto i = t->low; i <= t->high; ++i) items.push_back(defaultValue(t->elem));
      Value v = Value::record(std::move(items));
      return v;
    }
    case TypeKind::DynArray:
      return Value::array({});
    case TypeKind::Class:
    case TypeKind::Nil:
      return Value::nil();
    default:
      return Value();
  }
}

// Records and static arrays are values: storing one stores a copy. Both are held as Record
// kind; dynamic arrays (Array kind) are shared.
Value Evaluator::copyOnStore(const Value& v) {
  if (v.kind() == Value::Kind::Reference) return copyOnStore(*v.rawRef());
  if (v.kind() != Value::Kind::Record) return v;
  std::vector<Value> items;
  items.reserve(v.items().size());
  for (const auto& item : v.items()) items.push_back(copyOnStore(item));
  return Value::record(std::move(items));
}

MessageList Evaluator::run() {
  MessageList out;
  // Puts back the previous run on every way out. A poll callback or a host function may start
  // another script on this thread, and the outer one must be found again afterwards.
  struct Current {
    Evaluator* saved;
    explicit Current(Evaluator* e) : saved(currentRun) { currentRun = e; }
    ~Current() { currentRun = saved; }
  } current(this);
  globals_.clear();
  // Slots are indexes into globals_, so there must be one value for each entry of globalTypes, in
  // the same order, before the initial values are stored by slot.
  for (const Type* t : prog_.globalTypes) globals_.push_back(defaultValue(t));
  for (const auto& g : prog_.globalInits) globals_[g.slot] = g.value;
  try {
    try {
      for (auto& d : prog_.ast.items) {
        if (d.kind == Decl::Kind::Var && d.var->init) {
          Value v = copyOnStore(eval(d.var->init.get()));
          // Each name in a declaration gets its own copy; otherwise two records declared together
          // would share their fields.
          for (int slot : d.var->slots) globals_[slot] = copyOnStore(v);
        } else if (d.kind == Decl::Kind::Statement) {
          // Exit at the top level ends the whole script as a clean run, with no message.
          if (exec(d.stmt.get()) == Flow::Exit) break;
        }
      }
    } catch (const ScriptException& ex) {
      auto* obj = ex.object.objectAs<ExceptionObject>();
      out.add(Severity::RuntimeError, ex.pos.line, ex.pos.column, obj ? obj->message : "Exception");
    }
  } catch (const ScriptAbort& a) {
    out.add(Severity::RuntimeError, a.pos.line, a.pos.column, a.text);
  } catch (const std::bad_alloc&) {
    // The failed allocation carries no position, so the last recorded one is the nearest that can
    // be given.
    out.add(Severity::RuntimeError, lastPos_.line, lastPos_.column, "Out of memory");
  } catch (const std::exception& e) {
    out.add(Severity::RuntimeError, 0, 0, e.what());
  }
  return out;
}

// ---- expressions

std::int64_t Evaluator::evalInt(Expr* e) {
  switch (e->kind) {
    case EK::Literal:
      return e->value.toInteger();
    case EK::Local:
      return frame_[e->slot].rawInt();
    case EK::Global:
      return globals_[e->slot].rawInt();
    case EK::Binary: {
      // Arithmetic runs on unsigned numbers because signed overflow is undefined in C++. Results
      // wrap instead: the largest 64-bit integer plus 1 gives the smallest.
      auto u = [](std::int64_t v) { return static_cast<std::uint64_t>(v); };
      switch (e->op) {
        case Op::IntAdd:
          return static_cast<std::int64_t>(u(evalInt(e->kids[0].get())) + u(evalInt(e->kids[1].get())));
        case Op::IntSub:
          return static_cast<std::int64_t>(u(evalInt(e->kids[0].get())) - u(evalInt(e->kids[1].get())));
        case Op::IntMul:
          return static_cast<std::int64_t>(u(evalInt(e->kids[0].get())) * u(evalInt(e->kids[1].get())));
        case Op::IntDiv:
        case Op::IntMod: {
          std::int64_t a = evalInt(e->kids[0].get()), b = evalInt(e->kids[1].get());
          if (b == 0) raise(prog_.divByZeroType, "Division by zero", e->pos);
          // Dividing the smallest 64-bit integer by -1 has no representable result and traps on
          // common processors. Negating as unsigned wraps instead, and the remainder by -1 is 0
          // for any number.
          if (b == -1) return e->op == Op::IntDiv ? static_cast<std::int64_t>(0 - u(a)) : 0;
          return e->op == Op::IntDiv ? a / b : a % b;
        }
        case Op::IntShl: {
          std::int64_t a = evalInt(e->kids[0].get()), b = evalInt(e->kids[1].get());
          // C++ leaves shifts by a negative count or by 64 and more undefined, so these counts
          // give 0.
          return b < 0 || b > 63 ? 0 : static_cast<std::int64_t>(u(a) << b);
        }
        case Op::IntShr: {
          std::int64_t a = evalInt(e->kids[0].get()), b = evalInt(e->kids[1].get());
          // The shift is logical, filling with zeros from the left even for negative numbers: -1
          // shifted right by 60 gives 15.
          return b < 0 || b > 63 ? 0 : static_cast<std::int64_t>(u(a) >> b);
        }
        case Op::IntAnd:
          return evalInt(e->kids[0].get()) & evalInt(e->kids[1].get());
        case Op::IntOr:
          return evalInt(e->kids[0].get()) | evalInt(e->kids[1].get());
        case Op::IntXor:
          return evalInt(e->kids[0].get()) ^ evalInt(e->kids[1].get());
        case Op::SetDiff: {
          std::int64_t a = evalInt(e->kids[0].get());
          return a & ~evalInt(e->kids[1].get());
        }
        default:
          break;
      }
      break;
    }
    case EK::Unary:
      if (e->op == Op::IntNeg)
        return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(evalInt(e->kids[0].get())));
      if (e->op == Op::IntNot) return ~evalInt(e->kids[0].get());
      break;
    default:
      break;
  }
  return eval(e).toInteger();
}

// The floating counterpart of evalInt(), with the same rule: eval() hands the floating operators
// and conversions back to it, so each must have a case.
double Evaluator::evalFloat(Expr* e) {
  switch (e->kind) {
    case EK::Literal:
      return e->value.toFloat();
    case EK::Local:
      return frame_[e->slot].toFloat();
    case EK::Global:
      return globals_[e->slot].toFloat();
    case EK::Convert:
      // The operand is computed entirely in integers and converted at the end. Beyond 2 to the
      // power 53 not every integer has an exact double, so large values are rounded.
      return static_cast<double>(evalInt(e->kids[0].get()));
    case EK::Binary:
      switch (e->op) {
        case Op::FltAdd:
          return evalFloat(e->kids[0].get()) + evalFloat(e->kids[1].get());
        case Op::FltSub:
          return evalFloat(e->kids[0].get()) - evalFloat(e->kids[1].get());
        case Op::FltMul:
          return evalFloat(e->kids[0].get()) * evalFloat(e->kids[1].get());
        case Op::FltDiv: {
          double a = evalFloat(e->kids[0].get()), b = evalFloat(e->kids[1].get());
          // Division by zero raises a script exception, where plain C++ arithmetic would give an
          // infinity or NaN. Negative zero compares equal to 0 and is refused too.
          if (b == 0) raise(prog_.divByZeroType, "Division by zero", e->pos);
          return a / b;
        }
        default:
          break;
      }
      break;
    case EK::Unary:
      if (e->op == Op::FltNeg) return -evalFloat(e->kids[0].get());
      break;
    default:
      break;
  }
  return eval(e).toFloat();
}

bool Evaluator::evalBool(Expr* e) {
  switch (e->kind) {
    case EK::Literal:
      return e->value.toBoolean();
    case EK::Local:
      return frame_[e->slot].toBoolean();
    case EK::Global:
      return globals_[e->slot].toBoolean();
    case EK::Binary:
      switch (e->op) {
        case Op::BoolAnd:
          // The right side runs only when the left side is true, and for BoolOr only when it is
          // false, so a script can guard an index or an object in the left operand.
          return evalBool(e->kids[0].get()) && evalBool(e->kids[1].get());
        case Op::BoolOr:
          return evalBool(e->kids[0].get()) || evalBool(e->kids[1].get());
        case Op::BoolXor:
          return evalBool(e->kids[0].get()) != evalBool(e->kids[1].get());
        case Op::Eq:
        case Op::NotEq:
        case Op::Less:
        case Op::LessEq:
        case Op::Greater:
        case Op::GreaterEq:
          return compare(e);
        case Op::In:
          return evalIn(e);
        default:
          break;
      }
      break;
    case EK::Unary:
      if (e->op == Op::BoolNot) return !evalBool(e->kids[0].get());
      break;
    default:
      break;
  }
  return eval(e).toBoolean();
}

// Chooses the comparison by operandType, the type of the operands, since the type of the
// expression itself is Boolean. Apart from sets, the cases reduce to a sign in c that the switch
// at the end interprets.
bool Evaluator::compare(Expr* e) {
  int c = 0;
  Expr* l = e->kids[0].get();
  Expr* r = e->kids[1].get();
  switch (e->operandType->kind) {
    case TypeKind::Set: {
      auto a = static_cast<std::uint64_t>(evalInt(l)), b = static_cast<std::uint64_t>(evalInt(r));
      switch (e->op) {
        case Op::Eq:
          return a == b;
        case Op::NotEq:
          return a != b;
        case Op::LessEq:
          // For sets this means "is contained in": no bit of a may be absent from b. With a = 2
          // and b = 6 it holds; with a = 1 and b = 6 it does not. The default case is the same
          // test with the sides exchanged.
          return (a & ~b) == 0;
        default:
          return (b & ~a) == 0;
      }
    }
    case TypeKind::Integer:
    case TypeKind::Enum:
    case TypeKind::Boolean: {
      std::int64_t a = evalInt(l), b = evalInt(r);
      c = a < b ? -1 : a > b ? 1 : 0;
      break;
    }
    case TypeKind::Float: {
      double a = evalFloat(l), b = evalFloat(r);
      c = a < b ? -1 : a > b ? 1 : 0;
      break;
    }
    case TypeKind::String: {
      Value a = eval(l), b = eval(r);
      // Strings are ordered by UTF-16 code units, without regard to language or case, so "Z" (90)
      // sorts before "a" (97).
      c = a.toUtf16().compare(b.toUtf16());
      break;
    }
    default: {
      HostObject* a = eval(l).object();
      HostObject* b = eval(r).object();
      // Objects are equal only when they are the same object. The sign carries no order, so only
      // Eq and NotEq mean something for them.
      c = a == b ? 0 : 1;
    }
  }
  switch (e->op) {
    case Op::Eq:
      return c == 0;
    case Op::NotEq:
      return c != 0;
    case Op::Less:
      return c < 0;
    case Op::LessEq:
      return c <= 0;
    case Op::Greater:
      return c > 0;
    default:
      return c >= 0;
  }
}

// Tests membership in a set literal, a string, a set value or an array. A literal is searched item
// by item without building a mask, so 200 is found in [100..300] although set values hold only 0
// to 63. Items after the first match are not evaluated.
bool Evaluator::evalIn(Expr* e) {
  Expr* set = e->kids[1].get();
  const Type* t = e->operandType;
  bool isString = t->kind == TypeKind::String;
  if (set->kind == EK::SetLit) {
    if (isString) {
      Value v = eval(e->kids[0].get());
      const auto& s = v.toUtf16();
      for (auto& k : set->kids) {
        if (k->kind == EK::Range) {
          Value lo = eval(k->kids[0].get()), hi = eval(k->kids[1].get());
          // A string range covers all texts that sort between its ends, not just single
          // characters: "bb" lies in "a".."c".
          if (lo.toUtf16().compare(s) <= 0 && s.compare(hi.toUtf16()) <= 0) return true;
        } else if (eval(k.get()).toUtf16() == s) {
          return true;
        }
      }
      return false;
    }
    std::int64_t v = evalInt(e->kids[0].get());
    for (auto& k : set->kids) {
      if (k->kind == EK::Range) {
        if (evalInt(k->kids[0].get()) <= v && v <= evalInt(k->kids[1].get())) return true;
      } else if (evalInt(k.get()) == v) {
        return true;
      }
    }
    return false;
  }
  const Type* ct = set->type;
  if (ct->kind == TypeKind::String) {
    Value needle = eval(e->kids[0].get());
    Value hay = eval(set);
    // Looks for the whole left text inside the right one. An empty text is found in any string.
    return hay.toUtf16().find(needle.toUtf16()) != std::u16string::npos;
  }
  if (ct->kind == TypeKind::Set) {
    std::int64_t v = evalInt(e->kids[0].get());
    std::int64_t mask = evalInt(set);
    // The range test has to come before the shift, because shifting by a negative count or by 64
    // and more is undefined.
    return v >= 0 && v < 64 && ((static_cast<std::uint64_t>(mask) >> v) & 1);
  }
  Value needle = eval(e->kids[0].get());
  Value arr = eval(set);
  // The kind of the searched value decides how items are compared: text by content, objects by
  // identity, and the remaining kinds as integers.
  for (const auto& item : arr.items()) {
    switch (needle.kind()) {
      case Value::Kind::String:
        if (item.toUtf16() == needle.toUtf16()) return true;
        break;
      case Value::Kind::Float:
        if (item.toFloat() == needle.toFloat()) return true;
        break;
      case Value::Kind::Object:
        if (item.object() == needle.object()) return true;
        break;
      default:
        if (item.toInteger() == needle.toInteger()) return true;
    }
  }
  return false;
}

Value Evaluator::evalBinary(Expr* e) {
  switch (e->op) {
    case Op::StrAdd: {
      Value a = eval(e->kids[0].get());
      Value b = eval(e->kids[1].get());
      std::size_t total = a.toUtf16().size() + b.toUtf16().size();
      // The limits are tested before the texts are joined. Two strings of 300000 characters make
      // 1200000 bytes, enough for reserve() to measure the heap first.
      reserve(total * sizeof(char16_t), e->pos);
      costly(total, e->pos);
      // A temporary left side (the result of an earlier "+") is extended in place.
      if (a.kind() == Value::Kind::String && a.heap() && a.heap().use_count() == 1) {
        a.mutableString() += b.toUtf16();
        return a;
      }
      std::u16string s;
      s.reserve(a.toUtf16().size() + b.toUtf16().size());
      s += a.toUtf16();
      s += b.toUtf16();
      return Value::string16(std::move(s));
    }
    case Op::FltAdd:
    case Op::FltSub:
    case Op::FltMul:
    case Op::FltDiv:
      return Value::floating(evalFloat(e));
    case Op::BoolAnd:
    case Op::BoolOr:
    case Op::BoolXor:
    case Op::Eq:
    case Op::NotEq:
    case Op::Less:
    case Op::LessEq:
    case Op::Greater:
    case Op::GreaterEq:
    case Op::In:
      return Value::boolean(evalBool(e));
    default:
      return Value::integer(evalInt(e));
  }
}

// Turns a script index into a reference to the item. Static arrays count from their declared low
// bound, so in an array from 5 to 7 index 6 is item 1; dynamic arrays count from 0. The reference
// holds only until the array is resized.
Value& Evaluator::elementPlace(Expr* e, Value& base, std::int64_t i) {
  const Type* t = e->kids[0]->type;
  auto& items = base.mutableItems();
  std::int64_t low = t->kind == TypeKind::StaticArray ? t->low : 0;
  std::int64_t n = static_cast<std::int64_t>(items.size());
  if (i < low || i - low >= n)
    raise(prog_.rangeErrorType,
          "Index out of range: " + std::to_string(i) +
              (n == 0 ? " (the array is empty)"
                      : " (" + std::to_string(low) + ".." + std::to_string(low + n - 1) + ")"),
          e->kids[1]->pos);
  return items[static_cast<std::size_t>(i - low)];
}

// Appending doubles a string's capacity when it runs out: the new block is what counts.
void Evaluator::growString(Value& target, std::size_t added, Pos pos) {
  const auto& cur = target.toUtf16();
  std::size_t need = cur.size() + added;
  // With 1000000 characters filling the capacity, adding 10 asks for 2000000 characters, or
  // 4000000 bytes, although only 1000010 characters are in use afterwards.
  if (need > cur.capacity()) reserve(std::max(need, 2 * cur.capacity()) * sizeof(char16_t), pos);
  costly(added, pos);
}

// Returns the storage an expression stands for, where eval() returns a value. Use the pointer at
// once: evaluating another expression may resize or replace the container it points into, so
// callers compute their operands before calling this.
Value* Evaluator::place(Expr* e) {
  switch (e->kind) {
    case EK::Global:
      return &globals_[e->slot];
    case EK::Local:
      return &frame_[e->slot];
    case EK::RefParam:
      return frame_[e->slot].rawRef();
    case EK::Field: {
      // The base is found through place() as well, so the write reaches the variable itself and
      // not a copy of the record.
      Value* base = place(e->kids[0].get());
      return &base->mutableItems()[static_cast<std::size_t>(e->slot)];
    }
    case EK::Element: {
      // The index first: evaluating it may resize the array that holds the element.
      std::int64_t i = evalInt(e->kids[1].get());
      return &elementPlace(e, *place(e->kids[0].get()), i);
    }
    default:
      raise(nullptr, "Cannot assign to this expression", e->pos);
  }
}

Value Evaluator::eval(Expr* e) {
  switch (e->kind) {
    case EK::Literal:
      return e->value;
    case EK::Global:
      return globals_[e->slot];
    case EK::Local:
      return frame_[e->slot];
    // The frame slot holds a pointer to the caller's variable, so reading the parameter gives what
    // that variable holds at this moment.
    case EK::RefParam:
      return *frame_[e->slot].rawRef();
    case EK::Field: {
      Value base = eval(e->kids[0].get());
      return base.items()[static_cast<std::size_t>(e->slot)];
    }
    case EK::Element: {
      Value base = eval(e->kids[0].get());
      return elementPlace(e, base, evalInt(e->kids[1].get()));
    }
    case EK::StrChar: {
      Value base = eval(e->kids[0].get());
      std::int64_t i = evalInt(e->kids[1].get());
      const auto& s = base.toUtf16();
      // Characters count from 1: in "abc" index 1 is "a" and 3 is "c", while 0 and 4 raise the
      // range error.
      if (i < 1 || i > static_cast<std::int64_t>(s.size()))
        raise(
            prog_.rangeErrorType,
            "Index out of range: " + std::to_string(i) + " (string length " + std::to_string(s.size()) + ")",
            e->kids[1]->pos);
      return Value::string16(std::u16string(1, s[static_cast<std::size_t>(i - 1)]));
    }
    case EK::Unary:
      if (e->op == Op::BoolNot) return Value::boolean(evalBool(e));
      if (e->op == Op::FltNeg) return Value::floating(evalFloat(e));
      return Value::integer(evalInt(e));
    case EK::Binary:
      return evalBinary(e);
    case EK::Convert:
      return Value::floating(evalFloat(e));
    case EK::CallRoutine:
      return callRoutine(e);
    case EK::CallBuiltin: {
      // Arguments of an enclosing call seen so far stay counted for it.
      std::size_t outer = costlyChars_;
      costlyChars_ = 0;
      Value v = callBuiltin(e);
      // The length of the result counts as well, so a call that makes a long text from short
      // arguments is checked too.
      if (v.kind() == Value::Kind::String) costlyChars_ = std::max(costlyChars_, v.toUtf16().size());
      costly(costlyChars_, e->pos);
      costlyChars_ = outer;
      return v;
    }
    case EK::CallHost:
      return callHost(e, e->method->fn, nullptr, 0);
    // The object is the first child and the real arguments start at index 1, which is what the
    // last parameter of callHost() says. A nil object is refused before anything else, except for
    // Free.
    case EK::CallMethod: {
      Value obj = eval(e->kids[0].get());
      if (!obj.object()) {
        if (e->method->name == "Free") return Value();  // nil.Free does nothing
        raise(nullptr, "Object not instantiated", e->pos);
      }
      // This comes before the test for Free, so a second Free through another variable, or the
      // same one, raises the "already freed" error.
      checkAlive(obj, e->kids[0]->type, e->pos);
      // The object itself goes with its last reference; a freed one refuses every later call. The
      // host's own objects are never freed by a script.
      if (e->method->name == "Free" && obj.heap()) {
        obj.object()->freedByScript = true;
        return Value();
      }
      return callHost(e, e->method->fn, obj.object(), 1);
    }
    case EK::CallConstructor: {
      Value v = callHost(e, e->method->fn, nullptr, 0);
      // The class named in the script is recorded on the exception object, because handlers, casts
      // and "is" tests look at this type. For other objects the name serves the message of
      // checkAlive().
      if (auto* ex = v.objectAs<ExceptionObject>()) ex->type = e->type;
      if (HostObject* o = v.object()) o->scriptClass = e->type->name;
      return v;
    }
    case EK::PropGet:
      return getProperty(e);
    case EK::HostGlobalGet: {
      std::vector<Value> none;
      Call call(nullptr, none, io_);
      try {
        return e->global->getter(call);
      } catch (const std::exception& ex) {
        // A failure in host code is turned into a script exception at this expression, so the
        // script can handle it with try like one of its own.
        raise(nullptr, ex.what(), e->pos);
      }
    }
    case EK::Cast: {
      Value v = eval(e->kids[0].get());
      switch (e->type->kind) {
        case TypeKind::Class: {
          auto* ex = v.objectAs<ExceptionObject>();
          // An exception object knows the class it was created as, so the cast is tested against
          // that and not against the declared type of the expression.
          if (ex && ex->type && !ex->type->derivesFrom(e->type))
            raise(nullptr, "Cannot cast " + ex->type->name + " to " + e->type->name, e->pos);
          return v;
        }
        case TypeKind::Boolean:
          return Value::boolean(v.toInteger() != 0);
        default:
          return Value::integer(v.toInteger());
      }
    }
    case EK::IsTest: {
      Value v = eval(e->kids[0].get());
      // nil belongs to no class, so the test is false whatever class is asked for.
      if (!v.object()) return Value::boolean(false);
      if (auto* ex = v.objectAs<ExceptionObject>())
        return Value::boolean(ex->type && ex->type->derivesFrom(e->operandType));
      return Value::boolean(e->kids[0]->type->derivesFrom(e->operandType));
    }
    case EK::ArrayLit: {
      std::vector<Value> items;
      for (auto& k : e->kids) items.push_back(copyOnStore(eval(k.get())));
      // Static arrays are values and travel as records; dynamic ones are shared.
      return e->type->kind == TypeKind::StaticArray ? Value::record(std::move(items))
                                                    : Value::array(std::move(items));
    }
    case EK::SetLit: {
      std::uint64_t mask = 0;
      for (auto& k : e->kids) {
        std::int64_t lo, hi;
        if (k->kind == EK::Range) {
          lo = evalInt(k->kids[0].get());
          hi = evalInt(k->kids[1].get());
        } else {
          lo = hi = evalInt(k.get());
        }
        // Builds a bit mask holding ordinals 0 to 63 and clips the rest. [1, 3..5] gives 2 + 8 +
        // 16 + 32 = 58 and [-2..2] gives 7. The bound on i also ends the loop early for a huge
        // upper end.
        for (std::int64_t i = std::max<std::int64_t>(lo, 0); i <= hi && i < 64; ++i) mask |= 1ULL << i;
      }
      return Value::integer(static_cast<std::int64_t>(mask));
    }
    default:
      raise(nullptr, "Expression has no value", e->pos);
  }
}

// Calls a host function with evaluated arguments and passes var arguments back. firstArg is 1 when
// the first child is the object and 0 otherwise.
Value Evaluator::callHost(Expr* e, const NativeFunction& fn, HostObject* self, std::size_t firstArg) {
  lastPos_ = e->pos;  // where a long host call reports a stop
  std::vector<Value> args;
  args.reserve(e->kids.size() - firstArg);
  for (std::size_t i = firstArg; i < e->kids.size(); ++i) args.push_back(eval(e->kids[i].get()));
  // Host calls may take long (a long line, a whole text): the limits are checked around each,
  // not only every few hundred steps.
  heavyCheck(e->pos);
  Value result;
  {
    Call call(self, args, io_);
    try {
      result = fn(call);
    } catch (const std::exception& ex) {
      raise(nullptr, ex.what(), e->pos);
    }
  }
  hostReturned(result, e->pos);
  // Var arguments are written back through assign() only after a successful call, so they may also
  // be properties or elements. Modes are indexed like the children, but args lacks the object: for
  // a method, child 1 reads args[0].
  for (std::size_t i = firstArg; i < e->kids.size(); ++i)
    if (i < e->modes.size() && e->modes[i] == ParamMode::Var) assign(e->kids[i].get(), args[i - firstArg]);
  return result;
}

// The object must not be nil; callers test that first. Freeing only sets a flag, so other
// variables may still hold the object, and each use through them has to pass here.
void Evaluator::checkAlive(const Value& obj, const Type* declared, Pos pos) {
  HostObject* o = obj.object();
  if (!o->freedByScript) return;
  const std::string& cls = !o->scriptClass.empty() ? o->scriptClass : declared->name;
  raise(nullptr, "Object of class " + cls + " already freed", pos);
}

Value Evaluator::getProperty(Expr* e) {
  Value obj = eval(e->kids[0].get());
  if (!obj.object()) raise(nullptr, "Object not instantiated", e->pos);
  checkAlive(obj, e->kids[0]->type, e->pos);
  lastPos_ = e->pos;
  // The children after the object are the indexes of an indexed property; a plain property has
  // none.
  std::vector<Value> args;
  for (std::size_t i = 1; i < e->kids.size(); ++i) args.push_back(eval(e->kids[i].get()));
  heavyCheck(e->pos);
  Call call(obj.object(), args, io_);
  Value result;
  try {
    result = e->property->getter(call);
  } catch (const std::exception& ex) {
    raise(nullptr, ex.what(), e->pos);
  }
  hostReturned(result, e->pos);
  return result;
}

void Evaluator::hostReturned(const Value& result, Pos pos) {
  std::size_t chars = result.kind() == Value::Kind::String ? result.toUtf16().size() : 0;
  // A long result may have added a large block in one go, so the heap is measured at once instead
  // of waiting for the interval.
  heavyCheck(pos, chars * sizeof(char16_t) >= kMeasuredAllocation);
}

void Evaluator::setProperty(Expr* target, Value value) {
  Value obj = eval(target->kids[0].get());
  if (!obj.object()) raise(nullptr, "Object not instantiated", target->pos);
  checkAlive(obj, target->kids[0]->type, target->pos);
  lastPos_ = target->pos;
  std::vector<Value> args;
  for (std::size_t i = 1; i < target->kids.size(); ++i) args.push_back(eval(target->kids[i].get()));
  // The setter finds the new value as its last argument, after any indexes: a property with one
  // index receives the index and then the value.
  args.push_back(std::move(value));
  heavyCheck(target->pos);
  Call call(obj.object(), args, io_);
  try {
    target->property->setter(call);
  } catch (const std::exception& ex) {
    raise(nullptr, ex.what(), target->pos);
  }
  heavyCheck(target->pos);
}

Value Evaluator::callRoutine(Expr* e) {
  // A routine declared ahead of its body links to the implementation, and that is the one whose
  // frame size, declarations and body count.
  const RoutineDecl* r = e->routine->implementation ? e->routine->implementation : e->routine;
  ++depth_;
  // The guard exists before checkStack() runs, because a refused call leaves by throwing and
  // depth_ must still go down again.
  struct DepthGuard {
    int& d;
    ~DepthGuard() { --d; }
  } guard{depth_};
  checkStack(e->pos);
  tick(e->pos);
  auto frame = std::make_unique<Value[]>(static_cast<std::size_t>(r->frameSize));
  std::size_t n = e->kids.size();
  // A var argument that is a variable is passed by reference. A field or an element is copied
  // in and back out, because its storage may move while the routine runs (SetLength).
  auto byReference = [](const Expr* a) {
    return a->kind == EK::Global || a->kind == EK::Local || a->kind == EK::RefParam;
  };
  std::vector<std::size_t> copyBack;
  std::vector<Value> copies;
  for (std::size_t i = 0; i < n; ++i)
    if (e->modes[i] == ParamMode::Var && !byReference(e->kids[i].get())) {
      copies.reserve(n);  // never reallocated: the frame refers into it
      break;
    }
  // Arguments are evaluated while frame_ is still the caller's, since they name the caller's
  // variables. They fill the first n slots of the new frame in order.
  for (std::size_t i = 0; i < n; ++i) {
    Expr* arg = e->kids[i].get();
    if (e->modes[i] != ParamMode::Var) {
      frame[i] = copyOnStore(eval(arg));
    } else if (byReference(arg)) {
      frame[i] = Value::reference(place(arg));
    } else {
      copies.push_back(copyOnStore(*place(arg)));
      frame[i] = Value::reference(&copies.back());
      copyBack.push_back(i);
    }
  }
  const auto& slotTypes = prog_.routineSlotTypes[r];
  // The slots after the arguments are the routine's own variables and its result. They get default
  // values on each call, so nothing is left over from an earlier one.
  for (std::size_t i = n; i < slotTypes.size(); ++i) frame[i] = defaultValue(slotTypes[i]);
  Value* savedFrame = frame_;
  const RoutineDecl* savedRoutine = routine_;
  frame_ = frame.get();
  routine_ = r;
  struct FrameGuard {
    Evaluator& ev;
    Value* f;
    const RoutineDecl* r;
    // An exception or a stop may leave the body at any point. Without this a handler in the caller
    // would read and write through the frame that was just destroyed.
    ~FrameGuard() {
      ev.frame_ = f;
      ev.routine_ = r;
    }
  } frameGuard{*this, savedFrame, savedRoutine};
  for (auto& d : r->decls)
    if (d.kind == Decl::Kind::Var && d.var->init) {
      Value v = copyOnStore(eval(d.var->init.get()));
      for (int slot : d.var->slots) frame_[slot] = copyOnStore(v);
    }
  // The returned Flow is dropped on purpose: Exit ends this routine only and must not leave the
  // caller as well.
  exec(r->body.get());
  Value result = r->resultSlot >= 0 ? std::move(frame[static_cast<std::size_t>(r->resultSlot)]) : Value();
  // The caller's frame has to be back before the copies are stored, because place() looks up the
  // caller's variables. When the body throws, this is not reached and the caller's fields and
  // elements keep their old values.
  frame_ = savedFrame;
  for (std::size_t j = 0; j < copyBack.size(); ++j) *place(e->kids[copyBack[j]].get()) = std::move(copies[j]);
  return result;
}

// Turns a value into text according to its declared type, going down into arrays and records. The
// type is needed because enums and sets are held as plain integers.
std::string Evaluator::display(const Value& v, const Type* t) {
  switch (t->kind) {
    case TypeKind::Integer:
      return std::to_string(v.toInteger());
    case TypeKind::Float:
      return utf16ToUtf8(formatFloat(v.toFloat()));
    case TypeKind::Boolean:
      return v.toBoolean() ? "True" : "False";
    case TypeKind::String:
      return v.toString();
    case TypeKind::Enum: {
      auto i = v.toInteger();
      // An ordinal outside the named values, which a cast can produce, is shown as its number.
      return i >= 0 && i < static_cast<std::int64_t>(t->enumNames.size())
                 ? t->enumNames[static_cast<std::size_t>(i)]
                 : std::to_string(i);
    }
    case TypeKind::Class: {
      if (!v.object()) return "nil";
      if (auto* ex = v.objectAs<ExceptionObject>()) return ex->message;
      return t->name;
    }
    case TypeKind::DynArray:
    case TypeKind::StaticArray: {
      std::string s = "[";
      bool first = true;
      for (const auto& item : v.items()) {
        if (!first) s += ", ";
        first = false;
        s += display(item, t->elem);
      }
      return s + "]";
    }
    case TypeKind::Set: {
      std::string s = "[";
      auto mask = static_cast<std::uint64_t>(v.toInteger());
      for (int i = 0; i < 64; ++i) {
        if (!((mask >> i) & 1)) continue;
        // More than the opening bracket in the text means an item was already written. Items come
        // out in ascending order: a mask of 10 without an element type gives "[1, 3]".
        if (s.size() > 1) s += ", ";
        s += t->elem ? display(Value::integer(i), t->elem) : std::to_string(i);
      }
      return s + "]";
    }
    case TypeKind::Record: {
      std::string s = "(";
      for (std::size_t i = 0; i < t->fields.size(); ++i) {
        if (i) s += "; ";
        s += t->fields[i].name + ": " + display(v.items()[i], t->fields[i].type);
      }
      return s + ")";
    }
    default:
      return "";
  }
}

// ---- statements

void Evaluator::assign(Expr* target, Value value) {
  switch (target->kind) {
    case EK::PropGet:
      setProperty(target, std::move(value));
      return;
    case EK::HostGlobalGet: {
      std::vector<Value> args{std::move(value)};
      Call call(nullptr, args, io_);
      try {
        target->global->setter(call);
      } catch (const std::exception& ex) {
        raise(nullptr, ex.what(), target->pos);
      }
      return;
    }
    case EK::StrChar: {
      const auto& src = value.toUtf16();
      // The length is counted in UTF-16 units, so a character outside the basic plane, which takes
      // two, is refused like a longer text.
      if (src.size() != 1) raise(nullptr, "One character expected", target->pos);
      char16_t c = src[0];
      // The index is computed before the string is looked up, because evaluating it may move the
      // storage that holds the string.
      std::int64_t i = evalInt(target->kids[1].get());
      Value* sv = place(target->kids[0].get());
      if (i < 1 || i > static_cast<std::int64_t>(sv->toUtf16().size()))
        raise(prog_.rangeErrorType,
              "Index out of range: " + std::to_string(i) + " (string length " +
                  std::to_string(sv->toUtf16().size()) + ")",
              target->kids[1]->pos);
      sv->mutableString()[static_cast<std::size_t>(i - 1)] = c;
      return;
    }
    default:
      *place(target) = copyOnStore(value);
  }
}

// Stops at the first statement that does not end normally and hands its Flow to the enclosing
// loop, routine or run().
Flow Evaluator::execBody(std::vector<StmtPtr>& body) {
  for (auto& s : body) {
    Flow f = exec(s.get());
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Flow Evaluator::exec(Stmt* s) {
  switch (s->kind) {
    case SK::Block:
      return execBody(s->body);
    case SK::Assign: {
      Expr* t = s->target.get();
      if (t->kind == EK::Local || t->kind == EK::Global) {
        Value& slot = t->kind == EK::Local ? frame_[t->slot] : globals_[t->slot];
        switch (t->type->kind) {
          case TypeKind::Integer:
          case TypeKind::Enum: {
            // The value comes first, and the slot is looked up again afterwards. When it already
            // holds an integer the number is written straight into it, which saves building a
            // Value in the most frequent kind of assignment.
            std::int64_t v = evalInt(s->value.get());
            Value& target = t->kind == EK::Local ? frame_[t->slot] : globals_[t->slot];
            if (target.kind() == Value::Kind::Integer)
              target.rawInt() = v;
            else
              target = Value::integer(v);
            return Flow::Normal;
          }
          case TypeKind::Float:
            slot = Value::floating(evalFloat(s->value.get()));
            return Flow::Normal;
          case TypeKind::Boolean:
            slot = Value::boolean(evalBool(s->value.get()));
            return Flow::Normal;
          default:
            break;
        }
      }
      assign(t, eval(s->value.get()));
      return Flow::Normal;
    }
    case SK::CompoundAssign: {
      Expr* t = s->target.get();
      if (t->kind == EK::PropGet || t->kind == EK::HostGlobalGet) {
        // Properties are read and written through the host.
        if (t->type->kind == TypeKind::Integer) {
          // The right side is evaluated before the target is read, so changes it makes to the
          // target are taken into account. Unsigned numbers make overflow wrap, as in evalInt().
          auto b = static_cast<std::uint64_t>(evalInt(s->value.get()));
          auto a = static_cast<std::uint64_t>(eval(t).toInteger());
          assign(t, Value::integer(static_cast<std::int64_t>(s->op == Op::IntAdd   ? a + b
                                                             : s->op == Op::IntSub ? a - b
                                                                                   : a * b)));
          return Flow::Normal;
        }
        double v = evalFloat(s->value.get());
        double cur = eval(t).toFloat();
        if (s->op == Op::FltDiv && v == 0) raise(prog_.divByZeroType, "Division by zero", s->pos);
        assign(t, Value::floating(s->op == Op::FltAdd   ? cur + v
                                  : s->op == Op::FltSub ? cur - v
                                  : s->op == Op::FltMul ? cur * v
                                                        : cur / v));
        return Flow::Normal;
      }
      if (t->type->kind == TypeKind::Integer) {
        // The operand is evaluated before the pointer is taken, because a call in it may resize
        // the array that holds the target.
        std::int64_t v = evalInt(s->value.get());
        Value* p = t->kind == EK::Local    ? &frame_[t->slot]
                   : t->kind == EK::Global ? &globals_[t->slot]
                                           : place(t);
        auto a = static_cast<std::uint64_t>(p->toInteger()), b = static_cast<std::uint64_t>(v);
        auto r = static_cast<std::int64_t>(s->op == Op::IntAdd ? a + b : s->op == Op::IntSub ? a - b : a * b);
        if (p->kind() == Value::Kind::Integer)
          p->rawInt() = r;
        else
          *p = Value::integer(r);
      } else {
        double v = evalFloat(s->value.get());
        Value* p = place(t);
        double cur = p->toFloat();
        if (s->op == Op::FltDiv && v == 0) raise(prog_.divByZeroType, "Division by zero", s->pos);
        *p = Value::floating(s->op == Op::FltAdd   ? cur + v
                             : s->op == Op::FltSub ? cur - v
                             : s->op == Op::FltMul ? cur * v
                                                   : cur / v);
      }
      return Flow::Normal;
    }
    case SK::AppendString: {
      if (s->target->kind == EK::PropGet || s->target->kind == EK::HostGlobalGet ||
          s->target->kind == EK::StrChar) {
        // These targets have no storage that could be extended in place, so the text is read,
        // extended and assigned as a whole.
        Value cur = eval(s->target.get());
        std::u16string text = cur.toUtf16();
        for (auto& p : s->pieces) text += eval(p.get()).toUtf16();
        assign(s->target.get(), Value::string16(std::move(text)));
        return Flow::Normal;
      }
      if (s->pieces.size() == 1) {
        Value piece = eval(s->pieces[0].get());
        Value* target = place(s->target.get());
        growString(*target, piece.toUtf16().size(), s->pos);
        target->mutableString() += piece.toUtf16();
        return Flow::Normal;
      }
      // All pieces are evaluated before the target is located. The pointer then stays good while
      // they are appended, and growString() sees their total length once instead of growing piece
      // by piece.
      std::vector<Value> pieces;
      std::size_t added = 0;
      for (auto& p : s->pieces) {
        pieces.push_back(eval(p.get()));
        added += pieces.back().toUtf16().size();
      }
      Value* target = place(s->target.get());
      growString(*target, added, s->pos);
      std::u16string& str = target->mutableString();
      for (const auto& p : pieces) str += p.toUtf16();
      return Flow::Normal;
    }
    case SK::ExprStmt:
      eval(s->value.get());
      return Flow::Normal;
    case SK::If:
      if (evalBool(s->value.get())) return execBody(s->body);
      return execBody(s->elseBody);
    case SK::While:
      while (evalBool(s->value.get())) {
        // Counts a step in each pass, so a loop with an empty body still runs into the limits and
        // can be stopped.
        tick(s->pos);
        Flow f = execBody(s->body);
        // Continue needs no case of its own: execBody() has already skipped the rest of the body,
        // and the loop goes on with its condition.
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
      }
      return Flow::Normal;
    case SK::Repeat:
      for (;;) {
        tick(s->pos);
        Flow f = execBody(s->body);
        if (f == Flow::Break) break;
        if (f == Flow::Exit) return f;
        // The condition is also tested after a Continue, so "continue" in a repeat loop can end
        // it.
        if (evalBool(s->value.get())) break;
      }
      return Flow::Normal;
    case SK::For:
      return execFor(s);
    case SK::ForIn:
      return execForIn(s);
    case SK::Case:
      return execCase(s);
    case SK::Break:
      return Flow::Break;
    case SK::Continue:
      return Flow::Continue;
    case SK::Exit:
      // An Exit with a value is valid only inside a routine that has a result slot; callRoutine()
      // takes the result from there.
      if (s->value) frame_[routine_->resultSlot] = copyOnStore(eval(s->value.get()));
      return Flow::Exit;
    case SK::Try:
      return execTry(s);
    case SK::Raise: {
      // A raise without an object throws the innermost exception being handled again. It keeps its
      // object and its first position, so the message points to the original cause.
      if (!s->value) {
        if (handling_.empty()) raise(nullptr, "No exception to raise again", s->pos);
        cleanStackForThrow();
        throw handling_.back();
      }
      Value obj = eval(s->value.get());
      if (!obj.object()) raise(nullptr, "Object not instantiated", s->pos);
      cleanStackForThrow();
      throw ScriptException{obj, s->pos};
    }
    case SK::VarDecl: {
      VarDecl& d = *s->decl;
      // Runs each time the statement is reached, so a variable declared inside a loop starts
      // afresh in every pass.
      Value v = d.init ? copyOnStore(eval(d.init.get())) : defaultValue(d.resolved);
      for (int slot : d.slots) (d.global ? globals_[slot] : frame_[slot]) = copyOnStore(v);
      return Flow::Normal;
    }
    case SK::Empty:
      return Flow::Normal;
  }
  return Flow::Normal;
}

// Both bounds are evaluated once, before the first pass. The count is kept in i and only copied to
// the loop variable, so a script that assigns to that variable does not change the number of
// passes.
Flow Evaluator::execFor(Stmt* s) {
  std::int64_t from = evalInt(s->value.get());
  std::int64_t to = evalInt(s->value2.get());
  Expr* t = s->target.get();
  bool isBool = t->type->kind == TypeKind::Boolean;
  if (s->downto ? from < to : from > to) return Flow::Normal;
  for (std::int64_t i = from;; s->downto ? --i : ++i) {
    // The variable is looked up anew in each pass, because the body may have moved the storage it
    // lives in.
    Value* v = t->kind == EK::Local    ? &frame_[t->slot]
               : t->kind == EK::Global ? &globals_[t->slot]
                                       : place(t);
    *v = isBool ? Value::boolean(i != 0) : Value::integer(i);
    tick(s->pos);
    Flow f = execBody(s->body);
    if (f == Flow::Break) break;
    if (f == Flow::Exit) return f;
    // The end is tested after the body and by equality. A test of i <= to would need i to go past
    // the end, which overflows when the bound is the largest 64-bit integer.
    if (i == to) break;
  }
  return Flow::Normal;
}

// Keeps the collection in a hidden slot, so it stays alive and is evaluated once even if the body
// assigns something else to the variable it came from.
Flow Evaluator::execForIn(Stmt* s) {
  Value& holder = s->hiddenGlobal ? globals_[s->hiddenSlot] : frame_[s->hiddenSlot];
  holder = eval(s->value.get());
  bool isString = s->value->type->kind == TypeKind::String;
  for (std::size_t i = 0;; ++i) {
    Value& h = s->hiddenGlobal ? globals_[s->hiddenSlot] : frame_[s->hiddenSlot];
    // The length is read again in each pass. A dynamic array is shared, so the body may shorten
    // it, and a length taken once could lead past its end.
    std::size_t n = isString ? h.toUtf16().size() : h.items().size();
    if (i >= n) break;
    Value item = isString ? Value::string16(std::u16string(1, h.toUtf16()[i])) : h.items()[i];
    assign(s->target.get(), std::move(item));
    tick(s->pos);
    Flow f = execBody(s->body);
    if (f == Flow::Break) break;
    if (f == Flow::Exit) return f;
  }
  return Flow::Normal;
}

// The selector is evaluated once, then the labels are tried in order until one matches; later ones
// are not evaluated. A Break in a branch is returned and ends the loop around the case.
Flow Evaluator::execCase(Stmt* s) {
  bool isString = s->value->type->kind == TypeKind::String;
  Value sv;
  std::int64_t iv = 0;
  if (isString)
    sv = eval(s->value.get());
  else
    iv = evalInt(s->value.get());
  for (auto& b : s->branches) {
    for (auto& l : b.labels) {
      bool hit;
      if (l->kind == EK::Range) {
        if (isString)
          hit = eval(l->kids[0].get()).toUtf16().compare(sv.toUtf16()) <= 0 &&
                sv.toUtf16().compare(eval(l->kids[1].get()).toUtf16()) <= 0;
        else
          hit = evalInt(l->kids[0].get()) <= iv && iv <= evalInt(l->kids[1].get());
      } else {
        hit = isString ? eval(l.get()).toUtf16() == sv.toUtf16() : evalInt(l.get()) == iv;
      }
      // A matching label with no statement still counts as a match, so the else part is not run.
      if (hit) return b.body ? exec(b.body.get()) : Flow::Normal;
    }
  }
  return execBody(s->elseBody);
}

Flow Evaluator::execTry(Stmt* s) {
  if (s->hasFinally) {
    Flow f;
    try {
      f = execBody(s->body);
    } catch (const ScriptException&) {
      // A stop or a limit (ScriptAbort) passes by: a stopped script runs no more of its code.
      execBody(s->elseBody);
      cleanStackForThrow();
      throw;
    }
    Flow g = execBody(s->elseBody);
    // A Break or Exit in the finally part takes the place of the one from the body. If the finally
    // part ends normally, an Exit from the body goes on.
    return g != Flow::Normal ? g : f;
  }
  try {
    return execBody(s->body);
  } catch (const ScriptException& ex) {
    auto* obj = ex.object.objectAs<ExceptionObject>();
    // Handlers need a class to compare with, so an object without a recorded one counts as the
    // general exception type.
    const Type* type = obj && obj->type ? obj->type : prog_.exceptionType;
    handling_.push_back(ex);
    // handling_ works as a stack for nested handlers. The entry must go on every way out, since a
    // handler may itself raise, and a later raise without an object would otherwise bring back an
    // exception already dealt with.
    struct Pop {
      std::vector<ScriptException>& h;
      ~Pop() { h.pop_back(); }
    } pop{handling_};
    if (s->handlers.empty()) return execBody(s->elseBody);
    for (auto& h : s->handlers) {
      // The first handler whose class fits wins, so one for a base class hides those for derived
      // classes listed after it.
      if (!type || !type->derivesFrom(h.type)) continue;
      // By now the unwinding has restored frame_ to the routine that holds this try, so the slot
      // belongs to the right frame even if the exception came from deep inside other calls.
      if (h.slot >= 0) (h.global ? globals_[h.slot] : frame_[h.slot]) = ex.object;
      return h.body ? exec(h.body.get()) : Flow::Normal;
    }
    if (!s->elseBody.empty()) return execBody(s->elseBody);
    // No handler fits and there is no else part, so the same exception goes on to the next try
    // outside, or to run().
    cleanStackForThrow();
    throw;
  }
}

// Computes an expression outside a run, with dialogs and output going nowhere and the default
// limits in force. run() is what fills globals_, and it is not called here, so the expression must
// not read variables.
Value evaluateConstant(CompiledProgram& program, Expr& e) {
  RunOptions options;
  Evaluator ev(program, silentIO(), options, nullptr);
  try {
    return ev.evaluate(e);
  } catch (const ScriptException& ex) {
    auto* obj = ex.object.objectAs<ExceptionObject>();
    // Script errors and limits both become std::runtime_error carrying only the text; the position
    // is dropped, so the caller has to supply its own.
    throw std::runtime_error(obj ? obj->message : "Invalid constant");
  } catch (const ScriptAbort& a) {
    throw std::runtime_error(a.text);
  }
}

}  // namespace brisko::script
