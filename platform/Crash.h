#pragma once
// Crash hooks: fatal signals reach one handler with what is known of the fault.
#include <cstdint>

namespace platform {

struct CrashRegister {
  const char* name;
  uint64_t value;
};

struct CrashInfo {
  int signal = 0;          // 0 for an uncaught exception
  int code = 0;            // the signal's si_code
  uintptr_t address = 0;   // faulting address, or where the signal was raised
  const char* exceptionText = nullptr;  // what() of an uncaught exception
  int thread = 0;          // the id of the thread that crashed, as gettid gives it
  int registerCount = 0;
  CrashRegister registers[40] = {};
  int frameCount = 0;
  void* frames[64] = {};
};

using CrashHandler = void (*)(const CrashInfo& info);

// Routes SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT to the handler, on a
// stack of its own so that a stack overflow is caught too: the calling (main)
// thread gets one here, every other thread from GiveThisThreadACrashStack.
// When the handler returns, the process ends at once with status 128 +
// signal. The first thread to crash owns the handler: a fault of another
// thread meanwhile waits for ever, so that the report is made whole, and a
// fault inside the handler ends the process with the first signal's status
// (and as much of the report as was made) without calling it again.
void InstallCrashHandler(CrashHandler handler);
void RemoveCrashHandler();

// Gives the calling thread a stack of its own for the crash handler, for as
// long as the thread lives, so that its stack overflowing is caught too.
// Every thread the program starts calls it first; further calls do nothing.
void GiveThisThreadACrashStack();

// The calling thread's id, as gettid gives it.
int CurrentThreadId();

// Fills frames with the current call stack. Takes no lock once
// InstallCrashHandler has run: the unwinder is loaded by then, and it finds
// each frame's code through the loader's lock-free lookup.
void CaptureStack(CrashInfo& info);

// "SIGSEGV" and so on; "signal" for others.
const char* SignalName(int signal);

// Both write to an open file descriptor with no memory allocation and no
// lock, so they can run inside the handler. The backtrace is one
// "  0x<16 hex digits>" line per frame.
void WriteBacktrace(int fd, const CrashInfo& info);
void WriteMemoryMap(int fd);

// Starts this program's own executable again with the arguments (argv[0]
// first, null-terminated) and waits for it; its exit status, or -1 when it
// could not be run. Safe inside the handler: it allocates nothing and runs no
// fork handlers (which take the allocator's locks), and the new process starts
// with no signal blocked.
int RunSelfAndWait(const char* const* argv);

}  // namespace platform
