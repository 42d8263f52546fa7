#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/CrashGuard.h"
#include "audio/OStreamWorker.h"
#include "platform/AudioDevice.h"
#include "platform/Headless.h"
#include "tests/FifoFiles.h"
#include "tests/ParamNames.h"
#include "tests/crash/AllocationWatch.h"

namespace hl = platform::headless;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The dump's "thread:" value, or "" when it has none.
std::string DumpThread(const std::string& dump) {
  const size_t at = dump.find("\nthread: ");
  if (at == std::string::npos) return "";
  return dump.substr(at + 9, dump.find('\n', at + 9) - at - 9);
}

// Each test runs in a fresh folder of its own, where the dump goes.
class CrashGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    char templ[] = "/tmp/ld_crash_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // The desktop's own mail tool must never start from a test: the search
    // path holds only the stand-in's folder.
    ASSERT_EQ(mkdir("bin", 0755), 0);
    const char* path = getenv("PATH");
    oldPath_ = path ? path : "";
    ASSERT_EQ(setenv("PATH", (dir_ + "/bin").c_str(), 1), 0);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    if (dataHomeSet_) {
      if (hadDataHome_)
        setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
      else
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_EQ(chdir(oldCwd_), 0);
    const std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Dump() const { return dir_ + "/crash.mdmp"; }
  std::string MailArgs() const { return dir_ + "/mail-args"; }

  // A stand-in mail tool that writes its arguments, one a line, and ends with the status.
  void InstallMailTool(int status) const {
    const std::string tool = dir_ + "/bin/xdg-email";
    std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << MailArgs()
                        << "'; done\nexit " << status << "\n";
    ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
  }

  // The game's profile folder where a player's home has a long name: its
  // dump's path is as long as a real profile's and longer than any text
  // kept without allocating, and the data folder's name has at least the
  // given length. For this test's child processes.
  std::string UseALongProfileFolder(size_t atLeast = 0) {
    const char* before = getenv("XDG_DATA_HOME");
    hadDataHome_ = before != nullptr;
    if (before) oldDataHome_ = before;
    dataHomeSet_ = true;
    std::string home = dir_ + "/home/a-player-with-a-rather-long-name/.local/share";
    while (home.size() < atLeast) home += "/a-folder-of-a-player-who-likes-long-names";
    EXPECT_EQ(setenv("XDG_DATA_HOME", home.c_str(), 1), 0);
    return home + "/Tarnwhistle/LanternDusk";
  }

  std::string dir_;
  std::string oldPath_;
  char oldCwd_[4096] = {};
  bool dataHomeSet_ = false;
  bool hadDataHome_ = false;
  std::string oldDataHome_;
};

int Returns5() { return 5; }
int Throws() { throw std::runtime_error("boom"); }
int ThrowsInt() { throw 42; }

__attribute__((no_sanitize("address", "undefined"))) int WritesToAWildAddress() {
  // Read through a volatile so the optimiser cannot see the bad address.
  static volatile uintptr_t wild = 16;
  volatile int* p = reinterpret_cast<volatile int*>(wild);
  *p = 1;
  return 0;
}
int Aborts() { std::abort(); }
int RaisesFpe() {
  std::raise(SIGFPE);
  return 0;
}

TEST(CrashGuardAddress, IsKeptOnlyWhenShorterThan1024) {
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_STREQ(guard.GetReportAddress(), "");
  guard.SetReportAddress(std::string(1024, 'a').c_str());
  EXPECT_STREQ(guard.GetReportAddress(), "");
  const std::string longest(1023, 'b');
  guard.SetReportAddress(longest.c_str());
  EXPECT_EQ(guard.GetReportAddress(), longest);
  guard.SetReportAddress(nullptr);
  EXPECT_EQ(guard.GetReportAddress(), longest);
  guard.SetReportAddress("x@y.example");
  EXPECT_STREQ(guard.GetReportAddress(), "x@y.example");
  EXPECT_EQ(guard.GetDumpKind(), 1u);
}

TEST_F(CrashGuardTest, RunPassesTheResultOn) {
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_EQ(guard.Run(nullptr), -1);
  EXPECT_EQ(guard.Run(Returns5), 5);
  EXPECT_TRUE(hl::ShownBoxes().empty());
}

TEST_F(CrashGuardTest, UncaughtExceptionIsMailedAndGivesANonZeroResult) {
  InstallMailTool(0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  std::ofstream("log.html") << "<html>";
  CrashGuard guard("log.html", "Game", "1.0");
  guard.SetReportAddress("bugs@example.org");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);

  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(dump.rfind("LanternDusk crash dump\nformat: 1\nprogram: Game 1.0\ndump kind: 1\n", 0), 0u);
  EXPECT_NE(dump.find("signal: 0 none\n"), std::string::npos);
  EXPECT_NE(dump.find("exception: boom\n"), std::string::npos);
  EXPECT_EQ(DumpThread(dump), std::to_string(gettid()));
  EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);
  EXPECT_NE(dump.find("memory map:\n"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");

  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 1u);  // the question, and nothing after a mail that went out
  EXPECT_EQ(boxes[0].caption, "Fatal error!");
  EXPECT_EQ(boxes[0].kind, platform::MessageBoxKind::YesNo);
  EXPECT_EQ(boxes[0].text,
            "Sorry, but program raised improper operation and need to be closed.\n"
            " You can email report about this bug to developers.\n Do you want to do it?");
  // The mail attaches the files where they really are.
  EXPECT_EQ(ReadFile(MailArgs()), "--subject\nGame 1.0\n--attach\n" + Dump() + "\n--attach\n" + dir_ +
                                      "/log.html\nbugs@example.org\n");
}

TEST_F(CrashGuardTest, AMailToolThatFailsIsSaidToThePlayer) {
  InstallMailTool(4);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_TRUE(Exists(Dump()));
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, "Error sending message!");
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_EQ(boxes[2].text, "Cannot save crash dump file!");
}

TEST_F(CrashGuardTest, WithoutAMailToolTheDumpStaysQuietly) {
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  std::ofstream("log.html") << "<html>";
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_TRUE(Exists(Dump()));
  EXPECT_EQ(hl::ShownBoxes().size(), 1u);
}

