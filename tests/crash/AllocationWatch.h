#pragma once
// Catches any allocation made on the crash handler's road. A crash may come
// from inside the allocator while it holds its lock, and then the handler's
// first allocation waits for ever: in this test program every allocation and
// release made by a thread inside the crash handler (or by the reporting
// process forked from it, before it starts the program anew) ends the process
// at once with kAllocatedInTheHandler, after writing kAllocatedMarker to
// standard error. Without the address sanitizer this program replaces
// malloc and its kin; under it the sanitizer's allocator calls hooks of ours.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define LD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LD_ASAN 1
#endif
#endif

#ifdef LD_ASAN
// From the sanitizer's allocator interface (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace ld_test {

constexpr int kAllocatedInTheHandler = 97;
constexpr char kAllocatedMarker[] = "allocation inside the crash handler";

// Call once the crash handler is installed: from then on, a fatal signal
// marks its thread before the handler runs, so everything it does (reading
// the registers and the stack, the dump, starting the reporting process) is
// watched. Other threads stay free to allocate.
void FailOnAllocationInTheCrashHandler();

}  // namespace ld_test
