// Fatal-signal hooks over POSIX signals and glibc's backtrace.
#include "platform/Crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 256 * 1024;

CrashHandler g_handler = nullptr;
// The thread that crashed first owns the handler; 0 while none has. Its
// signal is the process's status.
std::atomic<int> g_owner{0};
std::atomic<int> g_ownerSignal{0};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed = false;
alignas(16) unsigned char g_altStack[kAltStackSize];
CrashInfo g_info;

void AddRegister(CrashInfo& info, const char* name, uint64_t value) {
  if (info.registerCount < static_cast<int>(sizeof info.registers / sizeof info.registers[0]))
    info.registers[info.registerCount++] = CrashRegister{name, value};
}

void ReadRegisters(CrashInfo& info, const void* context) {
  if (!context) return;
  const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  static constexpr struct {
    const char* name;
    int index;
  } kRegs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX}, {"rbx", REG_RBX},
               {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI}, {"rdi", REG_RDI}, {"r8", REG_R8},
               {"r9", REG_R9},   {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13},
               {"r14", REG_R14}, {"r15", REG_R15}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}};
  for (const auto& r : kRegs) AddRegister(info, r.name, static_cast<uint64_t>(uc->uc_mcontext.gregs[r.index]));
#elif defined(__aarch64__)
  static const char* const kNames[31] = {"x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",
                                         "x8",  "x9",  "x10", "x11", "x12", "x13", "x14", "x15",
                                         "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23",
                                         "x24", "x25", "x26", "x27", "x28", "fp",  "lr"};
  AddRegister(info, "pc", uc->uc_mcontext.pc);
  AddRegister(info, "sp", uc->uc_mcontext.sp);
  AddRegister(info, "pstate", uc->uc_mcontext.pstate);
  for (int i = 0; i < 31; ++i) AddRegister(info, kNames[i], uc->uc_mcontext.regs[i]);
#else
  (void)uc;
#endif
}

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t w = write(fd, data + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

// _exit, but not declared as never returning: before such a call the address
// sanitizer cleans its stack records, which allocates.
void ExitNow(int status) {
  for (;;) syscall(SYS_exit_group, status);
}

void OnSignal(int sig, siginfo_t* si, void* context) {
  const int self = CurrentThreadId();
  int owner = 0;
  if (!g_owner.compare_exchange_strong(owner, self)) {
    // The handler itself faulted: end with what was made of the report.
    if (owner == self) ExitNow(128 + g_ownerSignal.load());
    // Another thread is making the report, and ends the process once it is
    // made: ending it now would cut the report short.
    for (;;) pause();
  }
  g_ownerSignal = sig;
  g_info = CrashInfo{};
  g_info.signal = sig;
  g_info.thread = self;
  g_info.code = si ? si->si_code : 0;
  g_info.address = si ? reinterpret_cast<uintptr_t>(si->si_addr) : 0;
  ReadRegisters(g_info, context);
  CaptureStack(g_info);
  if (g_handler) g_handler(g_info);
  ExitNow(128 + sig);
}

// A thread's own stack for the handler, freed when the thread ends.
class ThreadCrashStack {
 public:
  ThreadCrashStack() {
    void* const stack =
        mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return;
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = kAltStackSize;
    if (sigaltstack(&ss, &previous_) != 0) {
      munmap(stack, kAltStackSize);
      return;
    }
    stack_ = stack;
  }
  ~ThreadCrashStack() {
    if (!stack_) return;
    // The one the thread had before (the address sanitizer gives each thread
    // one, and frees it itself when the thread ends).
    sigaltstack(&previous_, nullptr);
    munmap(stack_, kAltStackSize);
  }
  ThreadCrashStack(const ThreadCrashStack&) = delete;
  ThreadCrashStack& operator=(const ThreadCrashStack&) = delete;

 private:
  void* stack_ = nullptr;
  stack_t previous_{};
};

}  // namespace

void InstallCrashHandler(CrashHandler handler) {
  g_handler = handler;
  g_owner = 0;
  if (g_installed) return;
  // backtrace() loads its unwinder (dlopen, the loader's lock) and sets it up
  // (a once-only call) on first use: do that now, not in the handler.
  void* warm[2];
  backtrace(warm, 2);

  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = sizeof g_altStack;
  sigaltstack(&ss, nullptr);

  struct sigaction sa {};
  sa.sa_sigaction = OnSignal;
  // SA_NODEFER: a fault inside the handler comes back to it, which ends the
  // process as promised; blocked, the kernel would kill it outright.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &sa, &g_previous[i]);
  g_installed = true;
}

void RemoveCrashHandler() {
  if (!g_installed) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_handler = nullptr;
}

void GiveThisThreadACrashStack() {
  thread_local ThreadCrashStack stack;
  (void)stack;
}

int CurrentThreadId() { return static_cast<int>(syscall(SYS_gettid)); }

void CaptureStack(CrashInfo& info) {
  info.frameCount = backtrace(info.frames, static_cast<int>(sizeof info.frames / sizeof info.frames[0]));
  if (info.frameCount < 0) info.frameCount = 0;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

void WriteBacktrace(int fd, const CrashInfo& info) {
  // Raw addresses only: naming them (backtrace_symbols_fd, dladdr) takes the
  // dynamic loader's lock, which a thread inside dlopen holds for as long as
  // a library's constructor runs. The memory map in the dump names them.
  for (int i = 0; i < info.frameCount; ++i) {
    char line[24] = {' ', ' ', '0', 'x'};
    const auto value = reinterpret_cast<uintptr_t>(info.frames[i]);
    for (int d = 0; d < 16; ++d) line[4 + d] = "0123456789abcdef"[(value >> (60 - 4 * d)) & 0xF];
    line[20] = '\n';
    WriteAll(fd, line, 21);
  }
}

void WriteMemoryMap(int fd) {
  const int in = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(fd, buf, static_cast<size_t>(n))) break;
  }
  close(in);
}

int RunSelfAndWait(const char* const* argv) {
  // _Fork, not fork: fork runs the allocator's fork handlers, which wait for
  // the arena lock that a crash inside malloc still holds.
  const pid_t pid = _Fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // A fault before the new program starts ends this process alone: the
    // crashed one's handler would have it wait for ever.
    struct sigaction fatal {};
    fatal.sa_handler = SIG_DFL;
    for (const int sig : kSignals) sigaction(sig, &fatal, nullptr);
    // The crashing signal may be blocked in the handler and would stay blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve("/proc/self/exe", const_cast<char* const*>(argv), environ);
    ExitNow(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform
