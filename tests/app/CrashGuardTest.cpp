/*
 * Tests for CrashGuard, which runs a main function, catches uncaught exceptions and fatal signals,
 * asks through a message box whether to report, and on yes writes a text crash dump and names the
 * dump and log in a second box. Boxes and window state come from the headless platform layer:
 * answers are queued with QueueAnswer and shown boxes read back with ShownBoxes. Most tests run in
 * a fresh temporary folder made current, because the dump lands in the current folder unless a
 * report folder is set. Signal cases run in a child through EXPECT_EXIT, since the guard then ends
 * the process with code 128 plus the signal number.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/CrashGuard.h"
#include "platform/Headless.h"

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
  // A successful stat only shows that something exists at the path, whether a file or a folder.
  return stat(path.c_str(), &st) == 0;
}

// Each test runs in a fresh folder of its own, where the dump goes.
class CrashGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset drops answers and boxes left by earlier tests. The chdir makes relative dump and log
    // paths land in the private folder.
    hl::Reset();
    char templ[] = "/tmp/ld_crash_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    // The old folder is restored before the temporary one is removed.
    ASSERT_EQ(chdir(oldCwd_), 0);
    const std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Dump() const { return dir_ + "/crash.mdmp"; }

  std::string dir_;
  char oldCwd_[4096] = {};
};

int Returns5() { return 5; }
int Throws() { throw std::runtime_error("boom"); }
int ThrowsInt() { throw 42; }

// Sanitizers are turned off so the write raises a real SIGSEGV. The address 16 is what
// FaultAddressIsRecorded expects as 0x...10.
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
  // A 1024-character address is ignored, while 1023 characters are kept. Null also leaves the
  // previous address in place.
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
  // A null main gives -1 without showing any box, and a normal return value is passed through.
  EXPECT_EQ(guard.Run(nullptr), -1);
  EXPECT_EQ(guard.Run(Returns5), 5);
  EXPECT_TRUE(hl::ShownBoxes().empty());
}

TEST_F(CrashGuardTest, UncaughtExceptionIsReportedAndGivesANonZeroResult) {
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  std::ofstream("log.html") << "<html>";
  CrashGuard guard("log.html", "Game", "1.0");
  guard.SetReportAddress("bugs@example.org");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);

  const std::string dump = ReadFile(Dump());
  // The dump starts with fixed header lines, holds the signal (0 for an exception) and the
  // exception's what() text, and must end with "end\n" as a sign it was written in full.
  EXPECT_EQ(dump.rfind("LanternDusk crash dump\nformat: 1\nprogram: Game 1.0\ndump kind: 1\n", 0), 0u);
  EXPECT_NE(dump.find("signal: 0 none\n"), std::string::npos);
  EXPECT_NE(dump.find("exception: boom\n"), std::string::npos);
  EXPECT_NE(dump.find("backtrace:\n"), std::string::npos);
  EXPECT_NE(dump.find("memory map:\n"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");

  const auto boxes = hl::ShownBoxes();
  // The first box asks the question and the second names the files.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Fatal error!");
  EXPECT_EQ(boxes[0].kind, platform::MessageBoxKind::YesNo);
  EXPECT_EQ(boxes[0].text,
            "Sorry, but program raised improper operation and need to be closed.\n"
            " You can email report about this bug to developers.\n Do you want to do it?");
  // The report names the files where they really are.
  EXPECT_NE(boxes[1].text.find(Dump()), std::string::npos);
  EXPECT_NE(boxes[1].text.find(dir_ + "/log.html"), std::string::npos);
  EXPECT_NE(boxes[1].text.find("bugs@example.org"), std::string::npos);
  EXPECT_NE(boxes[1].text.find("\"Game 1.0\""), std::string::npos);
}

TEST_F(CrashGuardTest, DumpAndLogStayTogetherInTheProfileFolder) {
  const std::string home = dir_ + "/home";
  const char* before = getenv("XDG_DATA_HOME");
  const std::string kept = before ? before : "";
  // XDG_DATA_HOME is changed only around UseProfileFolder and restored right after, so the profile
  // folder is resolved at that call.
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
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].text.find(profiles + "/crash.mdmp"), std::string::npos) << boxes[1].text;
  EXPECT_NE(boxes[1].text.find(profiles + "/LanternDusk.html"), std::string::npos) << boxes[1].text;
  EXPECT_EQ(boxes[1].text.find(dir_ + "/LanternDusk.html"), std::string::npos) << boxes[1].text;
}

TEST_F(CrashGuardTest, ARelativeReportFolderIsNamedInFull) {
  ASSERT_EQ(mkdir("PROFILES", 0755), 0);
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  // A relative folder with a trailing slash is stored as an absolute path without the slash.
  guard.SetReportFolder("PROFILES/");
  EXPECT_EQ(std::string(guard.GetReportFolder()), dir_ + "/PROFILES");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_TRUE(Exists(dir_ + "/PROFILES/crash.mdmp"));
}

TEST_F(CrashGuardTest, AMissingLogIsNotNamed) {
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  // Throwing an int writes "unknown exception". With no log file on disk, the report does not name
  // it.
  EXPECT_EQ(guard.Run(ThrowsInt), CrashGuard::kExceptionResult);
  EXPECT_NE(ReadFile(Dump()).find("exception: unknown exception\n"), std::string::npos);
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text.find("log.html"), std::string::npos);
}

TEST_F(CrashGuardTest, DecliningWritesNothing) {
  // Answering No writes no dump and shows only the question box.
  hl::QueueAnswer(platform::MessageBoxAnswer::No);
  CrashGuard guard("log.html", "Game", "1.0");
  EXPECT_EQ(guard.Run(Throws), CrashGuard::kExceptionResult);
  EXPECT_FALSE(Exists(Dump()));
  EXPECT_EQ(hl::ShownBoxes().size(), 1u);
}

TEST_F(CrashGuardTest, AnOlderLongerDumpIsTruncated) {
  // A 1 MiB older dump must be cut to the new length, not partly overwritten.
  std::ofstream(Dump()) << std::string(1 << 20, 'J');
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.Run(Throws);
  const std::string dump = ReadFile(Dump());
  EXPECT_EQ(dump.find("JJJJ"), std::string::npos);
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
}

TEST_F(CrashGuardTest, ADumpThatCannotBeWrittenIsSaidToThePlayer) {
  // A folder at the dump's path makes the write fail, and the second box then carries the failure
  // text instead of the report.
  ASSERT_EQ(mkdir("crash.mdmp", 0755), 0);  // in the way of the file
  hl::QueueAnswer(platform::MessageBoxAnswer::Yes);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.Run(Throws);
  const auto boxes = hl::ShownBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Cannot save crash dump file!");
  EXPECT_EQ(boxes[1].caption, "Fatal error!");
}

TEST_F(CrashGuardTest, WindowIsMinimisedBeforeAsking) {
  ASSERT_EQ(platform::CreateWindow("w", 8, 8), platform::CreateResult::Ok);
  hl::QueueAnswer(platform::MessageBoxAnswer::No);
  CrashGuard guard("log.html", "Game", "1.0");
  guard.Run(Throws);
  // The guard minimises an open window when it shows the question.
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
  // The exit codes 0 and 100 apply only if Run returns. After a fatal signal the guard ends the
  // process itself with 128 plus the signal.
  std::exit(guard.Run(main) == 0 ? 0 : 100);  // not reached after a fatal signal
}

TEST_P(CrashChild, LeavesTheDumpAndExitsNonZero) {
  const SignalCase& c = GetParam();
  // The child's stderr must give the dump's path.
  EXPECT_EXIT(RunCrashingChild(c.main, platform::MessageBoxAnswer::Yes), ::testing::ExitedWithCode(128 + c.signal),
              "A crash report was saved as:\n.*/crash.mdmp");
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
  // "backtrace:\n" alone is 11 bytes, so a gap above 20 means at least one frame line follows.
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
  // The fault address is printed as 16 hex digits, so 16 appears as 0x0000000000000010.
  EXPECT_NE(ReadFile(Dump()).find("address: 0x0000000000000010\n"), std::string::npos);
}

TEST_F(CrashGuardTest, CrashDeclinedInTheChildStillExitsNonZero) {
  // Declined in the child, no dump is written, but the exit code still reflects the signal and the
  // box caption reaches stderr.
  EXPECT_EXIT(RunCrashingChild(WritesToAWildAddress, platform::MessageBoxAnswer::No),
              ::testing::ExitedWithCode(128 + SIGSEGV), "Fatal error!");
  EXPECT_FALSE(Exists(Dump()));
}

}  // namespace
