#include "script/LargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace brisko::script {
namespace {

struct TFiber {
  ucontext_t caller{}, callee{};
  const std::function<void()>* body = nullptr;
  std::exception_ptr error;
  std::size_t size = 0;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
};

thread_local TFiber* current = nullptr;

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
  swapcontext(&f->callee, &f->caller);
}

}  // namespace

std::size_t largeStackSize() { return current ? current->size : 0; }

namespace {

// Apart from its caller, so that no variable the caller changes lives across getcontext.
[[gnu::noinline]] bool SwitchAndRun(TFiber& fiber, char* stack, std::size_t size) {
  if (getcontext(&fiber.callee) != 0) return false;
  fiber.callee.uc_stack.ss_sp = stack;
  fiber.callee.uc_stack.ss_size = size;
  fiber.callee.uc_link = nullptr;
  makecontext(&fiber.callee, Entry, 0);
  current = &fiber;
#if defined(__SANITIZE_ADDRESS__)
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, stack, size);
#endif
  bool switched = swapcontext(&fiber.caller, &fiber.callee) == 0;
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  current = nullptr;
  return switched;
}

}  // namespace

void runOnLargeStack(std::size_t size, const std::function<void()>& body) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t rounded = (size + page - 1) / page * page;
  void* memory = current ? MAP_FAILED
                         : mmap(nullptr, rounded + page, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) {
    body();
    return;
  }
  // A page below the stack that faults instead of writing over other memory.
  mprotect(memory, page, PROT_NONE);
  TFiber fiber;
  fiber.body = &body;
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
