// A library whose loading never ends: its constructor says through the pipe
// named by LD_TEST_LOADING_FD that it runs, then waits for ever. While it
// waits, the thread that loads it holds the dynamic loader's lock.
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void WaitForEver() {
  const char* fd = std::getenv("LD_TEST_LOADING_FD");
  if (fd) {
    const char running = 'r';
    if (write(std::atoi(fd), &running, 1) != 1) std::_Exit(3);
  }
  for (;;) pause();
}

}  // namespace
