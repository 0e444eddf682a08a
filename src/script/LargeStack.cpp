#include "script/LargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace brisko::script {
namespace {

struct TFiber {
  ucontext_t caller{}, callee{};
  const std::function<void()>* body = nullptr;
  std::exception_ptr error;
  char* stack = nullptr;
  std::size_t size = 0;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
};

thread_local TFiber* current = nullptr;

// The sanitizer's own swapcontext only adds a warning on stderr, once per process, which the
// command-line tool must not print: the switches are announced to the sanitizer here instead.
int SwapContext(ucontext_t* from, ucontext_t* to) {
#if defined(__SANITIZE_ADDRESS__)
  using TSwap = int (*)(ucontext_t*, const ucontext_t*);
  static TSwap real = [] {
    void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* symbol = libc ? dlsym(libc, "swapcontext") : nullptr;
    return symbol ? reinterpret_cast<TSwap>(symbol) : &swapcontext;
  }();
  return real(from, to);
#else
  return swapcontext(from, to);
#endif
}

void Entry() {
  TFiber* f = current;
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(nullptr, &f->callerBottom, &f->callerSize);
#endif
  try {
    (*f->body)();
  } catch (...) {
    f->error = std::current_exception();
  }
#if defined(__SANITIZE_ADDRESS__)
  // This stack is left for good: its fake frames go with it.
  __sanitizer_start_switch_fiber(nullptr, f->callerBottom, f->callerSize);
#endif
  SwapContext(&f->callee, &f->caller);
}

}  // namespace

std::size_t largeStackSize() { return current ? current->size : 0; }

#if defined(__SANITIZE_ADDRESS__)
void cleanStackForThrow() {
  if (!current) return;
  char marker;
  const char* top = current->stack + current->size;
  if (top - &marker < (std::ptrdiff_t{32} << 20)) return;
  __asan_unpoison_memory_region(current->stack, current->size);
}
#endif

namespace {

// Apart from its caller, so that no variable the caller changes lives across getcontext.
[[gnu::noinline]] bool SwitchAndRun(TFiber& fiber, char* stack, std::size_t size) {
  if (getcontext(&fiber.callee) != 0) return false;
  fiber.callee.uc_stack.ss_sp = stack;
  fiber.callee.uc_stack.ss_size = size;
  fiber.callee.uc_link = nullptr;
  makecontext(&fiber.callee, Entry, 0);
  // A run may start inside another (a dialog's event loop): each has a stack of its own.
  TFiber* outer = current;
  current = &fiber;
#if defined(__SANITIZE_ADDRESS__)
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, stack, size);
#endif
  bool switched = SwapContext(&fiber.caller, &fiber.callee) == 0;
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  current = outer;
  return switched;
}

}  // namespace

void runOnLargeStack(std::size_t size, const std::function<void()>& body) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t rounded = (size + page - 1) / page * page;
  void* memory = mmap(nullptr, rounded + page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) {
    body();
    return;
  }
  // A page below the stack that faults instead of writing over other memory.
  mprotect(memory, page, PROT_NONE);
#if defined(__SANITIZE_ADDRESS__)
  // An exception thrown from deeper than the sanitizer cleans up after (64 MB) leaves the frames
  // it unwound marked; a stack made at the same place again must not inherit them.
  __asan_unpoison_memory_region(static_cast<char*>(memory) + page, rounded);
#endif
  TFiber fiber;
  fiber.body = &body;
  fiber.stack = static_cast<char*>(memory) + page;
  fiber.size = rounded;
  bool ran = SwitchAndRun(fiber, static_cast<char*>(memory) + page, rounded);
  munmap(memory, rounded + page);
  if (!ran) {
    body();
    return;
  }
  if (fiber.error) std::rethrow_exception(fiber.error);
}

}  // namespace brisko::script
