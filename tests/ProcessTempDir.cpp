// Every test process gets a temporary folder of its own. CTest runs each test
// as a separate process in parallel, and several fixtures use fixed file
// names under the temporary folder, so shared folders would make them race.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct ProcessTempDir {
  std::string path;
  ProcessTempDir() {
    const char* base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ld-test-process-XXXXXX";
    if (::mkdtemp(pattern.data())) {
      path = pattern;
      ::setenv("TMPDIR", path.c_str(), 1);
    }
  }
  ~ProcessTempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

ProcessTempDir processTempDir;

}  // namespace
