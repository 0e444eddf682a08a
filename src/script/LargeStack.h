#pragma once

#include <cstddef>
#include <functional>

namespace brisko::script {

// Runs `body` on this thread, on a stack of `size` bytes of its own, so that a script's deep
// recursion does not depend on the stack of the thread that runs it (the window's main thread,
// a test's thread). Pages are taken only as the stack grows. An exception `body` throws is
// rethrown here. Where no such stack can be made, `body` runs on the current one.
void runOnLargeStack(std::size_t size, const std::function<void()>& body);

// The size of the stack runOnLargeStack gave the code running now; 0 outside it.
std::size_t largeStackSize();

// Before a throw. The address sanitizer cleans up after a throw only from less than 64 MB of
// stack and otherwise leaves the unwound frames marked, to be reported later as false errors;
// deeper than that, this cleans the whole stack first. Does nothing in other builds.
#if defined(__SANITIZE_ADDRESS__)
void cleanStackForThrow();
#else
inline void cleanStackForThrow() {}
#endif

}  // namespace brisko::script