TEST_F(CrashGuardTest, DumpAndLogStayTogetherInTheProfileFolder) {
  InstallMailTool(0);
  const std::string home = dir_ + "/home";
  const char* before = getenv("XDG_DATA_HOME");
  const std::string kept = before ? before : "";
  ASSERT_EQ(setenv("XDG_DATA_HOME", home.c_str(), 1), 0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("LanternDusk.html", "LanternDusk", "0.3");
  guard.UseProfileFolder();
  if (before)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  const std::string profiles = home + "/Tarnwhistle/LanternDusk";
  EXPECT_EQ(std::string(guard.GetReportFolder()), profiles);
  // The game's log is in the profile folder; an old one lies in the current folder.
  std::ofstream(profiles + "/LanternDusk.html") << "<html>";
  std::ofstream("LanternDusk.html") << "<html>stale";
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_TRUE(Exists(profiles + "/crash.mdmp"));
  EXPECT_FALSE(Exists(Dump()));
  EXPECT_EQ(ReadFile(MailArgs()), "--subject\nLanternDusk 0.3\n--attach\n" + profiles + "/crash.mdmp\n--attach\n" +
                                      profiles + "/LanternDusk.html\n");
}

TEST_F(CrashGuardTest, ARelativeReportFolderIsNamedInFull) {
  ASSERT_EQ(mkdir("PROFILES", 0755), 0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.SetReportFolder("PROFILES/");
  EXPECT_EQ(std::string(guard.GetReportFolder()), dir_ + "/PROFILES");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_TRUE(Exists(dir_ + "/PROFILES/crash.mdmp"));
}

TEST_F(CrashGuardTest, AMissingLogIsNotAttached) {
  InstallMailTool(0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_EQ(guard.Run(ThrowsInt), CrashGuard::kExceptionResult);
  EXPECT_NE(ReadFile(Dump()).find("exception: unknown exception\n"), std::string::npos);
  EXPECT_EQ(ReadFile(MailArgs()), "--subject\nGame 1.0\n--attach\n" + Dump() + "\n");
  EXPECT_EQ(hl::ShownBoxes().size(), 1u);
}

TEST_F(CrashGuardTest, DecliningWritesNothing) {
  hl::QueueAnswer(platform::MessageBoxAnswer::No);
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_FALSE(Exists(Dump()));
  EXPECT_EQ(hl::ShownBoxes().size(), 1u);
}

TEST_F(CrashGuardTest, AnOlderLongerDumpIsTruncated) {
  std::ofstream(Dump()) << std::string(1 << 20, 'J');
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.Run(Throws);
  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(dump.find("JJJJ"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
}

TEST_F(CrashGuardTest, ADumpThatCannotBeWrittenIsSaidToThePlayer) {
  ASSERT_EQ(mkdir("crash.mdmp", 0755), 0);  // in the way of the file
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.Run(Throws);
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Cannot save crash dump file!");
  EXPECT_EQ(boxes[1].caption, "Fatal error!");
}

TEST_F(CrashGuardTest, AFifoInPlaceOfTheDumpIsSaidToThePlayerAtOnce) {
  ASSERT_EQ(mkfifo("crash.mdmp", 0644), 0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_TRUE(ld_test::WritesUnblocked(Dump(), [&] { guard.Run(Throws); })) << "the dump waited for a reader";
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Cannot save crash dump file!");
}

TEST_F(CrashGuardTest, WindowIsMinimisedBeforeAsking) {
  ASSERT_EQ(platform::CreateWindow("w", 8, 8), platform::CreateResult::Ok);
  hl::QueueAnswer(platform::MessageBoxAnswer::No);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.Run(Throws);
  EXPECT_TRUE(hl::WindowMinimized());
}

// A child process that crashes on purpose.
struct SignalCase {
  const char* name;
  CrashGuard::MainFunction main;
  int signal;
};

class CrashChild : public CrashGuardTest, public ::testing::WithParamInterface<SignalCase> {};

// What the crashing child runs under its guard, with the handler's road watched.
CrashGuard::MainFunction g_crashingMain = nullptr;

int WatchedMain() {
  ld_test::FailOnAllocationInTheCrashHandler();
  return g_crashingMain();
}

// The guard as the game's entry point makes it; its dump goes to the game's
// profile folder (as the game's does) when asked, else to the current folder.
void RunCrashingChild(CrashGuard::MainFunction main, platform::MessageBoxAnswer answer,
                      bool inProfileFolder = false) {
  hl::Reset();
  hl::QueueAnswer(answer);
  CrashGuard guard("LanternDusk.html", "LanternDusk", "0.3");
  if (inProfileFolder) guard.UseProfileFolder();
  g_crashingMain = main;
  std::exit(guard.Run(WatchedMain) == 0 ? 0 : 100);  // not reached after a fatal signal
}

TEST_P(CrashChild, LeavesTheDumpAndExitsNonZero) {
  const SignalCase& c = GetParam();
  InstallMailTool(0);
  EXPECT_EXIT(RunCrashingChild(c.main, platform::MessageBoxAnswer::Yes), ::testing::ExitedWithCode(128 + c.signal),
              "Fatal error!");
  EXPECT_EQ(ReadFile(MailArgs()).rfind("--subject\nLanternDusk 0.3\n--attach\n" + Dump() + "\n", 0), 0u);
  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(dump.rfind("LanternDusk crash dump\nformat: 1\nprogram: LanternDusk 0.3\n", 0), 0u);
  EXPECT_NE(dump.find("signal: " + std::to_string(c.signal) + " " + platform::SignalName(c.signal) + "\n"),
            std::string::npos);
  EXPECT_NE(dump.find("registers:\n"), std::string::npos);
#if defined(__x86_64__)
  EXPECT_NE(dump.find("\n  rip 0x"), std::string::npos);
#endif
  const size_t backtrace = dump.find("backtrace:\n");
  const size_t map = dump.find("memory map:\n");
  ASSERT_NE(backtrace, std::string::npos);
  ASSERT_NE(map, std::string::npos);
  EXPECT_GT(map - backtrace, 20u);  // at least a frame
  EXPECT_NE(dump.find("[stack]", map), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashChild,
                         ::testing::Values(SignalCase{"Segv", WritesToAWildAddress, SIGSEGV},
                                           SignalCase{"Abort", Aborts, SIGABRT},
                                           SignalCase{"Fpe", RaisesFpe, SIGFPE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashGuardTest, FaultAddressIsRecorded) {
  EXPECT_EXIT(RunCrashingChild(WritesToAWildAddress, platform::MessageBoxAnswer::Yes),
              ::testing::ExitedWithCode(128 + SIGSEGV), "");
  EXPECT_NE(ReadFile(Dump()).find("address: 0x0000000000000010\n"), std::string::npos);
}

// A heap that glibc finds broken inside malloc: it aborts while it still holds
// the arena's lock, and any allocation after that waits for ever. A fresh
// thread has its own arena and an empty cache, so the next allocation on it
// surely takes that lock. The sanitizer's allocator finds such faults itself,
// so under it a hook on every allocation plays the allocator: it takes its
// lock and aborts inside the allocation that was told to fail.
#ifdef LD_ASAN
pthread_mutex_t g_heapLock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> g_failNextAllocation{false};

void OnAllocation(const volatile void*, size_t) {
  pthread_mutex_lock(&g_heapLock);
  if (g_failNextAllocation.exchange(false)) std::abort();
  pthread_mutex_unlock(&g_heapLock);
}
void OnRelease(const volatile void*) {}

void BreakTheHeapAndAllocate() {
  __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
  g_failNextAllocation = true;
  void* (*volatile alloc)(size_t) = std::malloc;
  alloc(3000);
}
#else
void BreakTheHeapAndAllocate() {
  // Through volatile pointers, or the compiler drops the pairs of calls.
  void* (*volatile alloc)(size_t) = std::malloc;
  void (*volatile release)(void*) = std::free;
  char* const freed = static_cast<char*>(alloc(2000));  // too large for the thread's cache
  void* const after = alloc(2000);                       // keeps it off the top of the heap
  release(freed);
  // Write over the freed block's size: malloc finds it in the unsorted list.
  size_t* volatile header = reinterpret_cast<size_t*>(freed) - 1;
  *header = 0;
  alloc(3000);
  release(after);
}
#endif

int BreaksTheHeapOnASecondThread() {
  std::thread(BreakTheHeapAndAllocate).join();
  return 0;
}

// Runs the function in a child process in a group of its own, with its
// standard error in the file; the status as waitpid gives it, or -1 when the
// group was still running after the limit and was killed.
int ChildStatusWithin(const std::function<void()>& body, const std::string& errorFile, int limitSeconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    body();
    _exit(100);
  }
  if (pid < 0) return -1;
  setpgid(pid, pid);
  for (int waited = 0; waited < limitSeconds * 100; ++waited) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(10 * 1000);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// As ChildStatusWithin, with standard error through a pipe that this process
// copies into the file: under a file-size limit of 0 no regular file could
// take a byte of what the child and its reporting process say.
int ChildStatusThroughAPipeWithin(const std::function<void()>& body, const std::string& errorFile, int limitSeconds) {
  int said[2];
  if (pipe2(said, O_CLOEXEC) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(said[1], 2);
    body();
    _exit(100);
  }
  close(said[1]);
  if (pid < 0) {
    close(said[0]);
    return -1;
  }
  setpgid(pid, pid);
  // Until every writer of the pipe, the child and its reporting process, has
  // closed it; then the child's status.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  std::string text;
  char buffer[4096];
  for (pollfd p{said[0], POLLIN, 0}; std::chrono::steady_clock::now() < until;) {
    if (poll(&p, 1, 10) <= 0) continue;
    const ssize_t n = read(said[0], buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  }
  close(said[0]);
  std::ofstream(errorFile, std::ios::binary | std::ios::trunc) << text;
  int status = -1;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    status = -1;
    if (std::chrono::steady_clock::now() >= until) {
      kill(-pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    usleep(10 * 1000);
  }
  return status;
}

void CrashInsideTheAllocator() { RunCrashingChild(BreaksTheHeapOnASecondThread, platform::MessageBoxAnswer::Yes); }

TEST_F(CrashGuardTest, ACrashInsideTheAllocatorStillLeavesTheDumpAndEnds) {
  InstallMailTool(0);
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin(CrashInsideTheAllocator, errors, 20);
  ASSERT_NE(status, -1) << "the crashed process hung and was killed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT);
  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(dump.rfind("LanternDusk crash dump\nformat: 1\nprogram: LanternDusk 0.3\n", 0), 0u);
  EXPECT_NE(dump.find("signal: 6 SIGABRT\n"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
  // The player was asked, and the mail went out.
  EXPECT_NE(ReadFile(errors).find("[message box \"Fatal error!\"] Sorry, but program raised improper operation"),
            std::string::npos);
  EXPECT_EQ(ReadFile(MailArgs()).rfind("--subject\nLanternDusk 0.3\n--attach\n" + Dump() + "\n", 0), 0u);
}

// Another thread is inside the dynamic loader, running a library constructor
// that never returns, when the main thread crashes: the loader's lock stays
// taken for ever, so nothing on the way to the reporting process may need it.
int CrashesWhileALibraryLoads() {
  int running[2];
  if (pipe2(running, O_CLOEXEC) != 0) return 1;
  setenv("LD_TEST_LOADING_FD", std::to_string(running[1]).c_str(), 1);
  std::thread([] { dlopen(LD_LOADING_WAITS_STUB, RTLD_NOW); }).detach();
  char said = 0;
  if (read(running[0], &said, 1) != 1) return 1;
  return WritesToAWildAddress();
}

void CrashWhileALibraryLoads() { RunCrashingChild(CrashesWhileALibraryLoads, platform::MessageBoxAnswer::Yes); }

// What a process started afresh from this program runs, named by the
// variable, in place of any test: there nothing has run before it (an earlier
// test in one process may have loaded and set up what the crash path needs).
// It runs in the folder and with the search path it was started with.
constexpr char kFreshScenarioVariable[] = "LD_TEST_CRASH_SCENARIO";
const struct {
  const char* name;
  void (*run)();
} kFreshScenarios[] = {{"crash-while-a-library-loads", CrashWhileALibraryLoads}};

class FreshScenario : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* const wanted = getenv(kFreshScenarioVariable);
    if (!wanted) return;
    for (const auto& scenario : kFreshScenarios) {
      if (std::string(wanted) == scenario.name) scenario.run();
    }
    _exit(101);  // an unknown scenario, or one that came back
  }
};
::testing::Environment* const g_freshScenario = ::testing::AddGlobalTestEnvironment(new FreshScenario);

// The scenario in a fresh process of this program, as ChildStatusWithin gives
// its status; its output goes to the file.
int FreshScenarioStatusWithin(const char* scenario, const std::string& errorFile, int limitSeconds) {
  // Made before the fork: the child only executes.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  environment.push_back(std::string(kFreshScenarioVariable) + "=" + scenario);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  return ChildStatusWithin(
      [&envp] {
        dup2(2, 1);
        char name[] = "test_crash";
        char* const argv[] = {name, nullptr};
        execve("/proc/self/exe", argv, envp.data());
      },
      errorFile, limitSeconds);
}

TEST_F(CrashGuardTest, ACrashWhileALibraryLoadsStillLeavesTheDumpAndEnds) {
  InstallMailTool(0);
  const std::string errors = dir_ + "/child-errors";
  const int status = FreshScenarioStatusWithin("crash-while-a-library-loads", errors, 20);
  ASSERT_NE(status, -1) << "the crashed process hung and was killed; its dump:\n" << ReadFile(Dump());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(dump.rfind("LanternDusk crash dump\nformat: 1\nprogram: LanternDusk 0.3\n", 0), 0u);
  EXPECT_NE(dump.find("signal: 11 SIGSEGV\n"), std::string::npos);
  const size_t frames = dump.find("backtrace:\n  0x");
  const size_t map = dump.find("memory map:\n");
  ASSERT_NE(frames, std::string::npos);
  ASSERT_NE(map, std::string::npos);
  EXPECT_NE(dump.find("ld_loading_waits_stub", map), std::string::npos);  // the library was loading
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
  EXPECT_NE(ReadFile(errors).find("[message box \"Fatal error!\"] Sorry, but program raised improper operation"),
            std::string::npos);
  EXPECT_EQ(ReadFile(MailArgs()).rfind("--subject\nLanternDusk 0.3\n--attach\n" + Dump() + "\n", 0), 0u);
}

TEST_F(CrashGuardTest, CrashDeclinedInTheChildStillExitsNonZero) {
  EXPECT_EXIT(RunCrashingChild(WritesToAWildAddress, platform::MessageBoxAnswer::No),
              ::testing::ExitedWithCode(128 + SIGSEGV), "Fatal error!");
  EXPECT_FALSE(Exists(Dump()));
}

// What the reporting process finds at the dump's name when the player
// declines: only the file the crash wrote its dump to may go, known by its
// device and inode, however little of the dump it holds. Each case makes what
// stands at the name and gives the file the crash wrote.
struct DeclinedDumpCase {
  const char* name;
  CrashGuard::DumpFile (*make)(const std::string& path, const std::string& folder);
  bool removed;
};

void PrintTo(const DeclinedDumpCase& c, std::ostream* out) { *out << c.name; }

CrashGuard::DumpFile WriteOurDump(const std::string& path) {
  platform::CrashInfo info;
  info.signal = SIGSEGV;
  CrashGuard guard("log.html", "LanternDusk", "0.3");
  CrashGuard::DumpFile made;
  EXPECT_TRUE(guard.WriteDump(path.c_str(), 1, info, &made));
  EXPECT_TRUE(made.made);
  EXPECT_GE(made.fd, 0);
  close(made.fd);
  made.fd = -1;
  return made;
}

CrashGuard::DumpFile DumpElsewhere(const std::string& folder) { return WriteOurDump(folder + "/elsewhere.mdmp"); }

const DeclinedDumpCase kDeclinedDumps[] = {
    {"the dump of the crashed parent", [](const std::string& path, const std::string&) { return WriteOurDump(path); },
     true},
    {"the crashed parent's dump cut to nothing",
     [](const std::string& path, const std::string&) {
       CrashGuard::DumpFile made = WriteOurDump(path);
       EXPECT_EQ(truncate(path.c_str(), 0), 0);
       return made;
     },
     true},
    {"an unrelated file",
     [](const std::string& path, const std::string& folder) {
       std::ofstream(path) << "a saved game\n";
       return DumpElsewhere(folder);
     },
     false},
    {"a link to the dump",
     [](const std::string& path, const std::string& folder) {
       const CrashGuard::DumpFile made = DumpElsewhere(folder);
       EXPECT_EQ(symlink((folder + "/elsewhere.mdmp").c_str(), path.c_str()), 0);
       return made;
     },
     false},
    {"a hard link to the dump in its place",
     [](const std::string& path, const std::string& folder) {
       const CrashGuard::DumpFile made = DumpElsewhere(folder);
       EXPECT_EQ(link((folder + "/elsewhere.mdmp").c_str(), path.c_str()), 0);
       return made;
     },
     true},
    {"a folder",
     [](const std::string& path, const std::string& folder) {
       EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
       std::ofstream(path + "/inside") << "kept";
       return DumpElsewhere(folder);
     },
     false},
    {"a fifo",
     [](const std::string& path, const std::string& folder) {
       EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
       return DumpElsewhere(folder);
     },
     false},
    // Made while the first still stands, so it cannot reuse its inode.
    {"another dump written in its place",
     [](const std::string& path, const std::string& folder) {
       const CrashGuard::DumpFile made = WriteOurDump(path);
       WriteOurDump(folder + "/another.mdmp");
       EXPECT_EQ(rename((folder + "/another.mdmp").c_str(), path.c_str()), 0);
       return made;
     },
     false},
};

// The file's kind, size and content (the entries, for a folder), as lstat sees it.
std::string Describe(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) {
    char target[4096] = {};
    if (readlink(path.c_str(), target, sizeof target - 1) < 0) return "unreadable link";
    return std::string("link to ") + target + " holding " + ReadFile(path);
  }
  if (S_ISDIR(st.st_mode)) return "folder holding " + ReadFile(path + "/inside");
  if (S_ISFIFO(st.st_mode)) return "fifo";
  return "file " + ReadFile(path);
}

class DeclinedDump : public CrashGuardTest, public ::testing::WithParamInterface<DeclinedDumpCase> {};

TEST_P(DeclinedDump, OnlyTheCrashedProcesssOwnDumpIsRemoved) {
  const DeclinedDumpCase& c = GetParam();
  const std::string path = dir_ + "/given.mdmp";
  const CrashGuard::DumpFile made = c.make(path, dir_);
  if (HasFailure()) return;
  const std::string madeText = std::to_string(made.device) + ":" + std::to_string(made.inode);
  const std::string before = Describe(path);
  const std::string elsewhere = Describe(dir_ + "/elsewhere.mdmp");
  // As the crash guard starts it, answered No, as a child of the dump's writer.
  const std::string errors = dir_ + "/report-errors";
  const int status = ChildStatusWithin(
      [&path, &madeText] {
        const char* const argv[] = {"LanternDusk", CrashGuard::kReportOption, path.c_str(), "1", madeText.c_str(),
                                    "log.html", "LanternDusk", "0.3", "", "n:n", nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(argv));
      },
      errors, 20);
  ASSERT_NE(status, -1) << "the reporting process hung and was killed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = ReadFile(errors);
  EXPECT_NE(log.find("[message box \"Fatal error!\"] Sorry"), std::string::npos) << log;
  if (c.removed) {
    EXPECT_EQ(Describe(path), "missing");
    EXPECT_EQ(log.find("alone"), std::string::npos) << log;
  } else {
    EXPECT_EQ(Describe(path), before);
    EXPECT_NE(log.find("crash report: left \"" + path + "\" alone: "), std::string::npos) << log;
  }
  EXPECT_EQ(Describe(dir_ + "/elsewhere.mdmp"), elsewhere);
}

INSTANTIATE_TEST_SUITE_P(Reports, DeclinedDump, ::testing::ValuesIn(kDeclinedDumps),
                         ld_test::NameBy<&DeclinedDumpCase::name>());

// ---- Faults on threads beside the main one, and inside the handler ---------------

// How a child ended (as ChildStatusWithin gives it) against the exit code
// it should have ended with.
::testing::AssertionResult ExitedWith(int status, int code) {
  if (status == -1) return ::testing::AssertionFailure() << "the crashed process hung and was killed";
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == ld_test::kAllocatedInTheHandler && code != ld_test::kAllocatedInTheHandler)
    return ::testing::AssertionFailure() << ld_test::kAllocatedMarker;
  if (WEXITSTATUS(status) != code) return ::testing::AssertionFailure() << "exit code " << WEXITSTATUS(status);
  return ::testing::AssertionSuccess();
}

// Says on standard error which thread runs it, as "crashing thread <id>".
void SayThisThread() {
  const std::string line = "crashing thread " + std::to_string(gettid()) + "\n";
  if (write(2, line.data(), line.size()) < 0) _exit(102);
}

// The thread ids that SayThisThread wrote to the file, in order.
std::vector<std::string> SaidThreads(const std::string& errorFile) {
  std::vector<std::string> ids;
  std::istringstream lines(ReadFile(errorFile));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("crashing thread ", 0) == 0) ids.push_back(line.substr(16));
  }
  return ids;
}

// A whole dump: from its first line to its last.
bool IsWholeDump(const std::string& dump) {
  return dump.rfind("LanternDusk crash dump\nformat: 1\n", 0) == 0 && dump.size() > 4 &&
         dump.compare(dump.size() - 4, 4, "end\n") == 0;
}

// The crash path without the reporting process, which costs a whole start of
// this program: the crash guard's dump, then a wait as long as a report takes
// at the least, then "reported" on standard error.
CrashGuard* g_dumper = nullptr;

void DumpAndWaitAsForTheReport(const platform::CrashInfo& info) {
  g_dumper->WriteDump(CrashGuard::kDumpFileName, 1, info);
  const timespec wait{0, 5 * 1000 * 1000};
  nanosleep(&wait, nullptr);
  const char said[] = "reported\n";
  if (write(2, said, sizeof said - 1) < 0) _exit(102);
}

void RunDumpingChild(void (*body)()) {
  CrashGuard guard("LanternDusk.html", "LanternDusk", "0.3");
  g_dumper = &guard;
  platform::InstallCrashHandler(DumpAndWaitAsForTheReport);
  ld_test::FailOnAllocationInTheCrashHandler();
  body();
}

__attribute__((no_sanitize("address", "undefined"))) void FaultsOnThisThread() {
  SayThisThread();
  WritesToAWildAddress();
}

// Two threads wait for one flag, then both fault at once.
void TwoThreadsFaultTogether() {
  std::atomic<bool> go{false};
  const auto fault = [&go] {
    while (!go.load()) {
    }
    FaultsOnThisThread();
  };
  std::thread first(fault);
  std::thread second(fault);
  go = true;
  first.join();
  second.join();
}

TEST_F(CrashGuardTest, TwoThreadsFaultingAtOnceLeaveOneWholeDump) {
  const std::string errors = dir_ + "/child-errors";
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    unlink(Dump().c_str());
    const int status = ChildStatusWithin([] { RunDumpingChild(TwoThreadsFaultTogether); }, errors, 20);
    ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV));
    const std::string dump = ReadFile(Dump());
    EXPECT_TRUE(IsWholeDump(dump)) << dump.size() << " bytes";
    // One crash was reported, of one of the two threads.
    const std::string said = ReadFile(errors);
    EXPECT_EQ(said.find("reported\n"), said.rfind("reported\n"));
    EXPECT_NE(said.find("reported\n"), std::string::npos) << said;
    const std::vector<std::string> threads = SaidThreads(errors);
    ASSERT_FALSE(threads.empty()) << said;
    EXPECT_NE(std::find(threads.begin(), threads.end(), DumpThread(dump)), threads.end())
        << DumpThread(dump) << " in " << said;
    if (HasFailure()) break;
  }
}

void FaultsOnASecondThread() {
  std::thread(FaultsOnThisThread).join();
}

TEST_F(CrashGuardTest, TheDumpNamesTheThreadThatCrashed) {
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin([] { RunDumpingChild(FaultsOnASecondThread); }, errors, 20);
  ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV));
  const std::vector<std::string> threads = SaidThreads(errors);
  ASSERT_EQ(threads.size(), 1u) << ReadFile(errors);
  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(DumpThread(dump), threads[0]) << dump.substr(0, 200);
  EXPECT_EQ(dump.find("\npid: " + threads[0] + "\n"), std::string::npos);  // not the main thread
}

// The first crash is being reported (the mail tool runs) when a second thread
// faults: the report still ends whole, and the process with the first status.
int AbortsThenFaultsAgainWhileTheReportIsMade() {
  std::thread([] {
    for (int waited = 0; waited < 1000 && !Exists("mailing"); ++waited) usleep(10 * 1000);
    close(open("faulting", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    FaultsOnThisThread();
  }).detach();
  std::abort();
}

TEST_F(CrashGuardTest, ASecondCrashWhileTheReportIsMadeWaitsForIt) {
  // A mail tool that says it runs, then waits for the second fault and a little more.
  const std::string tool = dir_ + "/bin/xdg-email";
  std::ofstream(tool) << "#!/bin/sh\n: > '" << dir_ << "/mailing'\ni=0\nwhile [ ! -e '" << dir_
                      << "/faulting' ] && [ $i -lt 500 ]; do /bin/sleep 0.01; i=$((i+1)); done\n/bin/sleep 0.2\n"
                      << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << MailArgs() << "'; done\n";
  ASSERT_EQ(chmod(tool.c_str(), 0755), 0);
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin(
      [] { RunCrashingChild(AbortsThenFaultsAgainWhileTheReportIsMade, platform::MessageBoxAnswer::Yes); }, errors,
      20);
  ASSERT_TRUE(ExitedWith(status, 128 + SIGABRT));
  EXPECT_TRUE(Exists(dir_ + "/faulting"));
  const std::string dump = ReadFile(Dump());
  EXPECT_TRUE(IsWholeDump(dump));
  EXPECT_NE(dump.find("signal: 6 SIGABRT\n"), std::string::npos);
  // The report was made before the process ended.
  EXPECT_EQ(ReadFile(MailArgs()).rfind("--subject\nLanternDusk 0.3\n--attach\n" + Dump() + "\n", 0), 0u);
}

// A stack overflow on a thread the game starts: the thread's own stack for
// the handler lets the dump be made.

// Deep enough to overflow any thread's stack; the limit is never reached, and
// only keeps the recursion from looking endless to the compiler.
volatile int g_depthLimit = -1;

__attribute__((noinline)) int Recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == g_depthLimit) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

void OverflowsThisThreadsStack() {
  SayThisThread();
  Recurse(0);
}

void OverflowsTheMusicWorkersStack() {
  OStreamWorker worker;
  worker.Start([] {
    OverflowsThisThreadsStack();
    return false;
  });
  worker.Signal();
  for (;;) pause();
}

// The device's own thread calls the buffer's notification as soon as it plays.
void OverflowsInTheAudioDevicesThread(platform::AudioDeviceKind kind) {
  const auto device = platform::OpenAudioDevice(kind);
  if (device->GetKind() != kind) _exit(103);
  const auto buffer = device->CreateBuffer(platform::AudioFormat{}, 44100 * 4);
  buffer->SetNotificationPositions({0}, OverflowsThisThreadsStack);
  buffer->Play(true);
  for (;;) pause();
}

void OverflowsTheAudioClocksStack() { OverflowsInTheAudioDevicesThread(platform::AudioDeviceKind::NullClocked); }

void OverflowsSdlsAudioThreadsStack() {
  // SDL's own audio thread, with no sound card needed.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  OverflowsInTheAudioDevicesThread(platform::AudioDeviceKind::Sdl);
}

struct OverflowCase {
  const char* name;
  void (*body)();
};

void PrintTo(const OverflowCase& c, std::ostream* out) { *out << c.name; }

class ThreadStackOverflow : public CrashGuardTest, public ::testing::WithParamInterface<OverflowCase> {};

TEST_P(ThreadStackOverflow, IsReportedWithTheThread) {
  const auto body = GetParam().body;
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin([body] { RunDumpingChild(body); }, errors, 20);
  ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV)) << ReadFile(errors);
  const std::string dump = ReadFile(Dump());
  EXPECT_TRUE(IsWholeDump(dump));
  EXPECT_NE(dump.find("signal: 11 SIGSEGV\n"), std::string::npos);
  const std::vector<std::string> threads = SaidThreads(errors);
  ASSERT_EQ(threads.size(), 1u) << ReadFile(errors);
  EXPECT_EQ(DumpThread(dump), threads[0]);
  EXPECT_NE(ReadFile(errors).find("reported\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(GameThreads, ThreadStackOverflow,
                         ::testing::Values(OverflowCase{"the music worker", OverflowsTheMusicWorkersStack},
                                           OverflowCase{"the clocked audio device", OverflowsTheAudioClocksStack},
                                           OverflowCase{"SDL's audio thread", OverflowsSdlsAudioThreadsStack}),
                         ld_test::NameBy<&OverflowCase::name>());

// A handler that says it runs, then faults in the given way.
void (*g_faultInHandler)() = nullptr;

void SaysAndFaults(const platform::CrashInfo&) {
  const char said[] = "handler\n";
  if (write(2, said, sizeof said - 1) < 0) _exit(102);
  g_faultInHandler();
}

struct NestedFaultCase {
  const char* name;
  void (*fault)();
};

void PrintTo(const NestedFaultCase& c, std::ostream* out) { *out << c.name; }

class FaultInsideTheHandler : public CrashGuardTest, public ::testing::WithParamInterface<NestedFaultCase> {};

TEST_P(FaultInsideTheHandler, EndsWithTheFirstCrashsStatus) {
  g_faultInHandler = GetParam().fault;
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin(
      [] {
        platform::InstallCrashHandler(SaysAndFaults);
        WritesToAWildAddress();
      },
      errors, 20);
  ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV));
  EXPECT_EQ(ReadFile(errors), "handler\n");  // called once
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultInsideTheHandler,
                         ::testing::Values(NestedFaultCase{"a wild write", [] { WritesToAWildAddress(); }},
                                           NestedFaultCase{"an abort", [] { std::abort(); }}),
                         ld_test::NameBy<&NestedFaultCase::name>());

