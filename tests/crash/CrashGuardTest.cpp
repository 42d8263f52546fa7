#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/CrashGuard.h"
#include "platform/Headless.h"
#include "tests/FifoFiles.h"
#include "tests/ParamNames.h"

namespace hl = platform::headless;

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

  std::string dir_;
  std::string oldPath_;
  char oldCwd_[4096] = {};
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

void RunCrashingChild(CrashGuard::MainFunction main, platform::MessageBoxAnswer answer) {
  hl::Reset();
  hl::QueueAnswer(answer);
  CrashGuard guard("LanternDusk.html", "LanternDusk", "0.3");
  std::exit(guard.Run(main) == 0 ? 0 : 100);  // not reached after a fatal signal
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

TEST_F(CrashGuardTest, ACrashWhileALibraryLoadsStillLeavesTheDumpAndEnds) {
  InstallMailTool(0);
  const std::string errors = dir_ + "/child-errors";
  const int status = ChildStatusWithin(CrashWhileALibraryLoads, errors, 20);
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

// What the reporting process is handed as the dump of its crashed parent (this
// test process) when the player declines: only that dump itself may go.
struct DeclinedDumpCase {
  const char* name;
  void (*make)(const std::string& path, const std::string& folder);
  bool removed;
};

void PrintTo(const DeclinedDumpCase& c, std::ostream* out) { *out << c.name; }

void WriteOurDump(const std::string& path) {
  platform::CrashInfo info;
  info.signal = SIGSEGV;
  CrashGuard guard("log.html", "LanternDusk", "0.3");
  ASSERT_TRUE(guard.WriteDump(path.c_str(), 1, info));
}

const DeclinedDumpCase kDeclinedDumps[] = {
    {"the dump of the crashed parent", [](const std::string& path, const std::string&) { WriteOurDump(path); }, true},
    {"an unrelated file", [](const std::string& path, const std::string&) { std::ofstream(path) << "a saved game\n"; },
     false},
    {"a link to a dump",
     [](const std::string& path, const std::string& folder) {
       WriteOurDump(folder + "/elsewhere.mdmp");
       ASSERT_EQ(symlink((folder + "/elsewhere.mdmp").c_str(), path.c_str()), 0);
     },
     false},
    {"a folder",
     [](const std::string& path, const std::string&) {
       ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
       std::ofstream(path + "/inside") << "kept";
     },
     false},
    {"a fifo", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, false},
    {"the dump of another process",
     [](const std::string& path, const std::string&) {
       WriteOurDump(path);
       std::string dump = ReadFile(path);
       const std::string ours = "\npid: " + std::to_string(getpid()) + "\n";
       ASSERT_NE(dump.find(ours), std::string::npos);
       dump.replace(dump.find(ours), ours.size(), "\npid: " + std::to_string(getpid() + 1) + "\n");
       std::ofstream(path, std::ios::trunc) << dump;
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
  c.make(path, dir_);
  if (HasFatalFailure()) return;
  const std::string before = Describe(path);
  const std::string elsewhere = Describe(dir_ + "/elsewhere.mdmp");
  // As the crash guard starts it, answered No, as a child of the dump's writer.
  const std::string errors = dir_ + "/report-errors";
  const int status = ChildStatusWithin(
      [&path] {
        const char* const argv[] = {"LanternDusk", CrashGuard::kReportOption, path.c_str(), "1", "log.html",
                                    "LanternDusk", "0.3", "", "n:n", nullptr};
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

}  // namespace
