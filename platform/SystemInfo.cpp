// System facts for the log: kernel, processor, memory.
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/Platform.h"

namespace platform {

// Joins the kernel name, release and machine fields with single spaces; when uname fails it
// returns "unknown" rather than an empty string.
std::string KernelDescription() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string CpuDescription() {
  std::string model = "unknown processor";
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    // A position of 0 makes rfind match only lines that begin with "model name"; the first such
    // line ends the search.
    if (line.rfind("model name", 0) == 0) {
      const size_t colon = line.find(':');
      // A line with no colon, or only blanks after it, keeps the default name.
      const size_t start = colon == std::string::npos ? colon : line.find_first_not_of(" \t", colon + 1);
      if (start != std::string::npos) model = line.substr(start);
      break;
    }
  }
  // hardware_concurrency reports 0 when the count is unknown, which prints as "0 logical cores".
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " logical cores";
}

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 on failure, so any non-positive answer reports 0 bytes.
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

}  // namespace platform
