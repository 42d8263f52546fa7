#include "tests/crash/AllocationWatch.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

// Constant-initialised in the executable: reading it neither allocates nor
// locks. A forked child's only thread inherits its parent thread's value.
thread_local bool t_inCrashHandler = false;

constexpr int kWatchedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_crashHandlers[NSIG];

void Say(const char* text, size_t size) {
  if (write(2, text, size) < 0) {
    // Nothing more can be said; the status says it.
  }
}

void Caught() {
  Say("\n", 1);
  Say(ld_test::kAllocatedMarker, sizeof ld_test::kAllocatedMarker - 1);
  Say("\n", 1);
  // Not _exit: under the sanitizer that runs its exit checks, which allocate.
  for (;;) syscall(SYS_exit_group, ld_test::kAllocatedInTheHandler);
}

inline void Check() {
  if (t_inCrashHandler) Caught();
}

void EnterCrashHandler(int sig, siginfo_t* si, void* context) {
  t_inCrashHandler = true;
  g_crashHandlers[sig].sa_sigaction(sig, si, context);
}

#ifdef LD_ASAN
void OnAllocation(const volatile void*, size_t) { Check(); }
void OnRelease(const volatile void* p) {
  if (p) Check();
}
#endif

}  // namespace

namespace ld_test {

void FailOnAllocationInTheCrashHandler() {
#ifdef LD_ASAN
  static bool hooked = false;
  if (!hooked) hooked = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease) != 0;
  if (!hooked) std::abort();
#endif
  for (const int sig : kWatchedSignals) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0) std::abort();
    // Only the crash handler, and only once.
    if (!(now.sa_flags & SA_SIGINFO) || now.sa_sigaction == EnterCrashHandler) continue;
    g_crashHandlers[sig] = now;
    struct sigaction watched = now;
    watched.sa_sigaction = EnterCrashHandler;
    if (sigaction(sig, &watched, nullptr) != 0) std::abort();
  }
}

}  // namespace ld_test

#ifndef LD_ASAN
// glibc's allocator under the watch. Its own functions that allocate call
// these too, and every block still goes back to glibc.
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) noexcept {
  Check();
  return __libc_malloc(size);
}
void free(void* p) noexcept {
  if (p) Check();
  __libc_free(p);
}
void* calloc(size_t count, size_t size) noexcept {
  Check();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
  Check();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
  Check();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
  Check();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  Check();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* const p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t size) noexcept {
  Check();
  return __libc_valloc(size);
}
void* pvalloc(size_t size) noexcept {
  Check();
  return __libc_pvalloc(size);
}
}
#endif
