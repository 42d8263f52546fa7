// The main of every test program. Before anything else runs, the process gets
// a folder of its own holding its home, data, config, cache and temporary
// folders, so no test can touch the player's real profiles or log, and tests
// running in parallel never share fixed file names.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/CrashGuard.h"

namespace {

class ProcessFolders {
 public:
  ProcessFolders() : creator_(::getpid()) {
    const char* base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ld-test-process-XXXXXX";
    if (!::mkdtemp(pattern.data())) Fail("cannot create the per-process folder under", pattern);
    root_ = pattern;
    const std::string home = root_ + "/home";
    Set("HOME", home);
    Set("XDG_DATA_HOME", home + "/.local/share");
    Set("XDG_CONFIG_HOME", home + "/.config");
    Set("XDG_CACHE_HOME", home + "/.cache");
    Set("XDG_STATE_HOME", home + "/.local/state");
    Set("TMPDIR", root_ + "/tmp");
  }

  // Only the process that made the folder removes it: a death test's child
  // leaving through std::exit runs this destructor too.
  ~ProcessFolders() {
    if (root_.empty() || ::getpid() != creator_) return;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  ProcessFolders(const ProcessFolders&) = delete;
  ProcessFolders& operator=(const ProcessFolders&) = delete;

 private:
  static void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "test main: %s %s\n", what, path.c_str());
    std::_Exit(2);
  }

  static void Set(const char* name, const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || ::setenv(name, path.c_str(), 1) != 0) Fail("cannot prepare", path);
  }

  pid_t creator_;
  std::string root_;
};

// Made before any other static object of the program, whose constructors may
// already look at HOME or the temporary folder.
ProcessFolders processFolders __attribute__((init_priority(101)));

}  // namespace

int main(int argc, char** argv) {
  // A crash guard in a test started this program again to report a crash.
  if (CrashGuard::IsReportCall(argc, argv)) {
    // A test may act in the player's time to answer: its shell command runs
    // before the report looks at the dump.
    const char* meanwhile = ::getenv("LD_TEST_WHILE_THE_PLAYER_ANSWERS");
    if (meanwhile && std::system(meanwhile) != 0) return 4;
    return CrashGuard::RunReport(argc, argv);
  }
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