// ---- The handler's road: nothing allocated, no link followed ----------------------

// A crash with the game's own profile folder: the dump, the question and the
// mail, with every allocation on the handler's road failing the run.
struct RoadCase {
  const char* name;
  CrashGuard::MainFunction main;
  int signal;
};

void PrintTo(const RoadCase& c, std::ostream* out) { *out << c.name; }

class CrashInTheProfileFolder : public CrashGuardTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(CrashInTheProfileFolder, EndsWithAWholeDumpTheQuestionAndTheMail) {
  const RoadCase& c = GetParam();
  InstallMailTool(0);
  const std::string dump = UseALongProfileFolder() + "/crash.mdmp";
  ASSERT_GE(dump.size(), 100u);
  const std::string errors = dir_ + "/child-errors";
  const auto main = c.main;
  const int status =
      ChildStatusWithin([main] { RunCrashingChild(main, platform::MessageBoxAnswer::Yes, true); }, errors, 20);
  const std::string said = ReadFile(errors);
  EXPECT_EQ(said.find(ld_test::kAllocatedMarker), std::string::npos) << said;
  ASSERT_TRUE(ExitedWith(status, 128 + c.signal)) << said;
  const std::string text = ReadFile(dump);
  EXPECT_EQ(text.rfind("LanternDusk crash dump\nformat: 1\nprogram: LanternDusk 0.3\n", 0), 0u);
  EXPECT_NE(text.find("signal: " + std::to_string(c.signal) + " " + platform::SignalName(c.signal) + "\n"),
            std::string::npos);
  EXPECT_TRUE(IsWholeDump(text)) << text.size() << " bytes";
  EXPECT_NE(said.find("[message box \"Fatal error!\"] Sorry, but program raised improper operation"),
            std::string::npos)
      << said;
  EXPECT_EQ(ReadFile(MailArgs()).rfind("--subject\nLanternDusk 0.3\n--attach\n" + dump + "\n", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashInTheProfileFolder,
                         ::testing::Values(RoadCase{"a wild write", WritesToAWildAddress, SIGSEGV},
                                           RoadCase{"an abort", Aborts, SIGABRT},
                                           RoadCase{"a crash inside the allocator", BreaksTheHeapOnASecondThread,
                                                    SIGABRT}),
                         ld_test::NameBy<&RoadCase::name>());

// A link planted at the dump's name, symbolic (to a file or to nothing) or
// hard: nothing is written through it. The link loses only its name, the dump
// is made anew there, and the crash is reported as any other.
enum class Planted { LinkToAFile, LinkToNothing, HardLink };

struct LinkedDumpCase {
  const char* name;
  Planted planted;
};

void PrintTo(const LinkedDumpCase& c, std::ostream* out) { *out << c.name; }

class LinkInPlaceOfTheDump : public CrashGuardTest, public ::testing::WithParamInterface<LinkedDumpCase> {
 protected:
  void PlantLink() const {
    unlink(Dump().c_str());
    if (GetParam().planted != Planted::LinkToNothing) std::ofstream(Elsewhere()) << "a saved game\n";
    if (GetParam().planted == Planted::HardLink) {
      ASSERT_EQ(link(Elsewhere().c_str(), Dump().c_str()), 0);
    } else {
      ASSERT_EQ(symlink(Elsewhere().c_str(), Dump().c_str()), 0);
    }
  }
  // What the link named is as it was, and the dump is a file of its own.
  void ExpectTheDumpBesideIt() const {
    if (GetParam().planted == Planted::LinkToNothing) {
      EXPECT_FALSE(Exists(Elsewhere())) << "made through the link";
    } else {
      EXPECT_EQ(ReadFile(Elsewhere()), "a saved game\n");
    }
    struct stat st {};
    ASSERT_EQ(lstat(Dump().c_str(), &st), 0) << "no dump";
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_TRUE(IsWholeDump(ReadFile(Dump())));
  }
  std::string Elsewhere() const { return dir_ + "/elsewhere"; }
};

TEST_P(LinkInPlaceOfTheDump, LosesOnlyItsNameAfterAnException) {
  PlantLink();
  if (HasFatalFailure()) return;
  InstallMailTool(0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ExpectTheDumpBesideIt();
  EXPECT_EQ(said.find("crash report:"), std::string::npos) << said;
  EXPECT_EQ(hl::ShownBoxes().size(), 1u);
  EXPECT_EQ(ReadFile(MailArgs()), "--subject\nGame 1.0\n--attach\n" + Dump() + "\n");
}

TEST_P(LinkInPlaceOfTheDump, LosesOnlyItsNameAfterAFatalSignal) {
  InstallMailTool(0);
  const std::string errors = dir_ + "/child-errors";
  for (const auto answer : {platform::MessageBoxAnswer::Yes, platform::MessageBoxAnswer::No}) {
    SCOPED_TRACE(answer == platform::MessageBoxAnswer::Yes ? "answered Yes" : "answered No");
    PlantLink();
    if (HasFatalFailure()) return;
    const int status =
        ChildStatusWithin([answer] { RunCrashingChild(WritesToAWildAddress, answer); }, errors, 20);
    const std::string said = ReadFile(errors);
    ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV)) << said;
    EXPECT_EQ(said.find(ld_test::kAllocatedMarker), std::string::npos) << said;
    EXPECT_EQ(said.find("crash report:"), std::string::npos) << said;
    EXPECT_EQ(said.find("Cannot save crash dump file!"), std::string::npos) << said;
    if (answer == platform::MessageBoxAnswer::Yes) {
      ExpectTheDumpBesideIt();
      EXPECT_EQ(ReadFile(MailArgs()).rfind("--subject\nLanternDusk 0.3\n--attach\n" + Dump() + "\n", 0), 0u);
    } else {
      // Declined: the dump goes, and what the link named stays.
      EXPECT_FALSE(Exists(Dump()));
      if (GetParam().planted != Planted::LinkToNothing) {
        EXPECT_EQ(ReadFile(Elsewhere()), "a saved game\n");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkInPlaceOfTheDump,
                         ::testing::Values(LinkedDumpCase{"to a file", Planted::LinkToAFile},
                                           LinkedDumpCase{"to nothing", Planted::LinkToNothing},
                                           LinkedDumpCase{"hard link", Planted::HardLink}),
                         ld_test::NameBy<&LinkedDumpCase::name>());

// A player's data folder with a name of about a thousand characters: the
// dump goes to the game's profile folder, beside the log that it mails with
// it, whole, and nothing is written anywhere else.
TEST_F(CrashGuardTest, AThousandCharacterDataFolderKeepsTheDumpBesideTheLog) {
  InstallMailTool(0);
  const std::string profiles = UseALongProfileFolder(1000);
  ASSERT_GT(profiles.size(), 1024u);
  std::filesystem::create_directories(profiles);
  std::ofstream(profiles + "/LanternDusk.html") << "<html>";
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin(
      [] { RunCrashingChild(WritesToAWildAddress, platform::MessageBoxAnswer::Yes, true); }, errors, 20);
  const std::string said = ReadFile(errors);
  ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV)) << said;
  EXPECT_EQ(said.find(ld_test::kAllocatedMarker), std::string::npos) << said;
  EXPECT_TRUE(IsWholeDump(ReadFile(profiles + "/crash.mdmp")));
  EXPECT_EQ(ReadFile(MailArgs()), "--subject\nLanternDusk 0.3\n--attach\n" + profiles + "/crash.mdmp\n--attach\n" +
                                      profiles + "/LanternDusk.html\n");
  // Every file under the test's folder is the test's own or in the profile folder.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
    const std::string file = e.path().string();
    if (e.is_directory() || file == MailArgs() || file == errors || file == dir_ + "/bin/xdg-email") continue;
    EXPECT_EQ(file.rfind(profiles + "/", 0), 0u) << file;
  }
}

// Under a file-size limit smaller than the dump, the dump is cut at the limit
// instead of the crash handler being ended half-way: standard error says the
// dump is not whole, the player is still asked and told that it could not be
// saved, and the process ends with the crash's own signal. Declined, the cut
// dump goes, also one cut before its first line.
TEST_F(CrashGuardTest, AFileSizeLimitCutsTheDumpAndTheQuestionStillComes) {
  InstallMailTool(0);
  struct Case {
    rlim_t limit;
    platform::MessageBoxAnswer answer;
  } const cases[] = {
      {30 * 1024, platform::MessageBoxAnswer::Yes},
      {30 * 1024, platform::MessageBoxAnswer::No},
      {0, platform::MessageBoxAnswer::No},
  };
  const std::string errors = dir_ + "/child-errors";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer == platform::MessageBoxAnswer::Yes ? "answered Yes" : "answered No") +
                 " under a limit of " + std::to_string(c.limit));
    const int status = ChildStatusThroughAPipeWithin(
        [&c] {
          // The signal as a fresh process has it, whatever this one inherited.
          signal(SIGXFSZ, SIG_DFL);
          const struct rlimit limit {c.limit, c.limit};
          if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
          RunCrashingChild(WritesToAWildAddress, c.answer);
        },
        errors, 20);
    const std::string said = ReadFile(errors);
    ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV)) << said;
    EXPECT_EQ(said.find(ld_test::kAllocatedMarker), std::string::npos) << said;
    EXPECT_NE(said.find("crash report: the dump at \"crash.mdmp\" was not written whole: File too large\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("[message box \"Fatal error!\"] Sorry, but program raised improper operation"),
              std::string::npos)
        << said;
    if (c.answer == platform::MessageBoxAnswer::Yes) {
      EXPECT_EQ(ReadFile(Dump()).size(), c.limit) << "the dump is smaller than the limit: the test shows nothing";
      EXPECT_NE(said.find("[message box \"Fatal error!\"] Cannot save crash dump file!"), std::string::npos) << said;
    } else {
      EXPECT_FALSE(Exists(Dump()));
      EXPECT_EQ(said.find("alone"), std::string::npos) << said;
      EXPECT_EQ(said.find("Cannot save crash dump file!"), std::string::npos) << said;
    }
  }
  EXPECT_FALSE(Exists(MailArgs()));
}

// While the player is asked, the dump's name is taken by another file (the
// dump removed, a file made there). Declined, that file stays: the crashed
// process holds the dump open until the report is done, so the file system
// cannot give the dump's inode to the new file.
TEST_F(CrashGuardTest, AFilePutInTheDumpsPlaceWhileThePlayerAnswersStays) {
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin(
      [] {
        // The test's search path holds no tools: the one it needs is named in full.
        setenv("LD_TEST_WHILE_THE_PLAYER_ANSWERS", "/bin/rm crash.mdmp && echo 'a saved game' >crash.mdmp", 1);
        RunCrashingChild(WritesToAWildAddress, platform::MessageBoxAnswer::No);
      },
      errors, 20);
  const std::string said = ReadFile(errors);
  ASSERT_TRUE(ExitedWith(status, 128 + SIGSEGV)) << said;
  EXPECT_NE(said.find("[message box \"Fatal error!\"] Sorry"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(Dump()), "a saved game\n");
  EXPECT_NE(said.find("crash report: left \"crash.mdmp\" alone: it is not the file this crash wrote\n"),
            std::string::npos)
      << said;
}

}  // namespace
