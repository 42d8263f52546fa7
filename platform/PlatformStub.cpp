// Minimal stand-in until the back ends land: never blocks, never opens a window.
#include "platform/Platform.h"

#include <chrono>
#include <cstdio>

namespace platform {

MessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  // Only logs to standard error; a Yes/No box answers No, as one that cannot be shown does.
  return kind == MessageBoxKind::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
}

uint32_t TickCountMs() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t HighResCounter() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// HighResCounter counts nanoseconds, so 2,500,000 counts make 2.5 ms.
uint64_t HighResFrequency() { return 1000000000ull; }

std::string DisplayDescription() { return "no display"; }

}  // namespace platform
